#include "keyedsave.h"

#include "common/registerdialog.h"
#include "platform/dataset.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QPushButton>

namespace KeyedSave {

Registers::Rules askBeforeOverwrite(int editingIid, const QString &question, DrawnCode *drawn)
{
    Registers::Rules rules;
    rules.editingIid = editingIid;
    rules.drawn = editingIid == 0 ? drawn : nullptr;
    rules.confirmOverwrite = [question] { return Msg::ask(question); };
    return rules;
}

bool finish(TRegisterDialog *dialog, Registers::Result result, TDataSet *list, const QString &otherKindMessage,
            const std::function<void()> &afterReset)
{
    if (result == Registers::Result::OtherKind) {
        Msg::show(otherKindMessage);
        return false;
    }
    if (result != Registers::Result::Updated && result != Registers::Result::Inserted)
        return false;
    if (!list->sql().isEmpty())
        Registers::reopen(list);
    if (result == Registers::Result::Updated) {
        Msg::show(QStringLiteral("修改成功！"));
        dialog->done(mrYes);
        return true;
    }
    dialog->ini->click();
    if (afterReset)
        afterReset();
    Msg::show(QStringLiteral("保存成功！"));
    return true;
}

} // namespace KeyedSave
