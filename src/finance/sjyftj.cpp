#include "finance/sjyftj.h"

#include <QCloseEvent>

TFormsjyftj *Formsjyftj = nullptr;

TFormsjyftj::TFormsjyftj(QWidget *parent)
    : TFreightQuery({QStringLiteral("司机运费统计"),
                     {{"cphm", "车牌号", 120, "合计："}, {"sjxm", "司机姓名", 120}, {"lx", "类别", 100},
                      {"ysje", "运费金额", 120, TFooterKind::Sum}},
                     QStringLiteral("司机运费统计表"), QStringLiteral("s"), Freight::openStatistics},
                    parent)
{
    setObjectName(QStringLiteral("Formsjyftj"));
    Formsjyftj = this;
}

TFormsjyftj::~TFormsjyftj()
{
    if (Formsjyftj == this)
        Formsjyftj = nullptr;
}

void TFormsjyftj::closeEvent(QCloseEvent *e)
{
    TFreightQuery::closeEvent(e);
    if (e->isAccepted() && Formsjyftj == this)
        Formsjyftj = nullptr;
}
