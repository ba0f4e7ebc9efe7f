// Operators window: the operators who may log in, with their code, name, id and password.
#pragma once
#include <QString>
#include <QWidget>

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
