/*
 * Describes the supplier statement window as data: setup() fills in captions, grid columns and the
 * functions that search for a supplier, and the constructor hands the result to the base window.
 */
#include "finance/cwzcdzgl.h"

#include "data/dbware.h"
#include "finance/partykinds.h"
#include "masterdata/picklists/dcpjgys.h"
#include "masterdata/picklists/picklists.h"

TFormcwzcdzgl *Formcwzcdzgl = nullptr;

TStatementWindowSetup TFormcwzcdzgl::setup()
{
    const PartyKind &k = PartyKind::suppliers();
    TStatementWindowSetup s;
    s.kind = &k;
    s.objectName = QStringLiteral("Formcwzcdzgl");
    s.singlePage = QStringLiteral("单个供货商应付款对账管理");
    s.batchPage = QStringLiteral("批量财务应付款账期对账管理");
    s.batchBox = QStringLiteral("查询应付款账期条件");
    s.codeLabel = QStringLiteral("供货商编号");
    s.nameLabel = QStringLiteral("供货商名称");
    s.pickHint = QStringLiteral("(请先选择好供货商)");
    s.balanceHint = QStringLiteral("提示：最后一行总的\"余额(欠款)\"=上期余额(欠款)“加”最后一行总的购货金额“减”最后一行总的已付款金额");
    // These item columns go into both line grids below, so a change here shows in the statement
    // and in the detail; the summary grid has no item columns.
    const QList<TListColumn> items{{"spmc", QStringLiteral("材料名称"), 130}, {"xhgg", QStringLiteral("规格型号"), 100},
                                   {"dw", QStringLiteral("单位"), 50}, {"sl", QStringLiteral("数量"), 70},
                                   {"dj", QStringLiteral("单价"), 70}};
    s.statementColumns = StatementLineColumns("khbh", s.codeLabel, s.nameLabel, items, k.debitTitle, k.movementTitle);
    // Differs from the statement columns only in the code field, khbhxs in place of khbh.
    s.detailColumns = StatementLineColumns("khbhxs", s.codeLabel, s.nameLabel, items, k.debitTitle, k.movementTitle);
    s.summaryColumns = StatementSummaryColumns({s.codeLabel, s.nameLabel, QStringLiteral("本账期采购金额"),
                                                QStringLiteral("本账期付款"), QStringLiteral("余款")});
    s.pickQuery = [] { return dbhouse->qty; };
    s.fillPick = [](TDataSet *q, const QString &text) { PickList::fillSuppliers(q, text, true); };
    s.makePick = [](QWidget *owner) -> TPickList * { return new TFormdcpjgys(owner); };
    // The pick rows name the supplier gysbh and gysmc, while the statement columns use khbh, so
    // the two sets of field names must not be mixed.
    s.pickCode = QStringLiteral("gysbh");
    s.pickName = QStringLiteral("gysmc");
    return s;
}

TFormcwzcdzgl::TFormcwzcdzgl(QWidget *parent) : TWindowVariable(setup(), parent) {}
