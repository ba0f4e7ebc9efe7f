// Production order edit window: header, product lines in the local edit buffer, save and print.
#pragma once
#include "common/docwindow.h"
#include "common/windowvariable.h"
#include "production/orders/productionorder.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzrkyhp;
extern TFormxzrkyhp *Formxzrkyhp;

class TFormxzrkyhp : public TWindowVariable<TFormxzrkyhp, &Formxzrkyhp, TDocumentWindow, TWindowHeld::UntilFreed> {
    Q_OBJECT
public:
    explicit TFormxzrkyhp(QWidget *owner = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit21, *Edit3, *Edit20;
    QPushButton *BitBtn12, *BitBtn10;
    QComboBox *ComboBox4;

    // The order on screen as the save and the print read it.
    ProductionOrder::Header header() const;
    // False after ini2: the window holds a stored order loaded for change.
    bool holdsNewOrder() const { return holdsNew(); }

    // Loads the stored order of the number for change ("修改" of the order list).
    void loadDocument(const QString &djh) override;

public slots:
    void iniClick() override;
    void ini2Click() override;
    void BitBtn10Click();  // customer pick
    void pickProduct();    // product pick into the current line

protected:
    bool checkHeader() override;
    TSaveResult saveDocument() override;
    TPrintMap printMap() override;
    QString documentNo() const override;
    void setDocumentNo(const QString &djh) override;
    int linesPerPage() const override { return ProductionOrder::LinesPerPage; }
};
