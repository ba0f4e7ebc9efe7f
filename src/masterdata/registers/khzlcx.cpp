#include "khzlcx.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "masterdata/registers/xzkhzl.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFormkhzlcx::TFormkhzlcx(QWidget *parent) : TListWindow(parent)
{
    setCaption(QStringLiteral("客户资料查询"));
    Edit1 = addSearchBox("Edit1", QStringLiteral("客户姓名"));
    Edit2 = addSearchBox("Edit2", QStringLiteral("联系电话"));
    const TRecordDialog customer{RecordDialogOf<TFormxzkhzl>(),
                                 {},
                                 {{"Edit2", "khbh"}, {"Edit1", "khmc"}, {"Edit3", "lxr"}, {"Edit4", "lxdh"}, {"Edit5", "khdz"},
                                  {"Memo1", "bzsm"}},
                                 true,
                                 [](TRegisterDialog &d) { static_cast<TFormxzkhzl &>(d).spbit2->hide(); }};
    addRecordButtons({[this, customer] { addRecord(customer); }, [this, customer] { changeRecord(customer); }, {}});
    addHint();
    setupGrid("dbgrid3", dbhouse->qkhzlcx,
              {{"khbh", QStringLiteral("客户编号"), 123},
               {"khmc", QStringLiteral("客户名称"), 176},
               {"lxr", QStringLiteral("联系人"), 100},
               {"lxdh", QStringLiteral("联系电话"), 100},
               {"khdz", QStringLiteral("客户地址"), 225},
               {"bzsm", QStringLiteral("备注"), 145}});
    addRecordCountBar();
}

void TFormkhzlcx::requery()
{
    Registers::openCustomerList(dataSet(), Edit1->text(), Edit2->text());
    // Must follow the opening, as the count belongs to the new result.
    showRecordCount();
}
