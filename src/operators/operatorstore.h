// Operators who may log in: saving, renaming, deleting, password changes and the login's lookup.
//
// Plain functions over the business database (the shared queries of dbhouse); nothing here
// shows a box. Passwords are stored only as salted hashes; nothing here returns a typed
// password. Operator codes are compared without regard to letter case, so that "Admin" can
// never be created beside admin.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class TDataSet;

namespace OperatorStore {

struct Operator {
    QString dm;         // operator code, the key
    QString loginuser;  // operator name
    QString userid;     // two-character operator id, part of every document number
    QString ckmc;       // warehouse name
    int yfjejx = 1;     // data scope: 1 all records, 0 own records
};

enum class SaveResult {
    Ok,
    DuplicateCode,  // another operator has this code (letter case aside)
    DuplicateId,    // another operator has this id
    BuiltInCode,    // the built-in operator's code cannot be changed
    NotFound,       // the operator to modify no longer exists
    BadPassword,    // not 1 to 7 digits
};

enum class DeleteResult { Ok, LastOperator, BuiltIn, NotFound };

// True for the code of the built-in operator, trimmed, in any case.
bool isBuiltIn(const QString &code);

// True when an operator other than the one stored under exceptCode has this code (compared
// without case; any spelling of the built-in code but its own counts as taken) or this id.
bool codeTaken(const QString &code, const QString &exceptCode = QString());
bool idTaken(const QString &id, const QString &exceptCode = QString());

// A new operator with the given password, in one transaction.
SaveResult add(const Operator &op, const QString &password);
// Changes the operator stored under originalCode (code, name, id, scope, warehouse) and sets
// his password anew, in one transaction. A changed code carries his rights rows along.
SaveResult modify(const QString &originalCode, const Operator &op, const QString &password);
// Renames an operator; rows he saved earlier keep the old name.
void renameOperator(const QString &code, const QString &name);
// Deletes an operator and his rights rows in one transaction.
DeleteResult deleteOperator(const QString &code);
// True when oldPassword is the operator's password; then stores newPassword (1 to 7 digits,
// else std::invalid_argument).
bool changePassword(const QString &code, const QString &oldPassword, const QString &newPassword);
// True when the text is an acceptable password: 1 to 7 digits.
bool validPassword(const QString &password);

// Opens q over every operator by code, without the password hashes.
void openOperators(TDataSet *q);
// Every operator code in order.
QStringList codes();
// The name of the operator with the code; empty when there is none.
QString nameOf(const QString &code);

// The operator row the login found for a code typed as it stands.
struct LoginRow {
    QString dm, userid, loginuser;
    QString pd;           // the stored hash, checked by matches()
    QString yfjejx;       // data scope as decimal text
    bool matches(const QString &typedPassword) const;
};
// The row of the code on the login's operator query userk; none when the code is not stored.
std::optional<LoginRow> findForLogin(const QString &code);

} // namespace OperatorStore
