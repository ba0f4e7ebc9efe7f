#include "pjgys.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "masterdata/registers/xzgys.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

TFormpjgys::TFormpjgys(QWidget *parent) : TListWindow(parent)
{
    setCaption(QStringLiteral("供货商管理"));
    Edit1 = addSearchBox("Edit1", QStringLiteral("供货商名称"));
    const TRecordDialog supplier{RecordDialogOf<TFormxzgys>(),
                                 {},
                                 {{"Edit1", "gysbh"}, {"Edit2", "gysmc"}, {"Edit4", "lxdh"}, {"Edit6", "lxr"}, {"Edit3", "addr"},
                                  {"Edit5", "bzsm"}},
                                 true,
                                 [](TRegisterDialog &d) { static_cast<TFormxzgys &>(d).spbit2->hide(); }};
    addRecordButtons({[this, supplier] { addRecord(supplier); }, [this, supplier] { changeRecord(supplier); },
                      [this] { remove(); }});
    addHint();
    setupGrid("dbgrid3", dbhouse->qpjgys,
              {{"gysbh", QStringLiteral("供货商编号"), 110},
               {"gysmc", QStringLiteral("供货商名称"), 171},
               {"lxr", QStringLiteral("联系人"), 110},
               {"lxdh", QStringLiteral("联系电话"), 151},
               {"addr", QStringLiteral("地址"), 182},
               {"bzsm", QStringLiteral("备注"), 180}});
    addRecordCountBar();
}

void TFormpjgys::requery()
{
    Registers::openSupplierList(dataSet(), Edit1->text());
    showRecordCount();
}

void TFormpjgys::remove()
{
    if (!confirmDelete(QStringLiteral("您确定要删除此条记录吗？")))
        return;
    // Deletes by iid through the same call as the drivers window, since both registers hold
    // parties.
    Registers::deleteParty(currentIid());
    Registers::reopen(dataSet());
}
