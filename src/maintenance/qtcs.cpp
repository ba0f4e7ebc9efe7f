/*
 * Builds a window whose fields mirror text values held in the shared GlobalSettings, plus a
 * warehouse list read from the shared dataset dbhouse->qck. The constructor creates the groups,
 * hidden ones included, and ends by calling FormShow, which fills them. After that a settings
 * handler passes its keys and texts to store, which sets them in memory and then writes the file,
 * while warehouse changes go through Warehouses and reload the list. Both paths run inside
 * guarded, and a success message depends on its returning true.
 */
#include "qtcs.h"
#include "common/textlimits.h"

#include "data/Global.h"
#include "data/dbware.h"
#include "common/warehouses.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
QString setting(const char *key) { return GlobalSettings->value(QLatin1String(key)); }

// Stores the values and writes the settings file; a file that cannot be written ends the action.
void store(std::initializer_list<std::pair<const char *, QString>> values)
{
    // The values are set first and saved once after the loop, so fields that belong together, such
    // as the three header lines, go out in one write.
    for (const auto &v : values)
        GlobalSettings->setValue(QLatin1String(v.first), v.second);
    GlobalSettings->SaveSettings();
}
} // namespace

// The order matters at the end: FormShow uses the fields, check boxes and grid through their
// pointers, so it can run only after they have been created.
TFormqtcs::TFormqtcs(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formqtcs"));
    setWindowTitle(QStringLiteral("其它参数"));
    // The window deletes itself when closed, so it has to be created with new, and a pointer to it
    // must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);

    // A field starts as a child of the window. Adding it to a group's form layout moves it into
    // that group, which is why hiding the group is enough to hide its fields.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        TextLimits::limit(e);
        return e;
    };
    auto button = [this](const char *name, const QString &text, void (TFormqtcs::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    // Visibility is set explicitly, because a child hidden this way stays hidden when its parent
    // window is shown.
    auto group = [this](const char *name, const QString &title, bool visible) {
        auto *g = new QGroupBox(title, this);
        g->setObjectName(QLatin1String(name));
        g->setVisible(visible);
        return g;
    };

    // The report header: the one group the operator sees.
    auto *header = group("GroupBox1", QStringLiteral("报表抬头设置"), true);
    Edit5 = edit("Edit5");
    Edit6 = edit("Edit6");
    Edit7 = edit("Edit7");
    for (QLineEdit *e : {Edit5, Edit6, Edit7})
        e->setMinimumWidth(320);
    rbdy = new QCheckBox(QStringLiteral("启用点保存打印功能"), this);
    rbdy->setObjectName(QStringLiteral("rbdy"));
    // The clicked signal comes from the operator's click and not from setChecked, so loading the
    // stored state does not trigger the slot by itself.
    connect(rbdy, &QCheckBox::clicked, this, &TFormqtcs::cbdyClick);
    auto *headerForm = new QFormLayout(header);
    headerForm->addRow(QStringLiteral("公司名称"), Edit5);
    headerForm->addRow(QStringLiteral("公司地址"), Edit6);
    headerForm->addRow(QStringLiteral("公司电话"), Edit7);
    auto *headerButtons = new QHBoxLayout;
    headerButtons->addWidget(button("BitBtn5", QStringLiteral("保存"), &TFormqtcs::BitBtn5Click));
    headerButtons->addWidget(button("BitBtn6", QStringLiteral("返回"), &TFormqtcs::BitBtn6Click));
    headerButtons->addStretch();
    headerForm->addRow(headerButtons);
    headerForm->addRow(rbdy);

    // Hidden: points per amount spent.
    auto *points = group("GroupBox2", QStringLiteral("客户自已来消费"), false);
    auto *pointsOthers = group("GroupBox3", QStringLiteral("别人介绍消费"), false);
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    // The validator lets digits and dots through, for example 12.5. Empty text and 0 also match
    // the pattern, so BitBtn1Click tests for those two before saving.
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    auto *pointsForm = new QFormLayout(points);
    pointsForm->addRow(QStringLiteral("消费"), Edit1);
    pointsForm->addRow(new QLabel(QStringLiteral("元积1分"), this));
    auto *othersForm = new QFormLayout(pointsOthers);
    othersForm->addRow(QStringLiteral("其中介绍人消费"), Edit2);
    othersForm->addRow(QStringLiteral("其中客户自已消费"), Edit3);
    othersForm->addRow(new QLabel(QStringLiteral("元积1分"), this));
    QPushButton *pointsSave = button("BitBtn1", QStringLiteral("保存"), &TFormqtcs::BitBtn1Click);
    QPushButton *pointsBack = button("BitBtn2", QStringLiteral("返回"), &TFormqtcs::BitBtn6Click);
    // These two buttons go straight into the window's layout and belong to no group, so they need
    // a hide of their own.
    pointsSave->hide();
    pointsBack->hide();

    // Hidden: SMS.
    auto *sms = group("GroupBox4", QStringLiteral("发短信的参数设置"), false);
    cbb2 = new QCheckBox(QStringLiteral("启用发短信功能"), sms);
    cbb2->setObjectName(QStringLiteral("cbb2"));
    connect(cbb2, &QCheckBox::clicked, this, &TFormqtcs::cbb2Click);
    Edit43 = edit("Edit43");
    Edit51 = edit("Edit51");
    auto *smsForm = new QFormLayout(sms);
    smsForm->addRow(cbb2);
    smsForm->addRow(QStringLiteral("串口设置"), Edit43);
    smsForm->addRow(button("BitBtn41", QStringLiteral("保存"), &TFormqtcs::BitBtn41Click));
    smsForm->addRow(QStringLiteral("短信广告："), Edit51);
    smsForm->addRow(button("BitBtn44", QStringLiteral("保存"), &TFormqtcs::BitBtn44Click));

    // Hidden: warehouses.
    auto *warehouses = group("GroupBox5", QStringLiteral("仓库设置"), false);
    Edit4 = edit("Edit4");
    DBGrid1 = new TPlainDBGrid(warehouses);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGridReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("ckmc"), QStringLiteral("仓库名称"), 200);
    // The grid is tied to the dataset before it is opened here; the rows come when FormShow calls
    // loadWarehouses.
    DBGrid1->setDataSet(dbhouse->qck);
    auto *warehouseForm = new QFormLayout(warehouses);
    warehouseForm->addRow(QStringLiteral("仓库名称"), Edit4);
    warehouseForm->addRow(button("BitBtn3", QStringLiteral("保存"), &TFormqtcs::BitBtn3Click));
    warehouseForm->addRow(button("BitBtn4", QStringLiteral("删除"), &TFormqtcs::BitBtn4Click));
    warehouseForm->addRow(DBGrid1);

    // Hidden: dynamic domain name.
    auto *domain = group("GroupBox6", QStringLiteral("花生壳域名设置"), false);
    Edit36 = edit("Edit36");
    auto *domainForm = new QFormLayout(domain);
    domainForm->addRow(QStringLiteral("域名"), Edit36);
    domainForm->addRow(button("BitBtn37", QStringLiteral("保存"), &TFormqtcs::BitBtn37Click));

    auto *layout = new QVBoxLayout(this);
    // Left alignment keeps the header group at its natural width instead of stretching it across
    // the window. The hidden widgets added below take no space in the layout.
    layout->addWidget(header, 0, Qt::AlignLeft);
    for (QWidget *w : std::initializer_list<QWidget *>{points, pointsOthers, pointsSave, pointsBack, sms, warehouses, domain})
        layout->addWidget(w);
    layout->addStretch();

    FormShow();
}

