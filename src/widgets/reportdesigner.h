// Report designer: edits a report template as text beside a live preview, and saves it.
#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QTimer;
class TReport;

class TReportDesigner : public QDialog {
    Q_OBJECT
public:
    // Opens the template file (a file that does not exist yet starts from a small sample).
    explicit TReportDesigner(const QString &fileName, QWidget *parent = nullptr);
    ~TReportDesigner() override;

    // The report behind the live preview; callers bind datasets on it before reload().
    TReport *report() const { return m_report; }
    QString fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }
    QString text() const;
    void setText(const QString &text);
    // The message of the last preview ("共 N 页" or what is wrong with the template).
    QString status() const;

public slots:
    // Reads the file again into the editor and refreshes the preview.
    void reload();
    // Refreshes the preview from the editor's text now.
    void refreshPreview();
    // Writes the editor's text to the file; false (with a message) when it cannot.
    bool save();
    bool saveAs();
    // Closes; unsaved changes are offered for saving first.
    void reject() override;

private:
    bool confirmClose();
    void paint(QPrinter *printer);

    QString m_fileName;
    TReport *m_report;
    QPlainTextEdit *m_editor;
    QPrintPreviewWidget *m_preview;
    QPrinter *m_printer;
    QLabel *m_status;
    QTimer *m_timer;
    bool m_modified = false;
    bool m_loading = false;
};
