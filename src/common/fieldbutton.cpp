#include "common/fieldbutton.h"

#include <QAbstractButton>
#include <QStyle>

void FitFieldButton(QAbstractButton *b)
{
    b->setStyleSheet(QStringLiteral("padding-left: 2px; padding-right: 2px;"));
    b->ensurePolished();
    const QStyle *st = b->style();
    const int pad = 2 * (st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                         + st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
    b->setFixedWidth(qMax(36, b->fontMetrics().horizontalAdvance(b->text()) + pad + 4));
}
