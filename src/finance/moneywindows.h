// Money journal and money entry bases: the receipts journal and the two payments journals, with their entry dialogs, configured per party kind.
//
// A journal lists the movements of one kind over a period and a party name, totals them,
// deletes one, exports and prints the list, and (receipts, driver payments) reprints the
// voucher of the chosen row. Its entry dialog records movements one after another under
// numbers drawn at each reset; the summary texts it saves are remembered and offered.
#pragma once
#include "common/listwindow.h"
#include "common/singlerowdialog.h"
#include "finance/moneystore.h"
#include "masterdata/picklists/picklist.h"

#include <optional>

class TMoneyEntryDialog;

// What the journal and the entry dialog of one kind show. What the kind's movements and
// parties are (the movement kind, the category rule, the register columns of a picked
// party) comes from its party kind, Money::partyOf(kind).
struct TMoneyPartySetup {
    Money::Kind kind = Money::Kind::Receipt;
    // ---- the journal
    QString journalName, journalCaption, pageCaption;
    QString nameLabel;                  // label of the name filter Edit1
    QString addedHint, buttonsHint;     // red hints under the dates and beside the buttons
    QString addCaption, deleteCaption, totalCaption, listTitle;
    QList<TListColumn> columns;
    QString voucherCaption;             // BitBtn17; empty: no voucher button
    bool voucherDesign = false;         // BitBtn3 "报表设计" in the journal
    QString voucherTemplate;            // "report\\stpt.rmf"
    std::function<TMoneyEntryDialog *(QWidget *owner)> entry;   // the journal's entry dialog
    // ---- the entry dialog
    QString dialogName, dialogCaption;
    QString summaryHint;                // under the summary; empty: none
    QString partyGroup;                 // title over the party's fields
    QString nameField, codeField, categoryField;   // labels of Edit4, Edit7, Edit5 (none: no Edit5)
    QString codeMissing, categoryMissing;
    bool amountFilter = false;          // the key filter on the amount
    bool dialogVoucher = false;         // 打印预览 and 报表设计 in the dialog
    bool focusNameWhenNotFound = false; // the pick puts the focus on the name when nothing is found
    std::function<std::optional<PickList::PickedRow>(QWidget *, const QString &)> pick;
};

class TMoneyEntryDialog : public TSingleRowDialog {
    Q_OBJECT
public:
    TMoneyEntryDialog(const TMoneyPartySetup &party, QWidget *owner = nullptr);

    QLineEdit *edjh, *Edit1, *Edit2, *Edit3, *Edit4, *Edit5 = nullptr, *Edit6, *Edit7;
    QComboBox *ComboBox5;   // the settlement method "结账方式": never shown, printed on the voucher
    QPushButton *BitBtn4Pick, *BitBtn3Date, *BitBtn5Party;   // 选择, the date and the party pick
    QPushButton *BitBtn6 = nullptr, *BitBtn8 = nullptr;      // 打印预览, 报表设计

public slots:
    void iniClick() { reset(); }
    void pickSummary();
    void pickParty();

protected:
    QString nextNumber() override;
    QList<TRequiredField> required(bool forPrint) const override;
    TSingleRowResult store(bool holdsLoaded) override;
    TRowFields printRow() override;
    void fillFrom(TDataSet *) override {}
    void afterReset() override;

private:
    TMoneyPartySetup m_party;
};

class TMoneyJournal : public TListWindow {
    Q_OBJECT
public:
    TMoneyJournal(const TMoneyPartySetup &party, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn23;
    QPushButton *BitBtn17 = nullptr, *BitBtn3 = nullptr;

public slots:
    void addClick();
    void deleteClick();
    void voucherClick();
    void designClick();
    void printListClick();

protected:
    void requery() override;
    void formShow() override;

private:
    TMoneyPartySetup m_party;
};
