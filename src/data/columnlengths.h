// The most characters each text column of the business database takes, from the lengths
// and indexes the schema declares (db/business_sqlite.sql, read at build time).
//
// What an operator types: a column declared with a length (varchar(7)) takes that many
// characters, a text column without one TextLimit, a length that every index of the schema
// over such columns takes on both engines. The edits of the shared bases take at most
// these lengths and the search boxes SearchLimit, so that nothing typed reaches an engine
// that refuses it.
//
// What a store is given from elsewhere (an imported workbook, a caller that skips the
// edits): a text longer than the engines take in its column, its declared length or, in a
// column that an index holds, TextLimit, is refused with TextTooLongError before the
// store's first statement; the stores never cut what they were given. Texts the program
// composes itself into a column without an index (the product names of a sale in its
// freight row) are not bound by TextLimit: both engines take them whole.
#pragma once
#include "platform/dataset.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace ColumnLengths {

// PostgreSQL's btree takes index rows up to about 2,700 bytes; an index of the schema joins
// up to three text columns, a character takes up to three bytes in UTF-8 (a character
// beyond them is two of Qt's characters): 3 x 255 x 3 bytes stay well within it.
constexpr int TextLimit = 255;
// A search text matches only stored texts at least as long, and SQLite refuses a LIKE
// pattern beyond 50,000 bytes: a search box takes as much as a column does.
constexpr int SearchLimit = TextLimit;

// The characters an edit of the column takes; 0 for a column that is not text or not in
// the schema.
int of(const QString &table, const QString &column);
// The characters a store writes into the column; 0: as many as it is given (not text, not
// in the schema, or text without a declared length and without an index).
int storeLimit(const QString &table, const QString &column);

// A text too long for its column: nothing was written.
class TextTooLongError : public ConvertError {
public:
    TextTooLongError(const QString &table, const QString &column, int length, int limit);
};

// Throws TextTooLongError for the first text value longer than its column of the table
// takes (storeLimit).
void check(const QString &table, const QList<QPair<QString, QVariant>> &values);

// The generated table: every text column of the schema, its declared length (0: none) and
// whether an index holds it.
struct DeclaredColumn {
    const char *table;
    const char *column;
    int length;
    bool indexed;
};
extern const DeclaredColumn declaredColumns[];
extern const int declaredColumnCount;

} // namespace ColumnLengths
