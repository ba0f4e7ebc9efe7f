// Printing of a data grid: print preview with a title, portrait or landscape.
//
// Each page carries the title centred at the top (12 points, bold), the column
// titles, as many rows as fit and the page number at the bottom; the footer row follows
// the last row. The grid is fitted to the page width: a wide grid is scaled down, a
// narrow one has its columns widened. Pages are set in the printing font (printfont.h),
// so that the text of a PDF reads back as printed.
#pragma once
#include <QString>
#include <functional>

class QPrinter;
class QWidget;
class TDBGrid;

// How a grid falls on the pages of a printer.
struct GridPrintLayout {
    int rowsPerPage = 0;
    int pages = 0;
};
GridPrintLayout GridPrintLayoutFor(TDBGrid *grid, QPrinter *printer);

// Paints every page of the grid on the printer (a PDF printer in tests); returns the
// number of pages painted.
int PrintGridTo(TDBGrid *grid, QPrinter *printer, const QString &title, int lineType = 0);

// The print preview of a grid: nothing when the grid's dataset holds no rows;
// orientation "s" portrait, anything else landscape; lineType 0 draws no line under
// the title, any other value a thin one. The preview opens at the page's width and
// exports the pages to PDF (printpreview.h).
void PrintGridPreview(TDBGrid *grid, QWidget *owner, const QString &title, const QString &orientation,
                      int lineType = 0);

// Tests replace the preview dialog: the hook gets the prepared printer and the function
// that paints the pages on a printer.
using PrintPreviewHook = std::function<void(QPrinter *printer, const std::function<void(QPrinter *)> &paint)>;
void SetPrintPreviewHook(PrintPreviewHook hook);
