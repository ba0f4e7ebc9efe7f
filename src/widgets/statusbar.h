// Status bar made of fixed panels addressed by index, as the windows expect.
#pragma once
#include <QLabel>
#include <QStatusBar>
#include <QVector>

class TPanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TPanelStatusBar(QWidget *parent = nullptr);
    // Creates the panels with the given widths (a width of 0 stretches).
    void setPanels(const QVector<int> &widths);
    int panelCount() const { return m_panels.size(); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);

private:
    QVector<QLabel *> m_panels;
};
