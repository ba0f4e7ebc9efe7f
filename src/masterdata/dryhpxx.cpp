/*
 * Imports products from a sheet into the register s_yhpmcb and keeps the stock table s_yhpkcb in
 * step with it. importRows calls the lambda with a row and its code, and ImportProducts returns
 * its result to the caller. TFormdryhpxx wraps this in an import window.
 */
#include "masterdata/dryhpxx.h"

#include "data/dbware.h"

using namespace RegisterImport;

int ImportProducts(const TXlsSheet &sheet, const Step &step) {
    return importRows(sheet, layout(Kind::Products), [](const TXlsSheet &s, int row, const QString &code) {
        const QVariantMap v{{"yhbh", code},           {"yhmc", text(s, row, 1)}, {"yhgg", text(s, row, 2)},
                            {"dw", text(s, row, 3)}, {"bzsm", text(s, row, 4)}};
        // The old record goes first, so importing the same sheet twice leaves one record per code.
        exec(dbhouse->qup, QStringLiteral("delete from s_yhpmcb where yhbh= :yhbh"), {{"yhbh", code}});
        exec(dbhouse->qins,
             QStringLiteral("insert into s_yhpmcb(yhbh,yhmc,yhgg,dw,bzsm) values(:yhbh,:yhmc,:yhgg,:dw,:bzsm)"), v);
        // The stock table spells its fields differently: yhbh becomes yhpbh, yhmc becomes yhpmc.
        const QVariantMap stock{{"yhpbh", code}, {"yhpmc", v["yhmc"]}, {"yhpgg", v["yhgg"]}, {"dw", v["dw"]}};
        // An existing stock row has only its descriptive fields updated; rksl, cksl and kcsl keep
        // their values. Zeros are written for new codes alone.
        if (count(QStringLiteral("select count(*) as expr1001 from s_yhpkcb where yhpbh= :yhpbh"), {{"yhpbh", code}}) > 0)
            exec(dbhouse->qins,
                 QStringLiteral("update s_yhpkcb set yhpmc= :yhpmc,yhpgg= :yhpgg,dw= :dw where yhpbh= :yhpbh"), stock);
        else
            exec(dbhouse->qins,
                 QStringLiteral("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) "
                                "values(:yhpbh,:yhpmc,:yhpgg,:dw,0,0,0)"),
                 stock);
    }, step);
}

TFormdryhpxx::TFormdryhpxx(QWidget *parent)
    : TImportWindow(Kind::Products, QStringLiteral("导入产品记录"), QStringLiteral("导入产品记录"), dbhouse->qsty,
                    [](const TXlsSheet &s, const Step &step) { return ImportProducts(s, step); }, parent) {
    setObjectName(QStringLiteral("Formdryhpxx"));
}
