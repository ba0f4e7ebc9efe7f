// Common window of the four register imports: template link, import button, progress bar.
#pragma once
#include "masterdata/import/registerimport.h"

#include <QDialog>
#include <QLabel>
#include <functional>

class QProgressBar;
class QPushButton;
class TDataSet;

// A label that answers a click, shown as a link.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString &text, QWidget *parent = nullptr);
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class TImportWindow : public QDialog {
    Q_OBJECT
public:
    using Import = std::function<int(const TXlsSheet &, const RegisterImport::Step &)>;

    // caption: the window's caption; button: the import button's text; listQuery: the
    // list window's query that is reopened after the import; import: the unit's import.
    TImportWindow(RegisterImport::Kind kind, const QString &caption, const QString &button,
                  TDataSet *listQuery, Import import, QWidget *parent);

    // The open dialog (op1); tests answer it with a path, or an empty text to cancel.
    std::function<QString()> chooseFile;

    TLinkLabel *Label2;
    QPushButton *BitBtn1;
    QProgressBar *pg1;

public slots:
    void Label2Click();
    void BitBtn1Click();

private:
    const ImportLayout &m_layout;
    TDataSet *m_listQuery;
    Import m_import;
};
