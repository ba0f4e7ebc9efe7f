#include "statusbar.h"

TPanelStatusBar::TPanelStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

void TPanelStatusBar::setPanels(const QVector<int> &widths)
{
    qDeleteAll(m_panels);
    m_panels.clear();
    for (int i = 0; i < widths.size(); ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("panel%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        if (widths[i] > 0)
            l->setMinimumWidth(widths[i]);
        addWidget(l, widths[i] > 0 ? 0 : 1);
        m_panels << l;
    }
}

QString TPanelStatusBar::panelText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

void TPanelStatusBar::setPanelText(int index, const QString &text)
{
    if (index >= 0 && index < m_panels.size())
        m_panels[index]->setText(text);
}
