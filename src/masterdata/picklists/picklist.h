// The pick-list window that every register pick-list shares, and the caller's side of the protocol.
//
// The protocol: the caller fills and opens the member's query (a shared query of the
// database module), then calls PickList::choose() with the member it created owned by
// its window. With no row the caller's message is shown and no pick-list opens. When the
// operator chooses (result 6) the current record of the query comes back as text by
// field name; an empty pick-list never returns a row. The pick-list itself never writes
// into the caller.
//
//     fillCustomerQuery(dbhouse->qdckh, Edit21->text());     // or the caller's own statement
//     TFormdckh pick(this);
//     if (auto row = PickList::choose(&pick, QStringLiteral("没有查询到您需要的记录！"))) {
//         Edit22->setText(row->value("khmc"));
//         Edit21->setText(row->value("khbh"));
//     } else Edit21->setFocus();
//
// The standard callers of the register pick-lists are in masterdata/picklists/picklists.h.
#pragma once
#include "common/listwindow.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class TDataSet;
class TDBGrid;

// What a member declares.
struct TPickListDef {
    QString caption;
    TDataSet *dataSet = nullptr;                 // the shared query the grid shows
    QString searchLabel;
    QString searchNote;                          // a second line under the label (may be empty)
    QList<TListColumn> columns;
    bool serialColumn = false;                   // a first column "序号" with the record number
    QString searchButton, chooseButton, chooseText, cancelButton, cancelText;
    bool focusGrid = true;                       // the grid (or else the search box) has the focus when shown
    bool wheelMovesRow = true;                   // the mouse wheel over the focused grid moves one row
    bool searchOnShow = false;                   // the member searches when shown (products)
    // Columns edited in place; their changes are written to updateTable by iid.
    QStringList editableFields;
    QString updateTable;
    // The member's own search over its query, given the search box's text.
    std::function<void(TDataSet *, const QString &)> search;
};

// Object names and captions of a member's 查询, choose and cancel buttons.
struct TPickListButtons {
    QString search, choose, chooseText, cancel, cancelText;
    // 查询 BitBtn1, 选择 BitBtn2, 取消 BitBtn3 (most members).
    static TPickListButtons choose123();
    // 查询 BitBtn3, 确定 BitBtn1, 取消 BitBtn2 (products, raw materials).
    static TPickListButtons confirm312();
};

// A member's declaration in one call; the remaining fields keep their defaults.
TPickListDef pickListDef(const QString &caption, TDataSet *dataSet, const QString &searchLabel,
                           const QList<TListColumn> &columns, const TPickListButtons &buttons,
                           std::function<void(TDataSet *, const QString &)> search);

class TPickList : public QDialog {
    Q_OBJECT
public:
    TPickList(const TPickListDef &def, QWidget *owner);
    ~TPickList() override;

    QLineEdit *Edit1 = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    QPushButton *searchButton = nullptr, *chooseButton = nullptr, *cancelButton = nullptr;

    TDataSet *dataSet() const { return m_def.dataSet; }
    // True when the query is open and holds rows.
    bool hasRows() const;

    // 查询: the member's own search with the search box's text.
    void searchClick();
    // 选择/确定: closes with 6, but only over a current row; an empty list stays open.
    void chooseClick();

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;            // the frame's close box and Esc: result 2
    bool eventFilter(QObject *o, QEvent *e) override;
    QHBoxLayout *buttonRow() const { return m_buttons; }

private:
    TPickListDef m_def;
    QHBoxLayout *m_buttons = nullptr;
};

namespace PickList {

// The chosen row: every field of the query's current record as text, by lower-case name.
class PickedRow {
public:
    QString value(const QString &field) const { return m_values.value(field.toLower()); }
    bool contains(const QString &field) const { return m_values.contains(field.toLower()); }
    QHash<QString, QString> m_values;
};

// The current record of a query, read as text.
PickedRow currentRow(TDataSet *q);

// Runs the caller's side over a query the caller filled and opened (steps 2 to 5):
// no row: the query is closed, emptyMessage shown in the plain box (when not empty), and
// nothing returned without showing the pick-list; otherwise the pick-list is shown
// modally and the chosen row returned on 6. The query is closed afterwards unless keepOpen.
std::optional<PickedRow> choose(TPickList *pick, const QString &emptyMessage, bool keepOpen = false);

// The same without the caller's query: the pick-list searches on its own (products).
std::optional<PickedRow> chooseSelfFilled(TPickList *pick, bool keepOpen = false);

} // namespace PickList
