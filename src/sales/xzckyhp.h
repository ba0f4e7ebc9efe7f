// Sales-out document window: customer, drivers, fees, discount, amount received and the product lines of one sale.
#pragma once
#include "common/docwindow.h"
#include "common/windowvariable.h"
#include "sales/salesout.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzckyhp;
extern TFormxzckyhp *Formxzckyhp;

class TFormxzckyhp : public TWindowVariable<TFormxzckyhp, &Formxzckyhp, TDocumentWindow, TWindowHeld::UntilFreed> {
    Q_OBJECT
public:
    explicit TFormxzckyhp(QWidget *owner = nullptr);

    // Header fields, row by row as shown.
    QLineEdit *Edit1, *Edit2, *Edit21, *Edit3;          // 日期, 销售单号, 客户编号, 客户名称
    QLineEdit *Edit19, *Edit22;                         // 客户联系电话, 客户联系地址
    QLineEdit *Edit23, *Edit24, *Edit25, *Edit26;       // 车牌号码, 司机姓名, 司机电话, 司机地址
    QLineEdit *Edit27, *Edit28, *Edit29, *Edit37, *Edit30;   // 司机运费, 客户运费, 吊车司机, 吊装费用, 其他费用
    QLineEdit *Edit31, *Edit32, *Edit33, *Edit34, *Edit36;   // 销售金额, 合计金额, 优惠金额, 应收金额, 实收金额
    QComboBox *cbfkfs;                                  // 付款方式
    QLineEdit *Edit35, *Edit20;                         // 收据编号, 备注说明
    QLineEdit *Edit17;                                  // 领用人, never shown
    QPushButton *BitBtn12, *BitBtn10, *BitBtn3, *BitBtn7;   // date, customer, transport and crane driver
    QPushButton *comje;                                 // hidden: 合计金额

    // The document on screen as the save and the print read it.
    SalesOut::Header header() const;
    // False after ini2: the window holds a stored document loaded for change.
    bool holdsNewDocument() const { return holdsNew(); }

    // Loads the stored document of the number for change (what the sales list's "修改"
    // asks): its lines and 50 blank lines into the buffer, its header into the fields.
    void loadDocument(const QString &djh) override;

public slots:
    void iniClick() override;
    void ini2Click() override;
    void comjeClick();        // 合计金额 from the fees and the line total
    void receivableChange();  // 应收金额 from 合计金额 and 优惠金额
    void BitBtn10Click();     // customer pick
    void BitBtn3Click();      // transport-driver pick
    void BitBtn7Click();      // crane-driver pick
    void pickProduct();       // product pick into the current line

protected:
    bool checkHeader() override;
    void completeHeader() override;
    TSaveResult saveDocument() override;
    TPrintMap printMap() override;
    QString documentNo() const override;
    void setDocumentNo(const QString &djh) override;
    int linesPerPage() const override { return SalesOut::LinesPerPage; }
    QString blankLineNo() const override;
    void showTotals(const TLineTotals &totals) override;

private:
    // The header fields a reset empties (all but the number, and but 客户编号 for ini2),
    // the amounts it sets to "0" and the settlement methods offered.
    void resetHeader(bool keepCustomerCode, const QStringList &methods);
    void loadSettlementMethods(const QStringList &methods);
    // The amount fields by column (sjyfje → Edit27 …).
    QLineEdit *amountField(const QString &column) const;
};
