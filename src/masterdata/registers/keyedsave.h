// What the register dialogs that save by key (customers, suppliers, drivers) share around the save.
#pragma once
#include "masterdata/stores/registers.h"

#include <functional>

class TDataSet;
class TRegisterDialog;

namespace KeyedSave {
// The rules of a dialog filled from the row editingIid (0: a new row): before another
// row is overwritten the operator is asked the question (Yes goes on). A new row whose
// code the dialog drew (drawn) is never asked about: it is stored under a free code.
Registers::Rules askBeforeOverwrite(int editingIid, const QString &question, DrawnCode *drawn = nullptr);

// After the save: nothing more when it was cancelled; the message when the key belongs
// to the other kind; otherwise the list reopened with its statement, and then "修改成功！"
// and the dialog closed (6) after an update, or the reset, afterReset and "保存成功！"
// after an insert. True when a row was written.
bool finish(TRegisterDialog *dialog, Registers::Result result, TDataSet *list,
            const QString &otherKindMessage = QString(), const std::function<void()> &afterReset = {});
} // namespace KeyedSave
