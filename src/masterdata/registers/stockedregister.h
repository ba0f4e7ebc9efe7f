// Products and raw materials registers: the list window and the add/modify dialog they share.
#pragma once
#include "common/listwindow.h"
#include "common/registerdialog.h"
#include "masterdata/stores/registers.h"

#include <functional>

class QComboBox;
class QLineEdit;

// What tells the products register from the raw materials register.
struct TStockedRegisterDef {
    const Registers::StockedRegister *reg;
    QString listCaption, searchLabel;
    QList<TListColumn> columns;
    QString codeLabel, nameLabel;
    std::function<QString()> nextCode;
    // The list's add and modify dialogs (TStockedDialog over this definition).
    std::function<TRegisterDialog *(QWidget *list)> addDialog, modifyDialog;
};

// Add dialog (保存 writes and stays open) or modify dialog (确定/返回 return 6/7).
class TStockedDialog : public TRegisterDialog {
    Q_OBJECT
public:
    TStockedDialog(const TStockedRegisterDef &def, bool modify, QWidget *parent);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QComboBox *cbdw;
    QPushButton *BitBtn1, *BitBtn2;

    Registers::StockedRow row() const;

protected:
    void reset() override;
    void save();

private:
    const TStockedRegisterDef &m_def;
    bool m_modify;
};

class TStockedListWindow : public TListWindow {
    Q_OBJECT
public:
    TStockedListWindow(const TStockedRegisterDef &def, QWidget *parent);

    QLineEdit *Edit1;

protected:
    void requery() override;
    // 新增 and 修改 over the register's dialogs; the list writes a change confirmed with 确定.
    TRecordDialog dialog() const;
    void remove();
    void cellClick();

private:
    const TStockedRegisterDef &m_def;
};
