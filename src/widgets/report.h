// Report engine: printed documents laid out from a text template over the print-buffer datasets.
//
// A template is a readable text file (UTF-8) of sections. The [report] section holds the page
// and the data; every other section is a band with a height and its items:
//
//   [report]
//   page = A4                 ; A4, A5, B5, Letter, or "210x148" in millimetres
//   orientation = portrait    ; or landscape
//   margins = 12 10 12 10     ; left top right bottom, millimetres
//   font = WenQuanYi Micro Hei ; default font and size (points); see printfont.h
//   fontsize = 10
//   master = qkhdb_s          ; one master row starts a new printed page
//   detail = qdddb_s          ; optional: the master row's lines
//   link = zdjh               ; detail rows whose link field equals the master row's
//   pagekey = zdjh            ; master rows in order of the page number that ends this key
//
//   [pageheader] / [master] / [detailheader] / [detail] / [detailfooter] / [masterfooter] / [pagefooter]
//   height = 20               ; millimetres
//   repeat = yes              ; master: again on every continuation page (the detail header
//                             ; always repeats there)
//   fillrows = 10             ; detail: blank rows up to this count on a master row's last page
//   text  x y w h [options] | fixed text with [field], [field:0.00], [sum(field):0.00]
//   line  x1 y1 x2 y2 [width=0.3]
//   box   x y w h [width=0.3] [fill=#eeeeee]
//
// Coordinates are millimetres from the band's top-left corner inside the margins. Text options:
// left center right, top middle bottom, bold italic underline, size=N, font=Name, border,
// fill=#rrggbb, wrap (a too-wide text goes onto further lines rather than one smaller
// line), ifnotempty=field (the item prints only when that field has text).
//
// A text that does not fit on one line of its item is never cut: an item without border or
// fill first takes the free space to its right (up to the next item that prints beside it,
// or the right margin); a text still a little too wide is set at most a fifth smaller; a
// longer one is wrapped onto further lines at its own size. The item then takes the free
// space below it in its band, and when that is not enough the band grows for that row:
// items below the wrapped one move down, cells (border or fill), boxes and lines that
// reach the band's bottom stretch with it (a table row stays one row), and the following
// bands and pages follow. Only a band that would outgrow a page has its text set smaller,
// never below TReport::MinReadablePoints (or the item's own size when that is smaller);
// what even that size cannot hold ends in "…".
//
// Expressions in brackets: a field by name (detail bands look in the detail first, other bands
// in the master) or qualified by dataset ([qdd.ddje], [qkhdb_s.gsmc]); a format after ':'
// ("0.00", "#,##0.00", "0", "general", or a date format such as "yyyy-MM-dd");
// sum(field) and count over the master row's lines, pagesum(field) over the lines of the
// printed page; page, pages, line (number of the line within its master row), date.
// "[[" prints a bracket. Lines starting with '#' or ';' are comments.
//
// A printing window fills its print buffers, closes their datasets and then:
//   TReport rep;
//   if (rep.loadFromFile(TReport::templatePath("report\\sdg_yhpr.rmf")) && rep.prepare())
//       rep.showPreview(this);        // or rep.print(this)
// and for its design button: rep.loadFromFile(...); rep.design(this);
//
// A prepared report is a set of pages whose items are resolved to their places, fonts and
// texts (reportpages.h): the preview, the print and every export paint or read those pages,
// and the preview saves them to a file of their own and loads such a file again, without
// the template or its datasets. The preview's tool bar exports the pages to PDF, to one
// bitmap or JPEG file a page, and to an .xls workbook that opens afterwards in the
// desktop's program; its find box moves the preview to the page of the next text found.
#pragma once
#include "widgets/reportpages.h"

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <memory>
#include <QStringList>
#include <QVector>
#include <functional>

class QImage;
class QPrinter;
class QPainter;
class TDataSet;
class QWidget;
namespace report_internal {
class TextLayouts;
}

