// Operators window: the operators who may log in, with their code, name, id and password.
#pragma once
#include <QString>
#include <QWidget>

// Saving, renaming, deleting operators and changing passwords, over the business database.
// Passwords are stored only as salted hashes; nothing here returns a password or its hash.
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
    DuplicateCode,  // another operator has this code
    DuplicateId,    // another operator has this id
    BuiltInCode,    // the built-in operator's code cannot be changed
    NotFound,       // the operator to modify no longer exists
    BadPassword,    // not 1 to 7 digits
};

enum class DeleteResult { Ok, LastOperator, BuiltIn, NotFound };

// True for the code of the built-in operator, trimmed, in any case.
bool isBuiltIn(const QString &code);

// True when an operator other than the one stored under exceptCode has this code or id.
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

} // namespace OperatorStore

class QComboBox;
class QLineEdit;
class QMenu;
class TPlainDBGrid;

class Tuserfm : public QWidget {
    Q_OBJECT
public:
    explicit Tuserfm(QWidget *parent = nullptr);
    ~Tuserfm() override;

    enum Mode { Browse, Adding, Modifying };
    Mode mode() const { return m_mode; }

public slots:
    void FormShow();
    void addClick();
    void modifyClick();
    void deleteClick();
    void cancelClick();
    void saveClick();
    void passwordClick();
    void renameClick();
    void returnClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void reload(const QString &keepCode = QString());
    void showCurrentRow();
    void gridCellClick();
    void setMode(Mode m);
    void checkAdminCode();
    // Code of the operator the grid's current row shows (empty when none).
    QString currentCode() const;

    Mode m_mode = Browse;
    QString m_modifiedCode;   // the operator being modified, whatever row the grid moves to
    QLineEdit *DBEdit1, *DBEdit2, *DBEdit3;
    QComboBox *ComboBox1, *ComboBox2;
    TPlainDBGrid *DBGrid1;
    QMenu *PopupMenu1;
};
