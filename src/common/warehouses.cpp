/*
 * Reads and changes the table jf_ckb: one statement sorted by ckmc serves both the opened data set
 * and the name list, while insert and delete pass their values as bound parameters.
 */
#include "warehouses.h"

#include "data/dbware.h"
#include "platform/query.h"

namespace Warehouses {
namespace {
const QString ListSql = QStringLiteral("select * from jf_ckb order by ckmc ");
}

void open(TDataSet *q) { Query::open(q, ListSql); }

QStringList names() { return Query::column(dbhouse->qcx, ListSql, QStringLiteral("ckmc")); }

void add(const QString &ckmc) { Query::exec(dbhouse->qup, QStringLiteral("insert into jf_ckb(ckmc) values(:ckmc )"), {{"ckmc", ckmc}}); }

void remove(qint64 iid) { Query::exec(dbhouse->qup, QStringLiteral("delete from jf_ckb where iid= :iid "), {{"iid", iid}}); }

} // namespace Warehouses
