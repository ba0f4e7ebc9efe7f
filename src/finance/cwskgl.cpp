/*
 * Describes the customer statement window as data: setup() fills in captions, grid columns and the
 * functions that search for a customer, and the constructor hands the result to the base window.
 */
#include "finance/cwskgl.h"

#include "data/dbware.h"
#include "finance/partykinds.h"
#include "masterdata/picklists/dckh.h"
#include "masterdata/picklists/picklists.h"

TFormcwskgl *Formcwskgl = nullptr;

TStatementWindowSetup TFormcwskgl::setup()
{
    const PartyKind &k = PartyKind::customers();
    TStatementWindowSetup s;
    // Only the address is kept, so the PartyKind must outlive the setup.
    s.kind = &k;
    s.objectName = QStringLiteral("Formcwskgl");
    s.singlePage = QStringLiteral("单个客户应收款对账管理");
    s.batchPage = QStringLiteral("批量财务应收款账期对账管理");
    s.batchBox = QStringLiteral("查询应收款账期条件");
    s.codeLabel = QStringLiteral("客户编号");
    s.nameLabel = QStringLiteral("客户名称");
    s.pickHint = QStringLiteral("(请先选择好客户)");
    // The rule in numbers: a previous balance of 100, sales of 50 and receipts of 30 leave 120
    // owed.
    s.balanceHint = QStringLiteral("提示：最后一行总的\"余额(欠款)\"=上期余额(欠款)“加”最后一行总的销售金额“减”最后一行总的收款金额");
    const QList<TListColumn> items{{"spmc", QStringLiteral("产品名称"), 200}};
    s.statementColumns = StatementLineColumns("khbh", s.codeLabel, s.nameLabel, items, k.debitTitle, k.movementTitle);
    s.detailColumns = StatementLineColumns("khbhxs", s.codeLabel, s.nameLabel, items, k.debitTitle, k.movementTitle);
    s.summaryColumns = StatementSummaryColumns({s.codeLabel, s.nameLabel, QStringLiteral("本账期销售应收金额"),
                                                QStringLiteral("本账期收款"), QStringLiteral("本账期余款")});
    s.sortAllGrids = false;
    // dbhouse is read when the function is called, not while the setup is built.
    s.pickQuery = [] { return dbhouse->qdckh; };
    s.fillPick = [](TDataSet *q, const QString &text) { PickList::fillCustomers(q, text, true); };
    s.makePick = [](QWidget *owner) -> TPickList * { return new TFormdckh(owner); };
    s.pickCode = QStringLiteral("khbh");
    s.pickName = QStringLiteral("khmc");
    s.focusStartWhenNotFound = true;
    return s;
}

// setup() is static because it runs as an argument of the base constructor, before this object
// exists.
TFormcwskgl::TFormcwskgl(QWidget *parent) : TWindowVariable(setup(), parent) {}