namespace ReportTemplate {

enum class ItemKind { Text, Line, Box };

struct Item {
    ItemKind kind = ItemKind::Text;
    double x = 0, y = 0, w = 0, h = 0;   // text and box; a line runs from (x, y) to (w, h)
    QString text;                        // text items: fixed text with [expressions]
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString fontFamily;                  // empty: the report's font
    double fontSize = 0;                 // 0: the report's size
    bool bold = false, italic = false, underline = false;
    bool border = false, wrap = false;
    double penWidth = 0.25;              // millimetres
    QString fill;                        // background colour name, empty for none
    QString ifNotEmpty;                  // field that must hold text for the item to print
    int lineNo = 0;                      // line of the template, for messages
};

enum class BandKind { PageHeader, Master, DetailHeader, Detail, DetailFooter, MasterFooter, PageFooter };

struct Band {
    BandKind kind = BandKind::Master;
    double height = 0;
    bool repeat = false;
    int fillRows = 0;
    QList<Item> items;
};

struct Template {
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};   // millimetres
    QString fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    double fontSize = 10;
    QString master, detail, link, pageKey;
    QList<Band> bands;

    const Band *band(BandKind kind) const;
    // Page size in millimetres with the orientation applied.
    QSizeF pageSizeMM() const;
};

// Reads a template text; on failure returns false and gives a message naming the line.
bool parse(const QString &text, Template *out, QString *error);

} // namespace ReportTemplate

// Text of a field value by a template format ("0.00", "#,##0.00", "0.##", "general",
// "yyyy-MM-dd"); a value that is not a number or date is returned as it is.
QString FormatReportValue(const QString &raw, const QString &format);

// Orders page keys "<document>_<page>" by document and then by page number, so that
// "_10" comes after "_9"; keys without a page number compare as text.
bool PageKeyLess(const QString &a, const QString &b);
void SortPageKeys(QStringList &keys);

class TReport : public QObject {
    Q_OBJECT
public:
    explicit TReport(QObject *parent = nullptr);
    ~TReport() override;

    // Full path of a template below the template folder, e.g. "report\\sdg_yhpr.rmf".
    static QString templatePath(const QString &relative);
    // The folder that relative template names start from: the program's folder unless the
    // program names another at start-up.
    static void setTemplateFolder(const QString &folder);
    static QString templateFolder();

    // Loads a template file. A missing, unreadable or malformed file shows a message and
    // returns false; the report then holds no template and prints nothing.
    bool loadFromFile(const QString &path);
    // Loads a template text without showing anything; false with *error when it is malformed.
    bool loadFromText(const QString &text, QString *error = nullptr);
    bool isLoaded() const { return m_loaded; }
    QString fileName() const { return m_fileName; }
    QString templateText() const { return m_text; }
    const ReportTemplate::Template &reportTemplate() const { return m_tpl; }

    // Datasets are found by name through the dataset source (report names ending in "_s" or
    // "db_s" name the source's dataset without it); a dataset set here takes precedence.
    void setDataSet(const QString &name, TDataSet *ds);

    // Reopens the datasets and lays out the pages. Shows a message and returns false when
    // no template is loaded or a dataset or field of the template does not exist.
    bool prepare();
    // As prepare, but reports a failure only through *error (the designer's live preview).
    // With placeholders, a report without master rows lays out one page that shows the
    // expressions themselves.
    bool prepareQuiet(QString *error, bool placeholders = false);
    bool isPrepared() const { return m_prepared; }
    int pageCount() const { return int(m_doc.pages.size()); }
    // The prepared pages as they print.
    const ReportPages::Document &preparedPages() const { return m_doc; }
    // The texts of a prepared page (0-based), one a line, in the order they print.
    QString pageText(int page) const;
    // A prepared page painted on a white image of the given resolution.
    QImage pageImage(int page, double dpi) const;

