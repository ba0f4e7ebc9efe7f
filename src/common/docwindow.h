// Document window base: header fields, a line grid over the local line buffer, totals, save, preview, print and design.
//
// The production order, brick receipt and sales-out windows are configurations of this
// base. It lays the window out (header rows on top, the line grid with a column of
// buttons on its right, the status bar sb1 at the bottom), makes the components the
// other windows and the tests address by name, and runs what the three documents share:
//
//  - BitBtn4 (new document: iniClick), BitBtn5 (preview), BitBtn6 (save), BitBtn8 (report
//    design), BitBtn9 ("返回": closes without asking); Escape never closes the window;
//  - the hidden buttons ini, ini2 (resets, public slots the opener calls), btnfh (page
//    keys) and prt (print without preview, clicked by the save when str_savedy is "是");
//  - the totals: the line buffer announces them, showTotals() writes them into sb1;
//  - what the window holds: a new document (its reset drew the number) or a stored one,
//    known by the identity of its header row: loaded for change, or stored by the
//    window's own save. A save of a stored one replaces it only while it is the one held
//    (common/loadeddocument.h): one deleted or changed elsewhere is refused and told;
//  - the save: refusals (checkHeader), the current line posted, the window's store
//    (saveDocument), then the totals of the stored lines, its notice, print after save,
//    and "修改成功！" and closing for a stored document or the next new one (iniClick).
//    A save that fails leaves grid and buffer as they were. Once the store has committed,
//    the window holds the stored document whatever fails afterwards: a step that fails
//    (the blank lines dropped, the buffer reopened, the next new document) is told as a
//    step after the save, and a second click changes the stored document;
//  - the preview: refusals, post, blank lines dropped (no line left: noLinesMessage and a
//    new document, or the window as it is with noLinesKeepsDocument), totals, the print buffers from the window's value map (printMap), the
//    report, and previewBlankLines blank lines after it; the print: print buffers and the
//    print dialog. The save's outcome is a TSaveResult (common/linebuffer.h).
//
// A window declares itself in its constructor:
//
//     TFormxzrkyhp(QWidget *owner) : TDocumentWindow(setup(), owner) {
//         Edit1 = addField(0, 0, "Edit1", "日期", 110);
//         BitBtn12 = addDateButton(Edit1, "BitBtn12", Edit21);
//         …
//         setupLines(bufferSetup(), {{"yhpmc", "产品名称", 187, true}, …},
//                    {{0, TEnterStep::run([this] { pickProduct(); })}, {1, TEnterStep::to(2)}, …});
//     }
//
// and gives what differs by overriding iniClick, ini2Click, loadDocument, checkHeader,
// saveDocument, printMap, documentNo and linesPerPage (and showTotals, completeHeader,
// blankLineNo and pageKeyStem where its document needs it).
#pragma once
#include "common/linebuffer.h"
#include "common/fieldgrid.h"
#include "common/linegrid.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TPanelStatusBar;
class TReport;

// What differs between the document windows besides their fields, lines and store.
struct TDocumentSetup {
    QString objectName;          // "Formxzrkyhp"
    QString caption;             // "产品生产单管理"
    QSize clientSize;            // 1121 × 585
    QString newCaption;          // BitBtn4: "重填入库单"
    QString saveCaption;         // BitBtn6: "保存整张入库单"
    QString templateFile;        // "report\\sdg_yhpr.rmf", beside the program
    // sb1: a caption panel and a value panel of 150 pixels for each caption; the first
    // value panel shows the total quantity, the second the total amount.
    QStringList totalCaptions;   // {"总数量", "总金额"}
    // Shown by the save and the preview when no line is left (then a new document);
    // empty: a document without lines is not refused.
    QString noLinesMessage;
    // The refusal of a document without lines by the save and the preview leaves the
    // window as it is (else: a new document).
    bool noLinesKeepsDocument = false;
    // A title click of the line grid sorts the lines shown (what is typed goes into the
    // line shown; the buffer, and so the save and the print, keep the lines' order).
    bool titleClickSorts = false;
    int blankLines = 50;         // lines of a new document and after a loaded one
    int previewBlankLines = 15;  // appended after a preview
};

class TDocumentWindow : public QDialog {
    Q_OBJECT
public:
    TDocumentWindow(const TDocumentSetup &setup, QWidget *owner = nullptr);
    ~TDocumentWindow() override;

    const TDocumentSetup &documentSetup() const { return m_setup; }
    TLineBuffer *buffer() const { return m_buffer; }

    TPanelStatusBar *sb1 = nullptr;
    TDocumentLineGrid *DBGrid1 = nullptr;
    QPushButton *BitBtn4 = nullptr, *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn8 = nullptr, *BitBtn9 = nullptr;
    QPushButton *ini = nullptr, *ini2 = nullptr, *btnfh = nullptr, *prt = nullptr;

    // The template the window prints; by default the setup's template beside the program.
    QString reportFile;
    // Test hook: called with the prepared report instead of showing the preview.
    static std::function<void(TReport &)> previewHook;

    // The totals as the status bar shows them (what the print of a saved document uses).
    virtual TLineTotals shownTotals() const;

    // Loads a stored document for change: its lines into the buffer, its header into the
    // fields, the blank lines after them; what the list's "修改" asks of the window.
    virtual void loadDocument(const QString &key) = 0;

