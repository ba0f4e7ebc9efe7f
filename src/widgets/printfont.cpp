#include "widgets/printfont.h"

#include <QStringList>

namespace PrintFont {

QString defaultFamily() { return QStringLiteral("WenQuanYi Micro Hei"); }

QFont font(const QString &family)
{
    QStringList families;
    if (!family.isEmpty())
        families << family;
    for (const QString &f : {defaultFamily(), QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")})
        if (!families.contains(f, Qt::CaseInsensitive))
            families << f;
    QFont f(families.first());
    f.setFamilies(families);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace PrintFont
