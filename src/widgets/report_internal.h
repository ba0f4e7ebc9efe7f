// What the parts of the report share: the context of a band being printed and the fitting
// of a text into its item. Internal to src/widgets: callers include report.h alone.
#pragma once

#include "report.h"

#include "platform/biff8writer.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "widgets/printfont.h"
#include "widgets/printpreview.h"
#include "widgets/reportdesigner.h"
#include "widgets/shell.h"

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QTextLayout>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <numeric>

using namespace ReportTemplate;

struct TReport::Context {
    const Band *band = nullptr;
    int master = -1;
    int detail = -1;
    int lineNo = 0;
    int page = 0;                 // 0-based
    QVector<int> pageDetails;     // detail rows printed on this page
};

// ---------------------------------------------------------------------------------------
// Fitting text into its item

namespace report_internal {
constexpr double kPadX = 0.8;            // millimetres between a text and its item's sides
constexpr double kPadY = 0.3;            // above and below wrapped lines
constexpr double kShrinkFloor = 0.8;     // a line is set at most this much smaller
constexpr double kEps = 1e-6;

struct FittedText {
    QFont font;
    QStringList lines;
    double lineHeight = 0;   // device pixels
    bool single() const { return lines.size() == 1; }
};

FittedText fitText(const QString &text, const QFont &base, double width, double height, const QPaintDevice *device,
                   bool mayShrink);

// The texts of prepared pages as fitted for one resolution: the pixels a millimetre and
// the device's dots an inch, which its fonts' metrics follow. A page's texts are fitted at
// its first paint at a resolution (a zoom of the preview, the printer, an image of the
// page); every later paint at that resolution takes them from here.
class TextLayouts {
public:
    // The fitted text of each element of the page, by element (empty for an element that
    // shows no text).
    const QVector<FittedText> &of(const ReportPages::Page &page, int pageIndex, double dpmm, const QPaintDevice *device);
    void clear() { m_fitted.clear(); }

private:
    std::map<std::tuple<int, double, int, int>, QVector<FittedText>> m_fitted;
};
// The box in which a text element's text stands, in device pixels.
QRectF textBox(const ReportPages::Element &e, double dpmm);
QFont elementFont(const ReportPages::Element &e);
QFont itemFont(const Item &it, const Template &tpl);
QRectF templateBox(const Item &it);
} // namespace report_internal

using namespace report_internal;
