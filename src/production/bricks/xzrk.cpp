/*
 * Edits one brick receipt, with the header in widgets and the lines in the local edit buffer; the
 * shared document window works through the overrides given here. A new receipt starts in
 * iniClick(), a stored one in loadDocument(), and both end up recording what the window holds,
 * which header() and saveDocument() pass on to save(). In the grid, Enter or the ellipsis button
 * starts a search, which opens a shared data set, offers a pick list and writes the chosen row
 * into the buffer line it started from.
 */
#include "production/bricks/xzrk.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "masterdata/picklists/dcgzgw.h"
#include "masterdata/picklists/dcryxx.h"
#include "masterdata/picklists/dcspkcxx.h"
#include "masterdata/picklists/picklist.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "platform/query.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace BrickReceipt;

TFormxzrk *Formxzrk = nullptr;

namespace {

TDocumentSetup windowSetup()
{
    TDocumentSetup s;
    s.objectName = QStringLiteral("Formxzrk");
    s.caption = QStringLiteral("编辑成品入库管理");
    s.clientSize = QSize(1149, 585);
    s.newCaption = QStringLiteral("重填入库单");
    s.saveCaption = QStringLiteral("保存整张入库单");
    s.templateFile = TemplateFile;
    s.totalCaptions = {QStringLiteral("总数量")};
    s.noLinesMessage = QStringLiteral("至少输入一条产品记录！");
    s.noLinesKeepsDocument = true;
    s.blankLines = BlankLines;
    s.previewBlankLines = PreviewBlankLines;
    s.titleClickSorts = true;
    return s;
}

const QString NothingFound = QStringLiteral("没有查询到您需要的记录！");

// Columns of the line grid.
enum Column { ProductName = 0, ProductCode = 1, Quantity = 4, EmployeeName = 5, Position = 7, Rate = 8, Remark = 10 };

} // namespace

TFormxzrk::TFormxzrk(QWidget *owner) : TWindowVariable(windowSetup(), owner)
{
    Edit1 = addField(0, 0, QStringLiteral("Edit1"), QStringLiteral("日期"), 110);
    Edit2 = addField(0, 2, QStringLiteral("Edit2"), QStringLiteral("入库单号"), 160);
    Edit2->setReadOnly(true);
    ComboBox4 = addComboField(0, 4, QStringLiteral("ComboBox4"), QStringLiteral("班组名称"), 200);
    ComboBox4->setMaxVisibleItems(33);
    BitBtn12 = addDateButton(Edit1, QStringLiteral("BitBtn12"), ComboBox4);
    Edit20 = addField(1, 0, QStringLiteral("Edit20"), QStringLiteral("备注说明"), 0, 5);
    m_header->setColumnStretch(5, 1);

    // The values of enum Column are positions in this column list: sl is the fifth entry, so
    // Quantity is 4. Inserting or moving a column here means changing the enum too, or Enter and
    // the ellipsis button act on the wrong cell. Enter in the rate goes straight to the next
    // line's product name, passing over the amount and the remark.
    setupLines(bufferSetup(),
               {{QStringLiteral("spmc"), QStringLiteral("产品名称"), 135, true},
                {QStringLiteral("spbh"), QStringLiteral("产品编号"), 72, false, true},
                {QStringLiteral("xhgg"), QStringLiteral("规格型号"), 106, false, true},
                {QStringLiteral("dw"), QStringLiteral("单位"), 49, false, true},
                {QStringLiteral("sl"), QStringLiteral("入库数量"), 70},
                {QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 90, true},
                {QStringLiteral("ygbh"), QStringLiteral("员工编号"), 78},
                {QStringLiteral("gzgw"), QStringLiteral("岗位"), 90, true},
                {QStringLiteral("gj"), QStringLiteral("工价"), 71},
                {QStringLiteral("gzje"), QStringLiteral("工资金额"), 68},
                {QStringLiteral("bzsm"), QStringLiteral("备注"), 90}},
               {{ProductName, TEnterStep::run([this] { searchProduct(); })},
                {Quantity, TEnterStep::to(EmployeeName)},
                {EmployeeName, TEnterStep::run([this] { searchEmployee(); })},
                {Position, TEnterStep::run([this] { searchPosition(true); })},
                {Rate, TEnterStep::nextLine(ProductName)},
                {Remark, TEnterStep::nextLine(ProductName)}});

    // The searches query the database and can throw; guarded() shows the error here, as an
    // exception must not leave a slot called by Qt.
    connect(DBGrid1, &TDBGrid::editButtonClicked, this, [this](int col) {
        guarded([this, col] {
            if (col == ProductName)
                searchProduct();
            else if (col == EmployeeName)
                searchEmployee();
            else if (col == Position)
                searchPosition(false);
        });
    });

}

