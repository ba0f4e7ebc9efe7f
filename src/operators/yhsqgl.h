// Operator rights window: which menu commands each operator may use.
#pragma once
#include <QList>
#include <QString>
#include <QWidget>

#include "operators/rightsstore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Tyhsqglfm : public QWidget {
    Q_OBJECT
public:
    explicit Tyhsqglfm(QWidget *parent = nullptr);
    ~Tyhsqglfm() override;

    // The list entered last, whose caption is red; "授权" grants according to it.
    enum ActiveList { NoList, Groups, Commands, Rights };
    ActiveList activeList() const { return m_active; }

public slots:
    void FormShow();
    void SB1Click();   // grant according to the active list
    void sb2Click();   // grant all
    void SB3Click();   // revoke the selected right
    void SB4Click();   // revoke all
    void BitBtn1Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString code() const;
    void codeChosen();
    void loadGroups();
    void loadCommands();
    void loadRights();
    void enter(ActiveList list);
    void markCaptions(ActiveList list);
    void grantGroup(bool byDoubleClick);
    void grantCommand(bool byDoubleClick);
    void grant(QListWidget *list, bool byDoubleClick, RightsStore::Result (*how)(const QString &, const QString &));
    // "代号不能为空！" and "没有选择权限等级，操作无效!" before a grant; true when it may go on.
    bool mayGrant(bool byDoubleClick, bool haveItem);

    ActiveList m_active = NoList;
    bool m_opened = false;   // the code list took the focus the window opens with
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QListWidget *Look1, *look3, *Look2;
    QLabel *LabelGroups, *LabelCommands, *LabelRights;
    QPushButton *SB1, *sb2, *SB3, *SB4, *BitBtn1;
};
