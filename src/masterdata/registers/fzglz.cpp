#include "fzglz.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "masterdata/registers/xglb.h"
#include "masterdata/registers/xzbzz.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormfzglz::TFormfzglz(QWidget *parent) : TListWindow(parent)
{
    setCaption(QStringLiteral("结算方式设置管理"));
    const TRecordDialog entry{RecordDialogOf<TFormxzbzz>(), RecordDialogOf<TFormxglb>(),
                              {{"cblb", "bz"}, {"Edit1", "nr"}}, false, {}, [this](TRegisterDialog &d, int iid) {
                                  auto &x = static_cast<TFormxglb &>(d);
                                  Registers::updateLookupEntry(iid, x.cblb->currentText(), x.Edit1->text());
                                  Registers::reopen(dataSet());
                              }};
    addRecordButtons({[this, entry] { addRecord(entry); }, [this, entry] { changeRecord(entry); }, [this] { remove(); }});
    addHint();
    setupGrid("dbgrid1", dbhouse->qsty, {{"bz", QStringLiteral("类别名称"), 306}, {"nr", QStringLiteral("内容"), 192}});
}

void TFormfzglz::requery() { Registers::openLookupLists(dataSet()); }

void TFormfzglz::remove()
{
    if (!confirmDelete(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    Registers::deleteLookupEntry(currentIid());
    requery();
}
