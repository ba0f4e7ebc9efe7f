/*
 * Derives search initials from text: PinyinInitials encodes it as GBK, PinyinInitialsGbk cuts the
 * bytes into characters of one or two bytes, and GetPinyin finds the reading whose first letter is
 * kept. The first byte selects the source of a reading: ASCII, a symbol row or the syllable table.
 * Characters without a reading add nothing, so the result can be shorter than the text.
 */
#include "pinyin.h"

#include "pinyin_table.h"

#include <QList>
#include <cerrno>
#include <iconv.h>

namespace {

bool isAllowedAscii(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    static const char allowed[] = "!\"#$%&()*+-.:<>?@[]^";
    for (const char *p = allowed; *p; ++p)
        if (c == static_cast<unsigned char>(*p))
            return true;
    return false;
}

// Row 0xA2: the number a numbered symbol shows.
int numberedSymbol(unsigned char b2)
{
    struct Range { unsigned char first, last; };
    static const Range ranges[] = {
        {0xA1, 0xAA},   // small Roman numerals 1-10
        {0xF1, 0xFC},   // capital Roman numerals 1-12
        {0xB1, 0xC4},   // numbers with a full stop 1-20
        {0xC5, 0xD8},   // parenthesised numbers 1-20
        {0xD9, 0xE2},   // circled numbers 1-10
        {0xE5, 0xEE},   // parenthesised Chinese numerals 1-10
    };
    // The position inside a run is the number: 0xF3 lies in 0xF1 to 0xFC and gives 3. Zero means
    // that no run matched.
    for (const Range &r : ranges)
        if (b2 >= r.first && b2 <= r.last)
            return b2 - r.first + 1;
    return 0;
}

QString fullWidth(unsigned char b2)
{
    // The second byte is the ASCII code plus 0x80, so 0xC1 becomes 0x41, 'A'.
    const unsigned char c = b2 - 0x80;
    const bool ok = c == '(' || c == ')' || c == '[' || c == ']' || (c >= '0' && c <= '9')
        || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return ok ? QString(QLatin1Char(char(c))) : QString();
}

QString greek(unsigned char b2)
{
    static const char *const letters[24] = {"a", "b", "g", "d", "e", "z", "e", "th",
                                            "i", "k", "l", "m", "n", "x", "o", "p",
                                            "r", "s", "t", "u", "ph", "kh", "ps", "o"};
    if (b2 >= 0xA1 && b2 <= 0xB8)
        return QLatin1String(letters[b2 - 0xA1]);
    // Capitals share the table with the small letters: 0xA1 and 0xC1 both give "a".
    if (b2 >= 0xC1 && b2 <= 0xD8)
        return QLatin1String(letters[b2 - 0xC1]);
    return QString();
}

} // namespace

QString GetPinyin(const char *bytes, int length)
{
    if (!bytes || length <= 0)
        return QString();
    const auto b1 = static_cast<unsigned char>(bytes[0]);
    const auto b2 = length >= 2 ? static_cast<unsigned char>(bytes[1]) : 0;
    // Without a usable second byte the first is judged alone as ASCII; a lead byte cut off at the
    // end of the text gives nothing, as isAllowedAscii rejects it.
    if (length < 2 || b1 < 0x81 || b2 < 0x40)
        return isAllowedAscii(b1) ? QString(QLatin1Char(char(b1))) : QString();
    switch (b1) {
    case 0xA2:
        if (b2 > 0xA0) {
            const int n = numberedSymbol(b2);
            return n ? QString::number(n) : QString();
        }
        return QString();
    case 0xA3:
        return fullWidth(b2);
    case 0xA6:
        return greek(b2);
    default:
        break;
    }
    if (b1 >= 0xA1 && b1 <= 0xA9)
        return QString();   // other symbol rows have no reading
    if (b1 > 0xFE || b2 > 0xFE)
        return QString();   // outside GBK
    // Rows follow the first byte, columns the second: 0xB0 0xA1 gives 47 * 191 + 97 = 9074. The
    // checks above keep both bytes within the table; entry 0 means no reading.
    const unsigned short n = PinyinTable::Index[(b1 - 0x81) * PinyinTable::Columns + (b2 - 0x40)];
    if (n == 0 || n > PinyinTable::SyllableCount)
        return QString();
    return QLatin1String(PinyinTable::Syllables[n]);
}

QString GetPinyinInitial(const char *bytes, int length)
{
    return GetPinyin(bytes, length).left(1);
}

QString PinyinInitialsGbk(const QByteArray &gbk)
{
    QString result;
    int i = 0;
    while (i < gbk.size()) {
        // A high byte takes the next one with it, but at the last position it goes alone, so
        // nothing is read past the end.
        const int len = (static_cast<unsigned char>(gbk[i]) > 128 && i + 1 < gbk.size()) ? 2 : 1;
        result += GetPinyinInitial(gbk.constData() + i, len);
        i += len;
    }
    return result;
}

QByteArray ToGbk(const QString &text)
{
    QByteArray out;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    // One character at a time, so that a character without a GBK code is simply left out.
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        QByteArray in = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toUtf8();
        char buf[8];
        char *inp = in.data();
        size_t inLeft = size_t(in.size());
        char *outp = buf;
        size_t outLeft = sizeof buf;
        // Resets the converter, so a character that failed leaves no state behind for the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            out.append(buf, int(outp - buf));
    }
    iconv_close(cd);
    return out;
}

QString PinyinInitials(const QString &text)
{
    return PinyinInitialsGbk(ToGbk(text));
}
