/*
 * Lets the user fill in or change one production order and passes it to the ProductionOrder
 * functions for saving and printing. The header lives in the edit fields, the product lines in the
 * local edit buffer behind the grid. An order starts through iniClick, which draws a new number,
 * or through loadDocument, which copies a stored one in; both also record which of the two the
 * window holds. saveDocument relies on that record to tell a new order from a loaded one.
 */
#include "production/orders/xzrkyhp.h"

#include "common/codes.h"
#include "common/fieldbutton.h"
#include "data/dbware.h"
#include "masterdata/picklists/picklists.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace ProductionOrder;

TFormxzrkyhp *Formxzrkyhp = nullptr;

namespace {

TDocumentSetup windowSetup()
{
    TDocumentSetup s;
    s.objectName = QStringLiteral("Formxzrkyhp");
    s.caption = QStringLiteral("产品生产单管理");
    s.clientSize = QSize(1121, 585);
    s.newCaption = QStringLiteral("重填入库单");
    s.saveCaption = QStringLiteral("保存整张入库单");
    s.templateFile = TemplateFile;
    s.totalCaptions = {QStringLiteral("总数量"), QStringLiteral("总金额")};
    s.noLinesMessage = QStringLiteral("至少输入一条产品记录！");
    s.blankLines = BlankLines;
    s.previewBlankLines = PreviewBlankLines;
    return s;
}

} // namespace

TFormxzrkyhp::TFormxzrkyhp(QWidget *owner) : TWindowVariable(windowSetup(), owner)
{
    Edit1 = addField(0, 0, QStringLiteral("Edit1"), QStringLiteral("日期"), 110);
    Edit2 = addField(0, 2, QStringLiteral("Edit2"), QStringLiteral("生产单号"), 160);
    // The number is drawn by iniClick, loaded with an order or put in by setDocumentNo, so it is
    // not open to typing.
    Edit2->setReadOnly(true);
    Edit21 = addField(0, 4, QStringLiteral("Edit21"), QStringLiteral("客户编号"), 110);
    markPickField(Edit21);
    BitBtn10 = addFieldButton(Edit21, QStringLiteral("BitBtn10"), true);
    BitBtn12 = addDateButton(Edit1, QStringLiteral("BitBtn12"), Edit21);
    Edit3 = addField(1, 0, QStringLiteral("Edit3"), QStringLiteral("客户名称"), 240);
    markReadOnlyField(Edit3);
    Edit20 = addField(1, 2, QStringLiteral("Edit20"), QStringLiteral("备注说明"), 0, 3);
    m_header->setColumnStretch(5, 1);
    // The purchase mode is saved and printed but never shown.
    ComboBox4 = new QComboBox(this);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    // setEditText needs an editable box; no items are added here, so the mode is held as plain
    // text.
    ComboBox4->setEditable(true);
    ComboBox4->setVisible(false);

    // The Enter steps count columns from 0 in the order of this list: 0 is yhpmc, 4 is sl, 5 is
    // dj. Enter in column 0 opens the product pick, which goes on to 4; 4 leads to 5, and 5 to
    // column 0 of the next line, so je and bzsm are passed over. A column inserted before dj
    // shifts these numbers and the 4 in pickProduct.
    setupLines(bufferSetup(),
               {{QStringLiteral("yhpmc"), QStringLiteral("产品名称"), 187, true},
                {QStringLiteral("yhpgg"), QStringLiteral("规格型号"), 128},
                {QStringLiteral("yhpbh"), QStringLiteral("产品编号"), 100},
                {QStringLiteral("dw"), QStringLiteral("单位"), 42},
                {QStringLiteral("sl"), QStringLiteral("数量"), 80},
                {QStringLiteral("dj"), QStringLiteral("单价"), 94},
                {QStringLiteral("je"), QStringLiteral("金额"), 88},
                {QStringLiteral("bzsm"), QStringLiteral("备注"), 131}},
               {{0, TEnterStep::run([this] { pickProduct(); })},
                {1, TEnterStep::to(2)},
                {2, TEnterStep::to(3)},
                {3, TEnterStep::to(4)},
                {4, TEnterStep::to(5)},
                {5, TEnterStep::nextLine(0, true)}});

    connect(BitBtn10, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn10Click(); }); });
    // Enter clicks the button instead of calling the pick itself, so both ways run through the
    // same guarded handler.
    onEnter(Edit21, [this] { BitBtn10->click(); });
    connect(DBGrid1, &TDBGrid::editButtonClicked, this, [this](int col) {
        if (col == 0)
            guarded([this] { pickProduct(); });
    });

}

