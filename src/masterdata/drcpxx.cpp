/*
 * Imports brick products from a sheet into two tables: the register s_spmcb and the stock table
 * s_ypkcb. importRows walks the sheet and calls the lambda with a row and its code; the window
 * merely passes its sheet and step callback on to ImportBrickProducts.
 */
#include "masterdata/drcpxx.h"

#include "common/pinyin.h"
#include "data/dbware.h"

using namespace RegisterImport;

int ImportBrickProducts(const TXlsSheet &sheet, const Step &step) {
    return importRows(sheet, layout(Kind::BrickProducts), [](const TXlsSheet &s, int row, const QString &code) {
        const QString name = text(s, row, 1);
        const QVariantMap v{{"spbh", code},          {"spmc", name},           {"xhgg", text(s, row, 2)},
                            {"dw", text(s, row, 3)}, {"bzsm", text(s, row, 4)}, {"pyzjh", PinyinInitials(name)},
                            {"jhdj", 0.0}};
        // Deleting first lets the insert replace an existing record. If a code occurs twice in the
        // sheet, the later row wins; jhdj is back at 0 after each import.
        exec(dbhouse->qup, QStringLiteral("delete from s_spmcb where spbh= :spbh"), {{"spbh", code}});
        exec(dbhouse->qins,
             QStringLiteral("insert into s_spmcb(spbh,spmc,xhgg,dw,pyzjh,jhdj,bzsm) "
                            "values(:spbh,:spmc,:xhgg,:dw,:pyzjh,:jhdj,:bzsm)"),
             v);
        const QVariantMap stock{{"spbh", code}, {"spmc", name}, {"xhgg", v["xhgg"]}, {"dw", v["dw"]}};
        // Stock is not replaced like the register, since that would lose quantities. A known code
        // with rksl 50 keeps its 50 and gets the new name, specification and unit; an unknown code
        // starts with all quantities at 0.
        if (count(QStringLiteral("select count(*) as expr1001 from s_ypkcb where spbh= :spbh"), {{"spbh", code}}) > 0)
            exec(dbhouse->qins, QStringLiteral("update s_ypkcb set spmc= :spmc,xhgg= :xhgg,dw= :dw where spbh= :spbh"),
                 stock);
        else
            exec(dbhouse->qins,
                 QStringLiteral("insert into s_ypkcb(spbh,spmc,xhgg,dw,rksl,cksl,kcsl,kpsl) "
                                "values(:spbh,:spmc,:xhgg,:dw,0,0,0,0)"),
                 stock);
    }, step);
}

TFormdrcpxx::TFormdrcpxx(QWidget *parent)
    : TImportWindow(Kind::BrickProducts, QStringLiteral("导入产品信息"), QStringLiteral("导入产品记录"),
                    dbhouse->qspxxcx, [](const TXlsSheet &s, const Step &step) { return ImportBrickProducts(s, step); },
                    parent) {
    setObjectName(QStringLiteral("Formdrcpxx"));
}
