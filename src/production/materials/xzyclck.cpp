#include "production/materials/xzyclck.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"
#include "masterdata/picklists/picklists.h"
#include "platform/dataset.h"
#include "platform/numformat.h"
#include "production/materials/materialresult.h"

#include <QLineEdit>
#include <QPushButton>

TFormxzyclck *Formxzyclck = nullptr;

namespace {
TSingleRowSetup setup()
{
    TSingleRowSetup s;
    s.objectName = QStringLiteral("Formxzyclck");
    s.caption = QStringLiteral("原材料领用出库");
    s.templateFile = QStringLiteral("report\\sttz_yclck.rmf");
    s.printTable = QStringLiteral("s_yclrkbdy");
    s.printDataSet = dbhouse->qkdstycl;
    s.list = dbhouse->qsty;
    s.printBeforeListRefresh = true;
    s.takenMessage = QStringLiteral("领用单号%1已被其他领用单使用，本单已改用新单号%2保存！");
    return s;
}

MaterialIssue::Fields fieldsOf(const TFormxzyclck *w)
{
    MaterialIssue::Fields f;
    f.drq = w->Edit1->text();
    f.djh = w->Edit2->text();
    f.syr = w->Edit3->text();
    f.yclmc = w->Edit6->text();
    f.yclgg = w->Edit7->text();
    f.yclbh = w->Edit8->text();
    f.dw = w->Edit9->text();
    f.sl = w->Edit17->text();
    f.bzsm = w->Edit16->text();
    return f;
}
} // namespace

TFormxzyclck::TFormxzyclck(QWidget *owner) : TWindowVariable(setup(), owner)
{
    Edit1 = addField(0, 0, QStringLiteral("Edit1"), QStringLiteral("日期"), 110);
    Edit2 = addField(0, 2, QStringLiteral("Edit2"), QStringLiteral("领用单号"), 160);
    setDateAndNumber(Edit1, Edit2);
    Edit3 = addField(1, 0, QStringLiteral("Edit3"), QStringLiteral("领用人"), 200);
    Edit6 = addField(2, 0, QStringLiteral("Edit6"), QStringLiteral("原材料名称"), 200);
    Edit8 = addField(2, 2, QStringLiteral("Edit8"), QStringLiteral("原材料编号"), 160);
    markReadOnly(Edit8);
    Edit7 = addField(3, 0, QStringLiteral("Edit7"), QStringLiteral("原材料规格"), 200);
    markReadOnly(Edit7);
    Edit9 = addField(3, 2, QStringLiteral("Edit9"), QStringLiteral("单位"), 160);
    markReadOnly(Edit9);
    Edit17 = addNumberField(4, 0, QStringLiteral("Edit17"), QStringLiteral("使用数量"), 200);
    Edit16 = addField(5, 0, QStringLiteral("Edit16"), QStringLiteral("备注说明"), 0, 3);

    BitBtn6 = addDateButton(Edit1, QStringLiteral("BitBtn6"), Edit3);
    BitBtn7 = addFieldButton(Edit3, QStringLiteral("BitBtn7"), [this] { pickReceiver(); });
    BitBtn8 = addFieldButton(Edit6, QStringLiteral("BitBtn8"), [this] { pickMaterial(); });
    addStandardButtons();
    setMinimumWidth(640);
}

QString TFormxzyclck::nextNumber() { return NextMaterialIssueNo(); }

void TFormxzyclck::pickReceiver()
{
    if (auto row = PickList::pickEmployee(this, Edit3->text()))
        Edit3->setText(row->value(QStringLiteral("ygxm")));
}

void TFormxzyclck::pickMaterial()
{
    PickMaterialInto(this, {Edit6, Edit7, Edit8, Edit9}, true, Edit17);
}

QList<TRequiredField> TFormxzyclck::required(bool) const
{
    return {{Edit1, QStringLiteral("日期不能为空！"), Edit1},
            {Edit3, QStringLiteral("领用人不能为空！"), Edit3},
            {Edit8, QStringLiteral("原材料编号或名称不能为空！"), Edit6}};
}

TSingleRowResult TFormxzyclck::store(bool holdsLoaded)
{
    MaterialIssue::Issue i = MaterialIssue::convert(fieldsOf(this));
    i.iid = loadedIdentity();
    return MaterialSaveResult(MaterialIssue::save(i, holdsLoaded, dbhouse->CurrentOperatorName), i.yclbh, Edit6);
}

TRowFields TFormxzyclck::printRow()
{
    return MaterialIssue::printRow(MaterialIssue::convert(fieldsOf(this)), dbhouse->CurrentOperatorName)
           + companyFields();
}

void TFormxzyclck::fillFrom(TDataSet *q)
{
    auto text = [q](const char *f) { return q->fieldByName(QLatin1String(f)).asString(); };
    Edit1->setText(text("drq").left(10));
    Edit2->setText(text("djh"));
    Edit3->setText(text("syr"));
    Edit6->setText(text("yclmc"));
    Edit7->setText(text("yclgg"));
    Edit8->setText(text("yclbh"));
    Edit9->setText(text("dw"));
    Edit17->setText(FormatGeneral(q->fieldByName(QStringLiteral("sl")).asFloat()));
    Edit16->setText(text("bzsm"));
}