QString TFormxzrkyhp::documentNo() const { return Edit2->text(); }

void TFormxzrkyhp::setDocumentNo(const QString &djh) { Edit2->setText(djh); }

Header TFormxzrkyhp::header() const
{
    Header h = Describe::fromWindow(headerFields(), this);
    // The identity has no field on screen, so it is added by hand. Without it h.iid would stay 0,
    // and saving a loaded order would replace whatever is stored under the number by then.
    h.iid = heldIdentity();
    return h;
}

// ---------------------------------------------------------------- resets and loading

void TFormxzrkyhp::iniClick()
{
    // What can fail comes first: the fields change only once the new order is drawn.
    const QString djh = NextProductionOrderNo();
    newBuffer(djh);
    Edit1->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Edit2->setText(djh);
    Edit3->clear();
    Edit21->clear();
    Edit20->clear();
    ComboBox4->clear();
    ComboBox4->setEditText(QString());
    holdNewDocument();
}

// Resets the window for a stored order. The number, customer code and customer name are left
// alone, and the identity becomes 0, which means not loaded; loadDocument fills all of these in
// afterwards.
void TFormxzrkyhp::ini2Click()
{
    Edit1->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Edit20->clear();
    ComboBox4->clear();
    ComboBox4->setEditText(QString());
    reopenBuffer();
    holdStoredDocument(0);
}

// The order of the steps matters. ini2Click puts in today's date, clears the remark and the
// purchase mode and sets the identity to 0, so the stored header and h.iid have to follow it or
// they would be lost. The stored order is read first, so a failure there leaves the header fields
// as they were.
void TFormxzrkyhp::loadDocument(const QString &djh)
{
    const Header h = loadOrderIntoBuffer(djh);
    ini2Click();
    Describe::toWindow(headerFields(), h, this);
    holdStoredDocument(h.iid);
    appendBlankLinesAndReopen(djh, BlankLines);
}

// ---------------------------------------------------------------- picks

void TFormxzrkyhp::BitBtn10Click()
{
    // Code and name come from the same picked row and so belong together. A cancelled pick leaves
    // both unchanged.
    if (auto row = PickList::pickCustomer(this, Edit21->text(), true)) {
        Edit3->setText(row->value(QStringLiteral("khmc")));
        Edit21->setText(row->value(QStringLiteral("khbh")));
    } else {
        Edit21->setFocus();
    }
}

void TFormxzrkyhp::pickProduct()
{
    if (!buffer()->holdsLines())
        return;
    // The line is fixed before the pick opens. A negative record number becomes 0, so the product
    // then goes into the first line.
    const int row = qMax(0, DBGrid1->currentRecord());
    if (auto values = PickList::pickProductLine(this, false))
        takeIntoLine(row, *values, 4);   // on to 数量
}

// ---------------------------------------------------------------- save and print

bool TFormxzrkyhp::checkHeader()
{
    if (!dateGiven(Edit1))
        return false;
    if (Edit21->text().isEmpty()) {
        Msg::show(QStringLiteral("客户编号不能为空！"));
        Edit21->setFocus();
        return false;
    }
    if (Edit3->text().isEmpty()) {
        Msg::show(QStringLiteral("客户名称不能为空！"));
        // The cursor goes to the code, because the name is read-only and gets its text from the
        // customer pick.
        Edit21->setFocus();
        return false;
    }
    // The date is converted before anything is dropped, written or printed.
    return dateReads(Edit1);
}

TSaveResult TFormxzrkyhp::saveDocument()
{
    // holdsNew() decides what happens when the number is already stored: a new order moves to a
    // fresh number, a loaded one replaces the stored order. In the message %1 is the number that
    // was taken and %2 the one used instead.
    return DocumentSave::Result(save(header(), holdsNew(), dbhouse->CurrentOperatorName),
                                QStringLiteral("生产单号%1已被其他生产单使用，本单已改用新单号%2保存！"));
}

TPrintMap TFormxzrkyhp::printMap()
{
    // The namespace is written out because the member printMap hides the function of the same
    // name.
    return ProductionOrder::printMap(header(), shownTotals(), dbhouse->CurrentOperatorName, companyFromSettings());
}
