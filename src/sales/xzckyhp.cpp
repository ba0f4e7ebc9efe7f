/*
 * Builds the sales-out entry window and carries one document between its fields, the line buffer
 * and the SalesOut functions. Amounts travel through change handlers: showTotals writes the line
 * total into Edit31, which recomputes Edit32, which in turn recomputes Edit34. iniClick starts a
 * new document and loadDocument brings in a stored one. Both finish by setting which document the
 * window holds, and saveDocument passes that on through header() and holdsNew(). The header checks
 * run over the same field descriptions that load and save use, so a widget's object name is part
 * of that contract.
 */
#include "sales/xzckyhp.h"
#include "common/textlimits.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "masterdata/picklists/picklists.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "widgets/statusbar.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

TFormxzckyhp *Formxzckyhp = nullptr;

namespace {

// A free function because its result is passed to the base constructor, when no member of the
// window exists yet.
TDocumentSetup windowSetup()
{
    TDocumentSetup s;
    s.objectName = QStringLiteral("Formxzckyhp");
    s.caption = QStringLiteral("编辑产品销售出库管理");
    s.clientSize = QSize(1116, 630);
    s.newCaption = QStringLiteral("重填出库单");
    s.saveCaption = QStringLiteral("保存整张出库单");
    s.templateFile = SalesOut::TemplateFile;
    s.totalCaptions = {QStringLiteral("总数量")};
    // A document without lines is stored as a header: no refusal.
    s.blankLines = SalesOut::BlankLines;
    s.previewBlankLines = SalesOut::PreviewBlankLines;
    s.titleClickSorts = true;
    return s;
}

// The same yyyy-mm-dd form in which loadIntoBuffer returns a stored date, so new and loaded
// documents show dates alike.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

TFormxzckyhp::TFormxzckyhp(QWidget *owner) : TWindowVariable(windowSetup(), owner)
{
    // Six rows of label and field pairs, five pairs wide.
    Edit1 = addField(0, 0, QStringLiteral("Edit1"), QStringLiteral("日期"));
    // The object names are not decoration: amountField finds its widget by the name that
    // headerFields gives, so renaming one here without the other makes the lookup return null.
    Edit2 = addField(0, 2, QStringLiteral("Edit2"), QStringLiteral("销售单号"));
    Edit21 = addField(0, 4, QStringLiteral("Edit21"), QStringLiteral("客户编号"));
    // The label stands in column 6 and the field starts in column 7; a span of 3 takes it through
    // column 9, the last one. Likewise Edit22 spans 7 from column 3 and Edit20 spans 5 from column
    // 5.
    Edit3 = addField(0, 6, QStringLiteral("Edit3"), QStringLiteral("客户名称"), 0, 3);
    Edit19 = addField(1, 0, QStringLiteral("Edit19"), QStringLiteral("客户联系电话"));
    Edit22 = addField(1, 2, QStringLiteral("Edit22"), QStringLiteral("客户联系地址"), 0, 7);
    Edit23 = addField(2, 0, QStringLiteral("Edit23"), QStringLiteral("车牌号码"));
    Edit24 = addField(2, 2, QStringLiteral("Edit24"), QStringLiteral("司机姓名"));
    Edit25 = addField(2, 4, QStringLiteral("Edit25"), QStringLiteral("司机电话"));
    Edit26 = addField(2, 6, QStringLiteral("Edit26"), QStringLiteral("司机地址"), 0, 3);
    Edit27 = addField(3, 0, QStringLiteral("Edit27"), QStringLiteral("司机运费"));
    Edit28 = addField(3, 2, QStringLiteral("Edit28"), QStringLiteral("客户运费"));
    Edit29 = addField(3, 4, QStringLiteral("Edit29"), QStringLiteral("吊车司机"));
    Edit37 = addField(3, 6, QStringLiteral("Edit37"), QStringLiteral("吊装费用"));
    Edit30 = addField(3, 8, QStringLiteral("Edit30"), QStringLiteral("其他费用"));
    Edit31 = addField(4, 0, QStringLiteral("Edit31"), QStringLiteral("销售金额"));
    Edit32 = addField(4, 2, QStringLiteral("Edit32"), QStringLiteral("合计金额"));
    Edit33 = addField(4, 4, QStringLiteral("Edit33"), QStringLiteral("优惠金额"));
    Edit34 = addField(4, 6, QStringLiteral("Edit34"), QStringLiteral("应收金额"));
    Edit36 = addField(4, 8, QStringLiteral("Edit36"), QStringLiteral("实收金额"));
    cbfkfs = addComboField(5, 0, QStringLiteral("cbfkfs"), QStringLiteral("付款方式"), 150);
    Edit35 = addField(5, 2, QStringLiteral("Edit35"), QStringLiteral("收据编号"));
    Edit20 = addField(5, 4, QStringLiteral("Edit20"), QStringLiteral("备注说明"), 0, 5);
    // Odd columns hold fields and even ones labels, so only the fields share the extra width.
    for (int c = 1; c < 10; c += 2)
        m_header->setColumnStretch(c, 1);
    // The recipient is saved and printed but never shown.
    Edit17 = new QLineEdit(this);
    Edit17->setObjectName(QStringLiteral("Edit17"));
    TextLimits::limit(Edit17);
    Edit17->setVisible(false);

    // Read-only applies to typing alone. The program still fills these by setText, and that emits
    // textChanged, on which the chain from Edit31 to Edit34 depends.
    for (QLineEdit *e : {Edit2, Edit3, Edit19, Edit22, Edit31, Edit32, Edit34})
        markReadOnlyField(e);
    TFieldGrid::widenToText(Edit2);   // the whole number, in any font
    // These stay open to typing, since their text is handed to the pick list as the search text.
    for (QLineEdit *e : {Edit21, Edit23, Edit29})
        markPickField(e);
    BitBtn10 = addFieldButton(Edit21, QStringLiteral("BitBtn10"), true);
    BitBtn3 = addFieldButton(Edit23, QStringLiteral("BitBtn3"), true);
    BitBtn7 = addFieldButton(Edit29, QStringLiteral("BitBtn7"), true);
    BitBtn12 = addDateButton(Edit1, QStringLiteral("BitBtn12"), Edit21);
    comje = addHiddenButton(QStringLiteral("comje"), [this] { comjeClick(); });
    comje->setText(QStringLiteral("计算金额"));

    // The step numbers are positions in the column list above them: 4 is sl, 5 is dj. Enter skips
    // je and bzsm, going from the price to column 0 of the next line. Inserting a column shifts
    // these numbers, and also the 0 tested in editButtonClicked and the 4 in pickProduct.
    setupLines(SalesOut::bufferSetup(),
               {{QStringLiteral("yhpmc"), QStringLiteral("产品名称"), 187, true},
                {QStringLiteral("yhpgg"), QStringLiteral("规格型号"), 128},
                {QStringLiteral("yhpbh"), QStringLiteral("产品编号"), 100},
                {QStringLiteral("dw"), QStringLiteral("单位"), 50},
                {QStringLiteral("sl"), QStringLiteral("数量"), 80},
                {QStringLiteral("dj"), QStringLiteral("销售单价"), 94},
                {QStringLiteral("je"), QStringLiteral("销售金额"), 100, false, true},
                {QStringLiteral("bzsm"), QStringLiteral("备注"), 160}},
               {{0, TEnterStep::run([this] { pickProduct(); })},
                {1, TEnterStep::to(2)},
                {2, TEnterStep::to(3)},
                {3, TEnterStep::to(4)},
                {4, TEnterStep::to(5)},
                {5, TEnterStep::nextLine(0)}});

    connect(BitBtn10, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn10Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn3Click(); }); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn7Click(); }); });
    // Clicks the button instead of calling the handler, so that Enter takes the same guarded path
    // as the mouse.
    onEnter(Edit21, [this] { BitBtn10->click(); });
    connect(DBGrid1, &TDBGrid::editButtonClicked, this, [this](int col) {
        if (col == 0)
            guarded([this] { pickProduct(); });
    });
    // The fees billed to the customer and 销售金额 (the lines' total) recompute 合计金额 at
    // every change; 合计金额 and 优惠金额 recompute 应收金额.
    for (QLineEdit *e : {Edit28, Edit37, Edit30, Edit31})
        connect(e, &QLineEdit::textChanged, this, [this] { comjeClick(); });
    for (QLineEdit *e : {Edit32, Edit33})
        connect(e, &QLineEdit::textChanged, this, [this] { receivableChange(); });

}