    // True while the window holds a new document; false while it holds a stored one.
    bool holdsNew() const { return m_holdsNew; }
    // The identity of the stored header row the window holds (0: new, or not known).
    qint64 heldIdentity() const { return m_heldIid; }

public slots:
    virtual void iniClick() = 0;    // a new document
    virtual void ini2Click() = 0;   // the reset before a stored document is loaded
    void BitBtn4Click();            // "重填…": a new document
    void BitBtn5Click();            // preview
    void BitBtn6Click();            // save
    void BitBtn8Click();            // report design
    void btnfhClick();              // page keys
    void prtClick();                // print without preview

protected:
    // ---- what a window gives
    // The refusals shared by save and preview, with their messages and focus moves.
    virtual bool checkHeader() = 0;
    // Runs after the current line is posted, before a save or a preview goes on
    // (a window that completes its amount fields then).
    virtual void completeHeader() {}
    // Stores the document through the window's store and says how it ended; the store
    // drops the blank lines of the buffer once the document is stored.
    virtual TSaveResult saveDocument() = 0;
    // The value map of the print buffers, for the header and totals as they stand.
    virtual TPrintMap printMap() = 0;
    virtual QString documentNo() const = 0;
    // Shows the number the document is held under (after its save).
    virtual void setDocumentNo(const QString &djh) = 0;
    virtual int linesPerPage() const = 0;
    // The number carried by the blank lines appended after a preview; the document number.
    virtual QString blankLineNo() const { return documentNo(); }
    // The stem of the page keys; the document number.
    virtual QString pageKeyStem() const { return documentNo(); }
    // Writes the totals into the value panels of sb1.
    virtual void showTotals(const TLineTotals &totals);

    // ---- building the header: a grid of label and field cells
    // A label at (row, column) and the field in the cell to its right, spanning `span`
    // field cells; width 0: the field stretches.
    QLineEdit *addField(int row, int column, const QString &name, const QString &label, int width = 0, int span = 1);
    QComboBox *addComboField(int row, int column, const QString &name, const QString &label, int width = 0);
    // A ">>>" button at the right end of a field, shown only while the field has the
    // focus when shownWithFocus.
    QPushButton *addFieldButton(QLineEdit *field, const QString &name, bool shownWithFocus);
    // The date button of a field: the date dialog, then the focus to `next`.
    QPushButton *addDateButton(QLineEdit *field, const QString &name, QWidget *next = nullptr);
    // Enter in the field runs the action (a pick).
    void onEnter(QLineEdit *field, std::function<void()> action);
    // The refusals of a date field shared by the documents' checkHeader: an empty field
    // ("日期不能为空！", the focus stays) and a text that is not a date (the date reader's
    // save message, the focus to the field). withTime: a time of day may follow the date.
    static bool dateGiven(QLineEdit *date);
    static bool dateReads(QLineEdit *date, bool withTime = false);
    static void markPickField(QLineEdit *field);       // aqua: typed text searches a register
    static void markReadOnlyField(QLineEdit *field);   // read-only, light grey
    // A hidden button that only code clicks, running the action guarded.
    QPushButton *addHiddenButton(const QString &name, std::function<void()> action);
    // ---- the lines
    void setupLines(const TLineBufferSetup &buffer, const QList<TLineColumn> &columns,
                    const QMap<int, TEnterStep> &walk);
    // Puts picked values into a line (edit state; the line is posted later) and selects a
    // column of it.
    void takeIntoLine(int row, const QList<QPair<QString, QVariant>> &values, int column);
    // ---- the window's own resets
    // Empties the buffer and adds the setup's blank lines for the number (all or nothing),
    // reopens, totals. A window's reset calls it after drawing its number and before it
    // changes a field, so that a reset that fails leaves the document on screen as it was.
    void newBuffer(const QString &djh);
    // Reopens the buffer over what it holds and shows its totals.
    void reopenBuffer();
    // Adds blank lines after what the buffer holds (a loaded document), reopens, totals.
    void appendBlankLinesAndReopen(const QString &djh, int count);
    // What the window holds from now on: a new document (iniClick), or the stored one of
    // the header row's identity (ini2Click with 0, then loadDocument with the identity).
    void holdNewDocument();
    void holdStoredDocument(qint64 iid);

    void keyPressEvent(QKeyEvent *e) override;

    TFieldGrid *m_header = nullptr;

private:
    // Posts the current line and reopens the buffer; a line the table no longer holds
    // is told (LostRowError) and ends the action.
    void postForStoring();
    bool prepareReport(TReport &rep);
    // After a failure: the grid shows again what the buffer holds (at the same line).
    void reopenQuietly(bool sameLine);
    // Fills the print buffers; on a failure the grid is reopened over what the buffer holds.
    void fillPrintBuffers();
    bool holdsLines() const { return m_buffer && m_buffer->holdsLines(); }
    // After the commit: the window holds the stored document (its number and identity).
    void holdSaved(const TSaveResult &r);

    TDocumentSetup m_setup;
    TLineBuffer *m_buffer = nullptr;
    QVBoxLayout *m_side = nullptr;
    bool m_holdsNew = true;
    qint64 m_heldIid = 0;
};
