/*
 * Configures a freight window by data alone: setup() supplies the captions, the columns with a
 * summed ysje footer, the print settings and Freight::openDetail as query.
 */
#include "finance/sjyfcx.h"

TFormsjyfcx *Formsjyfcx = nullptr;

namespace {
TFreightQuerySetup setup()
{
    return {QStringLiteral("Formsjyfcx"), QStringLiteral("司机运费明细查询"),
            {{"drq", "日期", 100, "合计："}, {"cphm", "车牌号", 110}, {"sjxm", "司机姓名", 100}, {"lx", "类别", 90},
             {"yclmc", "名称", 260}, {"ysje", "运费金额", 100, TFooterKind::Sum}},
            {QStringLiteral("司机运费明细报表"), QStringLiteral("h")}, Freight::openDetail};
}
} // namespace

TFormsjyfcx::TFormsjyfcx(QWidget *parent) : TWindowVariable(setup(), parent) {}