QString TFormxzckyhp::documentNo() const { return Edit2->text(); }

void TFormxzckyhp::setDocumentNo(const QString &djh) { Edit2->setText(djh); }

QString TFormxzckyhp::blankLineNo() const { return SalesOut::listDocumentNo(); }

QLineEdit *TFormxzckyhp::amountField(const QString &column) const
{
    // The column must be one of headerFields, because the description found is dereferenced at
    // once; the callers take theirs from amountFields and amountRefusal.
    return findChild<QLineEdit *>(Describe::field(SalesOut::headerFields(), column)->objectName);
}

SalesOut::Header TFormxzckyhp::header() const
{
    SalesOut::Header h = Describe::fromWindow(SalesOut::headerFields(), this);
    // The field texts say nothing about which stored row they came from. The identity is added
    // here so that the save can tell whether that row has changed since it was loaded.
    h.iid = heldIdentity();
    return h;
}

// ---------------------------------------------------------------- resets and loading

void TFormxzckyhp::resetHeader(bool keepCustomerCode, const QStringList &methods)
{
    Edit1->setText(today());
    if (!keepCustomerCode)
        Edit21->clear();
    for (QLineEdit *e : {Edit3, Edit19, Edit22, Edit23, Edit24, Edit25, Edit26, Edit29, Edit35, Edit20, Edit17})
        e->clear();
    // Each setText runs the handlers, so the totals pass through intermediate values. With a
    // customer freight of 50 and lines of 200, Edit32 goes from 250 to 200 and then to 0.
    for (QLineEdit *e : {Edit27, Edit28, Edit37, Edit30, Edit31, Edit32, Edit33, Edit34, Edit36})
        e->setText(QStringLiteral("0"));
    loadSettlementMethods(methods);
}

