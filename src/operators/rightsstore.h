// Operator rights: granting and revoking menu groups and commands, and reading them at login.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

// Rights rows of yhqxb over the menu catalogue fcd (groups) and scd (commands). Every change
// of several rows runs in one transaction. Changes take effect at the operator's next login.
namespace RightsStore {

struct Right {
    QString funcename;  // component name of the menu group or command
    QString funccname;  // its caption
};

enum class Result {
    Ok,
    NoCode,    // no operator code given
    BuiltIn,   // the built-in operator's rights cannot be revoked
    NotFound,  // the group or command is not in the catalogue
};

// Grants a group with all its commands.
Result grantGroup(const QString &code, const QString &group);
// Grants one command together with its group.
Result grantCommand(const QString &code, const QString &command);
// Revokes one right (a group's commands stay when the group is revoked).
Result revoke(const QString &code, const QString &item);
// Revokes every right of the operator.
Result revokeAll(const QString &code);
// Replaces the operator's rights by every group and command of the catalogue.
Result grantAll(const QString &code);
// The operator's rights in stored order.
QList<Right> rightsOf(const QString &code);
// The menu items granted to the operator, as the login reads them (no row: none).
QStringList grantedItems(const QString &code);

// Opens q over the catalogue's groups (fcd), over the commands of one group (scd), or over
// the rights rows of one operator (yhqxb), each in stored order.
void openGroups(TDataSet *q);
void openCommands(TDataSet *q, const QString &group);
void openRights(TDataSet *q, const QString &code);

} // namespace RightsStore

