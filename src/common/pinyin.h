// Pinyin initials of Chinese text, for mnemonic search codes (张三 gives zs).
#pragma once
#include <QByteArray>
#include <QString>

// The reading of one character of GBK text (length 1 or 2 bytes), or nothing:
// printable ASCII except blanks and a few separators, numbered symbols as their number,
// full-width letters and digits as ASCII, Greek letters in Latin, Chinese characters
// as their toneless syllable.
QString GetPinyin(const char *bytes, int length);
// The first character of GetPinyin, or nothing.
QString GetPinyinInitial(const char *bytes, int length);

// Initials of GBK-encoded text.
QString PinyinInitialsGbk(const QByteArray &gbk);
// Initials of a text: the text is taken in the GBK code page (characters GBK lacks give nothing).
QString PinyinInitials(const QString &text);

// The text in the GBK code page; characters without a GBK code are left out.
QByteArray ToGbk(const QString &text);