    // Saves the prepared pages to a prepared report file (reportpages.h); false with a
    // message when it cannot.
    bool savePrepared(const QString &fileName);
    // Loads a prepared report file: the report then holds its pages, prepared, without
    // datasets. A file that cannot be read or is not one shows a message and returns
    // false; the report keeps what it held.
    bool loadPrepared(const QString &fileName);
    // The pages as images (by the name's suffix: .bmp bitmap, .jpg or .jpeg JPEG), one file a
    // page: the name itself for a single page, "name-1.bmp", "name-2.bmp" … for several.
    // Returns the files written; empty, after a message, when it could not write them.
    QStringList exportImages(const QString &fileName);
    // The files exportImages writes for a report of that many pages.
    static QStringList imageFileNames(const QString &fileName, int pages);
    // The texts of the pages into an .xls workbook, in their rows and columns
    // (ReportPages::toWorkbook); false with a message when it cannot.
    bool exportXls(const QString &fileName);
    // The next text element after (page, element) that contains the text (letter case
    // ignored), from the first page again after the last; (-1, -1) starts at the
    // beginning. False when no page holds the text.
    bool findNext(const QString &text, int *page, int *element) const;
    // Image exports are painted at this resolution.
    static constexpr double ImageDpi = 150;

    // Modal preview of the prepared report (prepares first when needed).
    bool showPreview(QWidget *parent = nullptr);
    // Prints through the print dialog; false when cancelled, not prepared or without pages.
    bool print(QWidget *parent = nullptr);
    // Writes the prepared report to a PDF file; false with a message when it cannot
    // (also when the report has no page).
    bool exportPdf(const QString &fileName);
    // Opens the designer on the template file named at the last load, also when that file
    // did not load (the designer then starts from a sample); modal.
    void design(QWidget *parent = nullptr);

    // Sets the printer's page from the template and paints every prepared page on it.
    void setupPrinter(QPrinter *printer) const;
    void render(QPrinter *printer) const;

    // Test hook: called instead of showing the print dialog; returns whether to print.
    static std::function<bool(QPrinter *)> printDialogHook;

    // Text is never set smaller than this to make it fit.
    static constexpr double MinReadablePoints = 7.0;

private:
    // A band laid out for one row: its height and the box of each item (millimetres from
    // the band's top-left corner; a line's box runs from its first point to its second).
    struct Arranged {
        double height = 0;
        QVector<QRectF> boxes;
    };
    struct Placed {
        const ReportTemplate::Band *band;
        double y;            // millimetres from the top of the page
        int master;          // master row, -1 for none
        int detail;          // detail row, -1 for none (blank fill rows)
        int lineNo;          // number of the line within its master row
        Arranged arranged;
    };
    struct Page {
        QList<Placed> placed;
        int master = -1;
    };
    struct Context;

    // A dataset set on the report, else the one known by that name (TDataSet::byName, the
    // database module's).
    TDataSet *resolve(const QString &name) const;
    bool checkFields(QString *error) const;
    void layout();
    // Resolves every item of the laid-out pages into the prepared pages.
    void resolvePages();
    void paintPage(QPainter &p, int pageIndex, double dpmm) const;
    // The name of the printed document: the prepared pages' title, else the template's
    // file name without its folder and suffix, else "报表".
    QString title() const;
    // Prepares when needed; false, after a message naming the kind of file, when the
    // report has no page to export.
    bool readyToExport(const QString &kind);
    bool itemShown(const ReportTemplate::Item &it, const Context &ctx) const;
    Arranged arrange(const ReportTemplate::Band *band, const Context &ctx, double maxHeight) const;
    QString evaluate(const QString &text, const Context &ctx) const;
    QString expression(const QString &expr, const Context &ctx) const;
    QString fieldText(const QString &ref, const Context &ctx, bool *found = nullptr) const;
    double fieldNumber(TDataSet *ds, int row, int col) const;

    bool m_loaded = false;
    bool m_prepared = false;
    bool m_placeholders = false;
    QString m_fileName;
    QString m_text;
    ReportTemplate::Template m_tpl;
    QHash<QString, QPointer<TDataSet>> m_explicit;
    TDataSet *m_master = nullptr;
    TDataSet *m_detail = nullptr;
    QVector<int> m_masterOrder;                 // master rows in printing order
    QHash<int, QVector<int>> m_groups;          // master row -> its detail rows
    QList<Page> m_pages;
    ReportPages::Document m_doc;                // what prints
    // The texts of m_doc as fitted for each resolution it was painted at, reused by every
    // repaint; emptied with every new m_doc (setDocument).
    std::unique_ptr<report_internal::TextLayouts> m_layouts;
    void setDocument(ReportPages::Document doc);
};
