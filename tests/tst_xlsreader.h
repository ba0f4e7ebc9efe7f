// A small reader of BIFF2 worksheet streams for the tests: every cell record by
// row and column, and a check that the stream is well formed.
#pragma once
#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QStringDecoder>
#include <QVariant>
#include <QtEndian>
#include <cstring>

struct XlsSheet {
    bool wellFormed = false;      // BOF first, EOF last, every record inside the file
    int formats = 0;              // FORMAT records
    QMap<QPair<int, int>, QVariant> cells;   // label: QString, integer: int, number: double
    QMap<QPair<int, int>, int> kinds;        // record identifier of each cell
    QVariant at(int row, int col) const { return cells.value(qMakePair(row, col)); }
    int kind(int row, int col) const { return kinds.value(qMakePair(row, col), 0); }
};

inline XlsSheet ReadXls(const QByteArray &b)
{
    XlsSheet s;
    int pos = 0;
    bool first = true, sawEof = false;
    QStringDecoder gbk("GBK");
    while (pos + 4 <= b.size()) {
        const quint16 id = qFromLittleEndian<quint16>(b.constData() + pos);
        const quint16 len = qFromLittleEndian<quint16>(b.constData() + pos + 2);
        if (pos + 4 + len > b.size())
            return s;
        const char *d = b.constData() + pos + 4;
        if (first && id != 0x0009)
            return s;
        first = false;
        if (sawEof)
            return s; // data after EOF
        if (id == 0x000A)
            sawEof = true;
        if (id == 0x001E)
            ++s.formats;
        if (id == 0x0002 || id == 0x0003 || id == 0x0004) {
            const int row = qFromLittleEndian<quint16>(d), col = qFromLittleEndian<quint16>(d + 2);
            QVariant v;
            if (id == 0x0002) {
                if (len != 9) return s;
                v = int(qFromLittleEndian<quint16>(d + 7));
            } else if (id == 0x0003) {
                if (len != 15) return s;
                quint64 bits = qFromLittleEndian<quint64>(d + 7);
                double x;
                std::memcpy(&x, &bits, 8);
                v = x;
            } else {
                const int n = quint8(d[7]);
                if (len != 8 + n) return s;
                v = QString(gbk.decode(QByteArray(d + 8, n)));
            }
            s.cells.insert(qMakePair(row, col), v);
            s.kinds.insert(qMakePair(row, col), id);
        }
        pos += 4 + len;
    }
    s.wellFormed = sawEof && pos == b.size();
    return s;
}