QString TFormxzrk::documentNo() const { return Edit2->text(); }

void TFormxzrk::setDocumentNo(const QString &djh) { Edit2->setText(djh); }

Header TFormxzrk::header() const
{
    Header h = Describe::fromWindow(headerFields(), this);
    // The identity is no text of the window, so it is added after the fields are read. With 0 in
    // its place, save() would replace whatever is stored under the number.
    h.iid = heldIdentity();
    return h;
}

// ---------------------------------------------------------------- resets and loading

void TFormxzrk::fillTeams(const QStringList &teams)
{
    ComboBox4->clear();
    ComboBox4->setEditText(QString());
    ComboBox4->addItems(teams);
    // Adding items to an empty combo box makes the first one current. Without this second reset
    // the receipt would open with the first team already chosen.
    ComboBox4->setCurrentIndex(-1);
    ComboBox4->setEditText(QString());
}

void TFormxzrk::iniClick()
{
    // What can fail comes first: the fields change only once the new receipt is drawn.
    const QString djh = NextWarehousingNo();
    const QStringList teams = teamNames();
    newBuffer(djh);
    Edit1->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Edit2->setText(djh);
    Edit20->clear();
    fillTeams(teams);
    holdNewDocument();
}

void TFormxzrk::ini2Click()
{
    // Read before any field changes, so a failing query leaves the header as it was.
    const QStringList teams = teamNames();
    Edit1->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Edit20->clear();
    reopenBuffer();
    fillTeams(teams);
    // 0 says that no stored row is loaded yet; loadDocument() sets the real identity after this
    // call.
    holdStoredDocument(0);
}

void TFormxzrk::loadDocument(const QString &djh)
{
    // The order matters: the buffer is filled before ini2Click() reopens it, and the header texts
    // are written after ini2Click(), which would otherwise overwrite them with today's date, an
    // empty remark and no team.
    const Header h = loadReceiptIntoBuffer(djh, dbhouse->CurrentOperatorName);
    ini2Click();
    Describe::toWindow(headerFields(), h, this);
    holdStoredDocument(h.iid);
    appendBlankLinesAndReopen(djh, BlankLines);
}

// ---------------------------------------------------------------- searches

QString TFormxzrk::cellText(const QString &field) const
{
    return buffer()->dataSet()->fieldByName(field).asString();
}

void TFormxzrk::searchProduct()
{
    if (!buffer()->holdsLines())
        return;
    // Without a current record the first line is taken. The row is kept because the write below
    // sets it again, so the choice lands in the line the search started from.
    const int row = qMax(0, DBGrid1->currentRecord());
    TDataSet *q = dbhouse->qdcsp;
    const QString like = Query::contains(cellText(QStringLiteral("spmc")));
    // One pattern serves both name and size, so a size typed into the name cell finds its products
    // too. kcslz is worked out per row: rksl 500 and cksl 120 give 380.
    Query::open(q, QStringLiteral("select spbh,spmc,xhgg,dw,(rksl-cksl) as kcslz from s_ypkcb where spmc like :spmc or xhgg like :xhgg order by spbh,spmc "),
                {{"spmc", like}, {"xhgg", like}});
    if (q->isEmpty()) {
        q->close();
        Msg::show(NothingFound);
        DBGrid1->selectCell(row, ProductCode);
        return;
    }
    TFormdcspkcxx pick(this);
    pick.DBGrid1->setColumnHidden(4, true);   // 余砖数量
    // A cancelled pick leaves the line as it was. A chosen row gives name, code, size and unit
    // together, so the four describe the same product.
    if (auto picked = PickList::chooseSelfFilled(&pick)) {
        buffer()->dataSet()->setCurrentRow(row);
        QList<QPair<QString, QVariant>> values;
        for (const char *f : {"spmc", "spbh", "xhgg", "dw"})
            values.append({QLatin1String(f), picked->value(QLatin1String(f))});
        buffer()->setCurrentFields(values);
        DBGrid1->selectCell(row, Quantity);
    }
}

