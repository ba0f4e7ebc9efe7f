// Sales list and sales detail query: the queries of the stored sales-out headers and lines.
//
// Plain functions over the database module (dbhouse); the list windows call them with the
// filters on screen. A typed search text is a like pattern between "%" signs, so that "%"
// and "_" typed by the operator act as wildcards (an empty one keeps the rows whose searched
// columns are not both NULL, as the pattern "%%" does); the period reads the whole last day, also
// for a document stored with a time of day (common/period.h). A period text that is not a
// date throws ConvertError after the query was closed.
#pragma once
#include <QString>

class TDataSet;

namespace SalesList {

// The sales list: headers whose customer code or name contains the text, in the period,
// by number.
struct Filter {
    QString customer;   // Edit1 客户编号或名称
    QString from, to;   // Edit2, Edit3; empty: that side open
};
void openHeaders(TDataSet *headers, const Filter &f);
// The stored lines of one document in the order they were stored ("" gives none).
void openLines(TDataSet *lines, const QString &djh);
// True when a header of the number is stored now (another workstation may have deleted
// the document since the list was queried).
bool isStored(const QString &djh);

// The sales detail query: every stored line whose product name or size contains the
// product text, whose customer name contains the customer text (no condition when it is
// empty), in the period, by number.
struct DetailFilter {
    QString product;    // Edit1 产品名称或型号
    QString customer;   // Edit4 客户名称
    QString from, to;   // Edit2, Edit3
};
void openDetail(TDataSet *q, const DetailFilter &f);

} // namespace SalesList
