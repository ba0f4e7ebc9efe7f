#include "masterdata/import/dryhpxx.h"

#include "data/dbware.h"
#include "masterdata/stores/savepatterns.h"
#include "masterdata/registers/yhpgl.h"

#include <QCoreApplication>

using namespace RegisterImport;

int ImportProducts(const TXlsSheet &sheet, const Step &step) {
    return importRows(sheet, layout(Kind::Products), [](const TXlsSheet &s, int row, const QString &code) {
        const QString name = text(s, row, 1), model = text(s, row, 2), unit = text(s, row, 3);
        SavePattern::remove(QStringLiteral("s_yhpmcb"), {{"yhbh", code}});
        SavePattern::insert(QStringLiteral("s_yhpmcb"),
                            {{"yhbh", code}, {"yhmc", name}, {"yhgg", model}, {"dw", unit}, {"bzsm", text(s, row, 4)}});
        writeStockRow(QStringLiteral("s_yhpkcb"), {{"yhpbh", code}},
                      {{"yhpmc", name}, {"yhpgg", model}, {"dw", unit}},
                      {{"rksl", 0}, {"cksl", 0}, {"kcsl", 0}});
    }, step);
}

TFormdryhpxx::TFormdryhpxx(QWidget *parent)
    : TImportWindow(Kind::Products, QStringLiteral("导入产品记录"), QStringLiteral("导入产品记录"), dbhouse->qsty,
                    [](const TXlsSheet &s, const Step &step) { return ImportProducts(s, step); }, parent) {
    setObjectName(QStringLiteral("Formdryhpxx"));
}

namespace {
// The products list opens this window from its button 导入产品. The hook is set once the
// application object exists, after every static initialisation of the library has run.
void hookProductImport() {
    TFormyhpgl::openImport = [](QWidget *owner) {
        TFormdryhpxx w(owner);
        w.exec();
    };
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(hookProductImport)