// Overwrites the fields with the stored values, so calling it again drops edits that were not
// saved. It opens the warehouse list as well.
void TFormqtcs::FormShow()
{
    Edit1->setText(setting("strjfz"));
    Edit2->setText(setting("strjfz2"));
    Edit3->setText(setting("strjfz3"));
    // Only the exact text Y ticks this box; N or a missing value leaves it clear. The other box
    // uses 是 and 否 instead, so reading and storing must keep to the same pair for each key.
    cbb2->setChecked(setting("strfdxr") == QLatin1String("Y"));
    Edit43->setText(setting("icom"));
    Edit51->setText(setting("strdxgg"));
    // The database access has a guard of its own, so that a failed warehouse query does not keep
    // the remaining settings from being filled in.
    guarded([this] { loadWarehouses(); });
    Edit36->setText(setting("strfsk"));
    Edit5->setText(setting("s_gsmc"));
    Edit6->setText(setting("s_gsdz"));
    Edit7->setText(setting("s_gsdh"));
    rbdy->setChecked(setting("str_savedy") == QStringLiteral("是"));
    // Ticking the boxes from the program runs their click actions, as a click would.
    if (cbb2->isChecked())
        cbb2Click();
    if (rbdy->isChecked())
        cbdyClick();
}

// Has no guard inside: callers wrap it, which lets a failed reload end the whole add or delete
// action around it.
void TFormqtcs::loadWarehouses()
{
    Warehouses::open(dbhouse->qck);
}

