// The header fields the document windows show alike: the date in Edit1, the number in
// Edit2, the remark 备注说明 in Edit20 and, for a customer's document, the customer's code
// and name in Edit21 and Edit3. A document's description takes them from here and names
// only what is its own.
#pragma once
#include "documents/description.h"

namespace WindowFields {

// 日期 (drq) in Edit1: a day, or for a document whose date may carry its time of day
// FieldKind::DateTime.
template <class H>
DocumentField<H> date(QString H::*text, FieldKind kind = FieldKind::Date)
{
    return {QStringLiteral("drq"), QStringLiteral("日期"), kind, QStringLiteral("Edit1"), text};
}
// The document's number (djh) in Edit2, under the document's own caption ("生产单号").
template <class H>
DocumentField<H> number(const QString &caption, QString H::*text)
{
    return {QStringLiteral("djh"), caption, FieldKind::Text, QStringLiteral("Edit2"), text};
}
// 备注说明 (bzsm) in Edit20.
template <class H>
DocumentField<H> remark(QString H::*text)
{
    return {QStringLiteral("bzsm"), QStringLiteral("备注说明"), FieldKind::Text, QStringLiteral("Edit20"), text};
}
// 客户编号 (khbh) in Edit21.
template <class H>
DocumentField<H> customerCode(QString H::*text)
{
    return {QStringLiteral("khbh"), QStringLiteral("客户编号"), FieldKind::Text, QStringLiteral("Edit21"), text};
}
// 客户名称 (khmc) in Edit3.
template <class H>
DocumentField<H> customerName(QString H::*text)
{
    return {QStringLiteral("khmc"), QStringLiteral("客户名称"), FieldKind::Text, QStringLiteral("Edit3"), text};
}

} // namespace WindowFields
