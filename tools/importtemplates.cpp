// Writes the template workbooks of the register imports into the folder "导入模板".
#include "masterdata/import/registerimport.h"
#include "platform/biff8writer.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const char *usage = "usage: tarvex-importtemplates <folder>\n";
    // A first argument that begins with "-" is an option, never a folder name.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (RegisterImport::Kind kind : RegisterImport::allKinds()) {
        const ImportLayout &l = RegisterImport::layout(kind);
        TBiff8Workbook wb(QStringLiteral("Sheet1"));
        wb.setTextColumn(0);   // codes keep their leading zeros
        for (int c = 0; c < l.captions.size(); ++c) wb.setText(0, c, l.captions.at(c));
        const QString path = QDir(folder).filePath(l.templateFile);
        if (!wb.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