void TFormqtcs::BitBtn5Click()
{
    if (guarded([this] { store({{"s_gsmc", Edit5->text()}, {"s_gsdz", Edit6->text()}, {"s_gsdh", Edit7->text()}}); }))
        Msg::show(QStringLiteral("保存成功！"));
}

void TFormqtcs::BitBtn6Click() { close(); }

// The box has already changed when clicked arrives, so isChecked gives the new state. No success
// message is shown for this immediate save.
void TFormqtcs::cbdyClick()
{
    guarded([this] { store({{"str_savedy", rbdy->isChecked() ? QStringLiteral("是") : QStringLiteral("否")}}); });
}

void TFormqtcs::BitBtn1Click()
{
    // The three fields are checked before anything is stored. With 10, empty text and 5, the
    // second field stops the action and the 10 is not stored either.
    for (QLineEdit *e : {Edit1, Edit2, Edit3}) {
        if (e->text().isEmpty())
            return Msg::show(QStringLiteral("不能为空！"));
        if (e->text() == QLatin1String("0"))
            return Msg::show(QStringLiteral("不能为0！"));
    }
    if (guarded([this] { store({{"strjfz", Edit1->text()}, {"strjfz2", Edit2->text()}, {"strjfz3", Edit3->text()}}); }))
        Msg::show(QStringLiteral("设置成功"));
}

void TFormqtcs::cbb2Click()
{
    guarded([this] { store({{"strfdxr", cbb2->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")}}); });
}

void TFormqtcs::BitBtn41Click()
{
    if (Edit43->text().isEmpty())
        return Msg::show(QStringLiteral("串口不能为空！"));
    if (guarded([this] { store({{"icom", Edit43->text()}}); }))
        Msg::show(QStringLiteral("设置成功！"));
}

void TFormqtcs::BitBtn44Click()
{
    if (guarded([this] { store({{"strdxgg", Edit51->text()}}); }))
        Msg::show(QStringLiteral("设置成功！"));
}

void TFormqtcs::BitBtn3Click()
{
    if (Edit4->text().isEmpty())
        return Msg::show(QStringLiteral("仓库名称不能为空！"));
    // The name is cleared only after the add has succeeded, so a refused name stays in the field
    // for correction. The reload comes last to show the new row.
    guarded([this] {
        Warehouses::add(Edit4->text());
        Edit4->clear();
        loadWarehouses();
    });
}

void TFormqtcs::BitBtn4Click()
{
    TDataSet *list = dbhouse->qck;
    // Without an open list and a row there is nothing to identify, so the action ends before the
    // question is asked.
    if (!list->active() || list->isEmpty())
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    guarded([this, list] {
        // The row to delete is the dataset's current one, identified by its iid and not by its
        // name. The list is then read again.
        Warehouses::remove(list->fieldByName(QStringLiteral("iid")).asInteger());
        loadWarehouses();
    });
}

void TFormqtcs::BitBtn37Click()
{
    if (guarded([this] { store({{"strfsk", Edit36->text()}}); }))
        Msg::show(QStringLiteral("保存成功！"));
}

void TFormqtcs::closeEvent(QCloseEvent *e)
{
    // The dataset belongs to dbhouse and outlives this window, so it is closed here by hand.
    // Accepting the event lets the close, and with it the deletion of the window, go ahead.
    dbhouse->qck->close();
    e->accept();
}