void TFormxzckyhp::loadSettlementMethods(const QStringList &methods)
{
    cbfkfs->clear();
    cbfkfs->addItems(methods);
    // Adding items to an empty combo box makes the first one current. Clearing the edit text
    // afterwards leaves the method unchosen.
    cbfkfs->setEditText(QString());
}

void TFormxzckyhp::iniClick()
{
    // What can fail comes first: the fields change only once the new document is drawn.
    const QString djh = NextSalesOutNo();
    const QStringList methods = SalesOut::settlementMethods();
    newBuffer(blankLineNo());
    Edit2->setText(djh);
    resetHeader(false, methods);
    // Comes last, so a failure further up never marks the window as holding a new document. The
    // save passes this state as isNew, which decides whether a number taken meanwhile is replaced
    // by a fresh one.
    holdNewDocument();
}

void TFormxzckyhp::ini2Click()
{
    // Keeps the number and the customer code. The settlement methods are read while the argument
    // is evaluated, before a field is touched.
    resetHeader(true, SalesOut::settlementMethods());
    reopenBuffer();
    holdStoredDocument(0);
}

void TFormxzckyhp::loadDocument(const QString &djh)
{
    // Runs before the reset because it can throw, and because ini2Click then reopens the buffer it
    // has just filled.
    const SalesOut::Header h = SalesOut::loadIntoBuffer(djh);
    ini2Click();
    // In the order the sales list copies a stored document; the amount handlers run as
    // the fields change, and comje settles the totals afterwards.
    Describe::toWindow(SalesOut::headerFields(), h, this);
    // Must follow ini2Click, which sets the identity to 0. With 0 the save would replace whatever
    // is stored under the number, without checking that it is still the document loaded here.
    holdStoredDocument(h.iid);
    comjeClick();
}

void TFormxzckyhp::showTotals(const TLineTotals &t)
{
    sb1->setPanelText(1, FormatGeneral(t.quantity));
    Edit31->setText(FormatGeneral(t.amount));
}

// ---------------------------------------------------------------- amounts

void TFormxzckyhp::comjeClick()
{
    // Filling an empty fee with "0" fires its textChanged and runs this method again inside the
    // loop. The inner run finds the text filled, so the nesting ends. Edit27 is filled as well but
    // is not part of the total.
    for (QLineEdit *e : {Edit27, Edit28, Edit30, Edit31, Edit37})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    if (auto total = SalesOut::documentTotal(Edit28->text(), Edit30->text(), Edit31->text(), Edit37->text()))
        Edit32->setText(FormatGeneral(*total));
}

