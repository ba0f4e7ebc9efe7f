/*
 * Describes the driver statement window as data: setup() fills in captions, grid columns and the
 * functions that search for a driver, and the constructor hands the result to the base window.
 */
#include "finance/cwzcdzgl_sj.h"

#include "data/dbware.h"
#include "finance/partykinds.h"
#include "masterdata/picklists/dcpjgys_sj.h"
#include "masterdata/picklists/picklists.h"

TFormcwzcdzgl_sj *Formcwzcdzgl_sj = nullptr;

TStatementWindowSetup TFormcwzcdzgl_sj::setup()
{
    const PartyKind &k = PartyKind::drivers();
    TStatementWindowSetup s;
    s.kind = &k;
    s.objectName = QStringLiteral("Formcwzcdzgl_sj");
    s.singlePage = QStringLiteral("单个司机应付款对账管理");
    s.batchPage = QStringLiteral("批量财务应付款账期对账管理");
    s.batchBox = QStringLiteral("查询应付款账期条件");
    s.codeLabel = QStringLiteral("司机编号");
    s.nameLabel = QStringLiteral("司机名称");
    s.pickHint = QStringLiteral("(请先选择好司机)");
    s.balanceHint = QStringLiteral("提示：最后一行总的\"余额(欠款)\"=上期余额(欠款)“加”最后一行总的购货金额“减”最后一行总的已付款金额");
    const QList<TListColumn> items{{"spmc", QStringLiteral("材料名称"), 130}, {"xhgg", QStringLiteral("规格型号"), 130}};
    // The grids head their party columns with plate and driver name, not with codeLabel and
    // nameLabel.
    const QString plate = QStringLiteral("车号"), driver = QStringLiteral("司机姓名");
    s.statementColumns = StatementLineColumns("khbh", plate, driver, items, k.debitTitle, k.movementTitle);
    // The detail grid gives its own freight title where the statement grid takes debitTitle from
    // the PartyKind.
    s.detailColumns = StatementLineColumns("khbhxs", plate, driver, items, QStringLiteral("司机运费(或费用)"), k.movementTitle);
    s.summaryColumns = StatementSummaryColumns({plate, driver, QStringLiteral("司机运费(或费用)"), QStringLiteral("本账期付款"),
                                                QStringLiteral("余款"), true});
    // The supplier statement window names the same shared query, so neither window can count on
    // rows it left there earlier.
    s.pickQuery = [] { return dbhouse->qty; };
    s.fillPick = [](TDataSet *q, const QString &text) { PickList::fillPaymentDrivers(q, text, true); };
    s.makePick = [](QWidget *owner) -> TPickList * { return new TFormdcpjgys_sj(owner); };
    s.pickCode = QStringLiteral("gysbh");
    s.pickName = QStringLiteral("gysmc");
    return s;
}

TFormcwzcdzgl_sj::TFormcwzcdzgl_sj(QWidget *parent) : TWindowVariable(setup(), parent) {}
