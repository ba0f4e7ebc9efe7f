// Brick receipt edit window: team, date, the product and employee lines in the local edit buffer, save and print.
#pragma once
#include "common/docwindow.h"
#include "common/windowvariable.h"
#include "production/bricks/brickreceipt.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzrk;
extern TFormxzrk *Formxzrk;

class TFormxzrk : public TWindowVariable<TFormxzrk, &Formxzrk, TDocumentWindow, TWindowHeld::UntilFreed> {
    Q_OBJECT
public:
    explicit TFormxzrk(QWidget *owner = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit20;
    QPushButton *BitBtn12;
    QComboBox *ComboBox4;

    BrickReceipt::Header header() const;
    bool holdsNewReceipt() const { return holdsNew(); }

    // Loads the stored receipt of the number for change ("修改" of the receipt list).
    void loadDocument(const QString &djh) override;

public slots:
    void iniClick() override;
    void ini2Click() override;
    // The searches of the current line by the text of its cell.
    void searchProduct();
    void searchEmployee();
    // afterEnter: Enter selects 工价 afterwards, else (the ellipsis button) 备注.
    void searchPosition(bool afterEnter);

protected:
    bool checkHeader() override;
    TSaveResult saveDocument() override;
    TPrintMap printMap() override;
    QString documentNo() const override;
    void setDocumentNo(const QString &djh) override;
    int linesPerPage() const override { return BrickReceipt::linesPerPageSetting(); }

private:
    QString cellText(const QString &field) const;
    void fillTeams(const QStringList &teams);
};