void TFormxzrk::searchEmployee()
{
    if (!buffer()->holdsLines())
        return;
    const int row = qMax(0, DBGrid1->currentRecord());
    TDataSet *q = dbhouse->qty;
    Query::open(q, QStringLiteral("select * from jf_ygb  where ygxm like :ygxm order by ygbh,ygxm "),
                {{"ygxm", Query::contains(cellText(QStringLiteral("ygxm")))}});
    if (q->isEmpty()) {
        q->close();
        Msg::show(QStringLiteral("没有查询到您需要的记录"));
        return;
    }
    TFormdcryxx pick(this);
    if (auto picked = PickList::chooseSelfFilled(&pick)) {
        buffer()->dataSet()->setCurrentRow(row);
        buffer()->setCurrentFields({{QStringLiteral("ygbh"), picked->value(QStringLiteral("ygbh"))},
                                    {QStringLiteral("ygxm"), picked->value(QStringLiteral("ygxm"))}});
        DBGrid1->selectCell(row, Position);
    }
}

void TFormxzrk::searchPosition(bool afterEnter)
{
    if (!buffer()->holdsLines())
        return;
    const int row = qMax(0, DBGrid1->currentRecord());
    // The product search uses this data set as well, so each of the two searches replaces the rows
    // the other one opened.
    TDataSet *q = dbhouse->qdcsp;
    Query::open(q, QStringLiteral("select * from s_gwdjb where gwmc like :gwmc  order by gwmc "),
                {{"gwmc", Query::contains(cellText(QStringLiteral("gzgw")))}});
    if (q->isEmpty()) {
        q->close();
        Msg::show(NothingFound);
        DBGrid1->selectCell(row, Position);
        return;
    }
    TFormdcgzgw pick(this);
    if (auto picked = PickList::chooseSelfFilled(&pick, true)) {
        // The rate below is read from q and not from picked, so q must still be open and standing
        // on the chosen row at this point.
        buffer()->dataSet()->setCurrentRow(row);
        // The piece rate is a number of the register; an empty one reads 0.
        buffer()->setCurrentFields({{QStringLiteral("gzgw"), picked->value(QStringLiteral("gwmc"))},
                                    {QStringLiteral("gj"), q->fieldByName(QStringLiteral("dj")).asFloat()}});
    }
    // This also runs after a cancelled pick, whereas the product and employee searches move the
    // selection only after a choice.
    DBGrid1->selectCell(row, afterEnter ? Rate : Remark);
}

// ---------------------------------------------------------------- save and print

bool TFormxzrk::checkHeader()
{
    if (!dateGiven(Edit1))
        return false;
    // Only emptiness is tested; the text is not compared with the list of teams.
    if (ComboBox4->currentText().isEmpty()) {
        Msg::show(QStringLiteral("班组名称不能为空！"));
        ComboBox4->setFocus();
        return false;
    }
    // The date is converted before anything is dropped, written or printed.
    return dateReads(Edit1);
}

TSaveResult TFormxzrk::saveDocument()
{
    // holdsNew() decides what happens when the number is already stored: a new receipt takes a
    // fresh one, and the message then names the old number and the new one.
    return DocumentSave::Result(save(header(), holdsNew(), dbhouse->CurrentOperatorName),
                                QStringLiteral("入库单号%1已被其他入库单使用，本单已改用新单号%2保存！"));
}

TPrintMap TFormxzrk::printMap()
{
    // The qualifier is needed, since a plain printMap would find this method itself. The quantity
    // printed is the total the window shows; it is not summed again here.
    return BrickReceipt::printMap(header(), shownTotals().quantity, dbhouse->CurrentOperatorName);
}
