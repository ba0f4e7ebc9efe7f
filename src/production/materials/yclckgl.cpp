/*
 * Sets up the issue list window by describing it in a TMaterialListSetup, which the shared list
 * window base works from. Opening and deleting go straight to MaterialIssue, and the editor is the
 * issue dialog.
 */
#include "production/materials/yclckgl.h"

#include "production/materials/xzyclck.h"

TFormyclckgl *Formyclckgl = nullptr;

namespace {
TMaterialListSetup setup()
{
    TMaterialListSetup s;
    s.objectName = QStringLiteral("Formyclckgl");
    s.caption = QStringLiteral("原材料领用管理");
    s.partyLabel = QStringLiteral("领用人");
    // The keys are columns of s_yclckb, as the list selects that table whole.
    s.columns = {{"djh", "领料单号", 120, "合计："}, {"drq", "日期", 90}, {"syr", "领用人", 90}, {"yclbh", "原材料编号", 80},
                 {"yclmc", "原材料名称", 130}, {"yclgg", "原材料规格", 90}, {"dw", "单位", 50},
                 {"sl", "领用数量", 80, TFooterKind::Sum}, {"bzsm", "备注", 140}, {"czy", "操作员", 70}};
    s.open = MaterialIssue::openList;
    // A factory, so that a new dialog is built per call.
    s.editor = [](QWidget *owner) -> TSingleRowDialog * { return new TFormxzyclck(owner); };
    s.remove = MaterialIssue::remove;
    return s;
}
} // namespace

TFormyclckgl::TFormyclckgl(QWidget *parent) : TWindowVariable(setup(), parent) {}