void TFormxzckyhp::receivableChange()
{
    for (QLineEdit *e : {Edit32, Edit33})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    // A total of 560 with a discount of 60 gives 500.
    if (auto r = SalesOut::receivable(Edit32->text(), Edit33->text()))
        Edit34->setText(FormatGeneral(*r));
}

// ---------------------------------------------------------------- picks

void TFormxzckyhp::BitBtn10Click()
{
    // An empty result means nothing was picked: the fields keep their texts and the focus returns
    // to the code.
    if (auto row = PickList::pickCustomer(this, Edit21->text(), true)) {
        Edit3->setText(row->value(QStringLiteral("khmc")));
        Edit19->setText(row->value(QStringLiteral("lxdh")));
        Edit21->setText(row->value(QStringLiteral("khbh")));
        Edit22->setText(row->value(QStringLiteral("khdz")));
    } else {
        Edit21->setFocus();
    }
}

void TFormxzckyhp::BitBtn3Click()
{
    // The text of the plate field is looked for in the drivers' names.
    if (auto row = PickList::pickDriverOfKind(this, Edit23->text(), SalesOut::TransportDriver)) {
        // Edit23 is both search text and result: the name typed to find the driver is replaced by
        // the gysbh of the row.
        Edit23->setText(row->value(QStringLiteral("gysbh")));
        Edit24->setText(row->value(QStringLiteral("gysmc")));
        Edit25->setText(row->value(QStringLiteral("lxdh")));
        Edit26->setText(row->value(QStringLiteral("addr")));
    }
}

void TFormxzckyhp::BitBtn7Click()
{
    if (auto row = PickList::pickDriverOfKind(this, Edit29->text(), SalesOut::CraneDriver))
        Edit29->setText(row->value(QStringLiteral("gysmc")));
}

void TFormxzckyhp::pickProduct()
{
    if (!buffer()->holdsLines())
        return;
    // currentRecord() is -1 without an open dataset, hence the lower bound of 0. The row is fixed
    // before the pick opens, so the product goes into the line the user started from.
    const int row = qMax(0, DBGrid1->currentRecord());
    if (auto values = PickList::pickProductLine(this, true))
        takeIntoLine(row, *values, 4);   // on to 数量
}

// ---------------------------------------------------------------- save and print

bool TFormxzckyhp::checkHeader()
{
    // Stops at the first failure. The empty-field checks come before the conversions, so a missing
    // customer is reported ahead of a malformed amount.
    if (!dateGiven(Edit1))
        return false;
    if (Edit3->text().isEmpty()) {
        Msg::show(QStringLiteral("客户姓名不能为空！"));
        Edit3->setFocus();
        return false;
    }
    if (Edit21->text().isEmpty()) {
        Msg::show(QStringLiteral("客户编号不能为空！"));
        Edit21->setFocus();
        return false;
    }
    // The date and every amount convert before anything is dropped, written or printed.
    if (!dateReads(Edit1, true))
        return false;
    // The pair holds the column first and the message second; the column leads back to the widget
    // that gets the focus.
    if (auto refused = SalesOut::amountRefusal(header())) {
        Msg::show(refused->second);
        amountField(refused->first)->setFocus();
        return false;
    }
    return true;
}

void TFormxzckyhp::completeHeader()
{
    // Covers the amounts comjeClick does not fill, such as the discount and the amount received.
    for (const SalesOut::AmountField &f : SalesOut::amountFields())
        if (QLineEdit *e = amountField(f.column); e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    comjeClick();
}

TSaveResult TFormxzckyhp::saveDocument()
{
    return DocumentSave::Result(SalesOut::save(header(), holdsNew(), dbhouse->CurrentOperatorName),
                                QStringLiteral("销售单号%1已被其他销售单使用，本单已改用新单号%2保存！"));
}

TPrintMap TFormxzckyhp::printMap()
{
    return SalesOut::printMap(header(), shownTotals().quantity, dbhouse->CurrentOperatorName,
                              companyFromSettings());
}
