/*
 * Shows summed freight, so setup() has no date or item column; it pairs four columns with
 * Freight::openStatistics for the base class.
 */
#include "finance/sjyftj.h"

TFormsjyftj *Formsjyftj = nullptr;

namespace {
TFreightQuerySetup setup()
{
    return {QStringLiteral("Formsjyftj"), QStringLiteral("司机运费统计"),
            {{"cphm", "车牌号", 120, "合计："}, {"sjxm", "司机姓名", 120}, {"lx", "类别", 100},
             {"ysje", "运费金额", 120, TFooterKind::Sum}},
            {QStringLiteral("司机运费统计表"), QStringLiteral("s")}, Freight::openStatistics};
}
} // namespace

TFormsjyftj::TFormsjyftj(QWidget *parent) : TWindowVariable(setup(), parent) {}
