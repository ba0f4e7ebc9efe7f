#include "sfxmgl.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "masterdata/registers/xzsfxm.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

TFormsfxmgl::TFormsfxmgl(QWidget *parent) : TListWindow(parent)
{
    setCaption(QStringLiteral("日常其它收支费用项目设置"));
    Edit1 = addSearchBox("Edit1", QStringLiteral("费用项目名称"));
    BitBtn1 = addButton("BitBtn1", QStringLiteral("查询"), [this] { requery(); });
    BitBtn2 = addButton("BitBtn2", QStringLiteral("新增"), [this] { addRecord({RecordDialogOf<TFormxzsfxm>()}); });
    BitBtn3 = addButton("BitBtn3", QStringLiteral("删除"), [this] { remove(); });
    BitBtn4 = addButton("BitBtn4", QStringLiteral("导出Excel"), [this] { exportToXls(); });
    BitBtn5 = addButton("BitBtn5", QStringLiteral("返回"), [this] { closeWindow(); });
    setupGrid("dbgrid1", dbhouse->qty, {{"xmmc", QStringLiteral("收费项目名称"), 513}});
}

void TFormsfxmgl::formShow()
{
    // Cleared before the query, because requery() reads the box; each showing starts with an empty
    // search text.
    Edit1->clear();
    guarded([this] { requery(); });
}

void TFormsfxmgl::requery() { Registers::openFeeNames(dataSet(), Edit1->text()); }

void TFormsfxmgl::remove()
{
    if (!confirmDelete(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    Registers::deleteFeeName(currentIid());
    // Runs the search again with the present text of the box, which may differ from the last
    // search.
    requery();
}
