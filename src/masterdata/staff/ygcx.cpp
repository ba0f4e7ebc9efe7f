#include "masterdata/staff/ygcx.h"

#include "common/gridexport.h"
#include "data/dbware.h"
#include "masterdata/import/drygxx.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "masterdata/staff/xgyg.h"
#include "masterdata/staff/xzyg.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "widgets/statusbar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

TFormygcx::TFormygcx(QWidget *parent) : TListWindow(parent) {
    setObjectName(QStringLiteral("Formygcx"));
    setCaption(QStringLiteral("员工信息查询"));
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("员工姓名或拼音助记符"));
    Edit2 = addSearchBox(QStringLiteral("Edit2"), QStringLiteral("联系方式"));
    // The employees' export writes the spreadsheet program's sheet (no hidden-column gaps,
    // no message) and opens the workbook, as the other lists' export does not.
    addRecordButtons({[this] { addRecord(dialog()); }, [this] { changeRecord(dialog()); }, [this] { remove(); }, [this] {
                          if (hasRows())
                              ExportGridToExcelApp(grid());
                      }});
    addButton(QStringLiteral("spSkinButton5"), QStringLiteral("导入员工"), [this] { import(); });
    ini->setObjectName(QStringLiteral("BitBtn1"));   // the hidden button that runs the search
    setupGrid(QStringLiteral("DBGrid1"), dbhouse->qygcx,
              {{"ygbh", "员工编号", 100}, {"ygxm", "员工姓名", 144}, {"lxdh", "联系电话", 100}, {"zw", "职务", 100},
               {"jbgz", "基本工资", 100}, {"rzdrq", "入职日期", 99}, {"bzsm", "备注说明", 100}, {"pyzjh", "助记符", 100}});
    // A plain grid: no serial numbers, no sorting by title.
    grid()->setShowSerialNo(false);
    grid()->setSortingEnabledByTitle(false);
    grid()->installEventFilter(this);
    grid()->viewport()->installEventFilter(this);
    addRecordCountBar();
}

// The mouse wheel over the focused grid moves exactly one row per turn.
bool TFormygcx::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Wheel && grid()->hasFocus()) {
        const auto *w = static_cast<QWheelEvent *>(event);
        TDataSet *q = dbhouse->qygcx;
        if (q->active() && !q->isEmpty()) {
            if (w->angleDelta().y() > 0)
                q->prior();
            else
                q->next();
        }
        return true;
    }
    return TListWindow::eventFilter(watched, event);
}

void TFormygcx::requery() {
    HiddenRegisters::openEmployees(dbhouse->qygcx, Edit1->text(), Edit2->text());
    showRecordCount();
}

TRecordDialog TFormygcx::dialog() {
    return {RecordDialogOf<TFormxzyg>(),
            RecordDialogOf<TFormxgyg>(),
            {{"Edit5", "ygbh"}, {"Edit1", "ygxm"}, {"Edit2", "pyzjh"}, {"Edit3", "lxdh"}, {"Edit4", "bzsm"}, {"Edit6", "lxr"},
             {"Edit7", "rzdrq"}, {"Edit8", "jbgz", true}, {"cbzw", "zw"}},
            false,   // the change dialog's reset is not run: the position box offers only the row's position
            {},
            [](TRegisterDialog &d, int iid) {
                HiddenRegisters::updateEmployee(iid, static_cast<TFormxgyg &>(d).input());
                Registers::reopen(dbhouse->qygcx);
            }};
}

void TFormygcx::remove() {
    if (!hasRows()) return;
    if (!Msg::ask(QStringLiteral("您确定要删除选中的记录吗？"))) return;
    HiddenRegisters::deleteEmployee(currentIid());
    Registers::reopen(dbhouse->qygcx);
}

void TFormygcx::import() {
    TFormdrygxx w(this);
    w.exec();
}
