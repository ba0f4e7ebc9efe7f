// Party kinds of the money side: customers, suppliers and drivers, one description each.
//
// A statement sets a party's debits (sales-out documents, raw-material purchases, freight
// rows) against the money movements recorded with the party in dd_hkb. The builders, the
// journals and the statement windows are configured with one of these descriptions
// instead of being written three times:
//
//     const PartyKind &kind = PartyKind::of(PartyKindId::Supplier);
//     Statement::BuildPartyStatement(kind, input, context);
//
// Table and column names here are the program's own constants; no typed text ever becomes
// part of an SQL statement.
#pragma once
#include <QString>

enum class PartyKindId { Customer, Supplier, Driver };

struct PartyKind {
    PartyKindId id;

    // ---- the register: who the parties are
    QString registerTable;     // s_khmcb, or w_gysmcb for suppliers and drivers
    QString codeColumn;        // khbh / gysbh (for a driver the vehicle plate)
    QString nameColumn;        // khmc / gysmc
    // Condition on the register's kind column lx that selects the parties ("" for every
    // row): suppliers lx= :lx, drivers lx<> :lx, both with registerKind. A row whose lx is
    // null is neither a supplier nor a driver.
    QString registerCondition;
    QString registerKind;      // "供货商" for suppliers and drivers
    // Order of the party list: by code, and customers then by name.
    bool listByName;
    // Column of the register row that gives a driver's category (the summary row's lx);
    // empty for customers and suppliers, which write no category.
    QString categoryColumn;

    // ---- the debit documents
    QString debitTable;        // s_yhpckhzb / s_yclrkb / s_sjgzb
    QString debitPartyColumn;  // khbh / gysbh / cphm
    QString debitAmountColumn; // ysje / je / ysje
    // Item text of a document row: a column of the document, or (customers) the distinct
    // names of the document's lines, each followed by ";".
    QString itemColumn;        // "" / yclmc / yclmc
    QString itemLinesTable;    // s_yhpckmxb for customers, else ""
    QString itemLinesColumn;   // yhpmc for customers, else ""
    // Size, unit, quantity and price of a document row: a column of the
    // document, or empty for a fixed text (ggText) and 0.
    QString ggColumn;        // "" / yclgg / ""
    QString ggText;          // single statement: "" / "" / "运费(或吊装费)"
    QString batchGgText;     // batch statements: "" / "" / "运费款项(或吊装费)"
    QString unitColumn;        // "" / dw / dw
    QString quantityColumn;    // "" / sl / ""
    QString priceColumn;       // "" / dj / ""
    bool batchKeepsRemarks;    // the batch writes the document's remarks (not for drivers)

    // ---- the money movements (dd_hkb rows of the party's code with bz = movementKind)
    QString movementKind;      // "应收款" / "应付款" / "应付款"
    QString paymentLabel;      // spmc of a payment row
    QString lateLabel;         // spmc of a late payment row: the payment label and a full stop
    QString lateNote;          // appended to the summary of a late payment row in parentheses
    // The party's own movements among the rows of movementKind, as its journal selects
    // them: "" (customers: every receipt), " and sjlx= :sjlx " (suppliers) or
    // " and sjlx<> :sjlx " (drivers), both with the empty text; a payment whose sjlx is
    // null belongs to neither.
    QString movementCategoryCondition;
    // The movement stores the driver category sjlx (payments: the empty text for a
    // supplier); receipts leave it null.
    bool movementWritesCategory = false;

    // ---- texts of the statement windows
    QString emptyCodeMessage;  // the code field is empty
    QString windowCaption;
    QString debitTitle;        // grid title of je
    QString movementTitle;     // grid title of yfkje
    QString reportTemplate;    // the statement's print template

    bool hasCategory() const { return !categoryColumn.isEmpty(); }

    static const PartyKind &of(PartyKindId id);
    static const PartyKind &customers();
    static const PartyKind &suppliers();
    static const PartyKind &drivers();
};
