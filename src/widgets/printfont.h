// Font of printed pages (report engine and grid print).
//
// Qt's PDF writer names every glyph by one character for the PDF's text layer. Fonts
// that draw an ideograph and its Kangxi radical with one glyph (the Noto CJK fonts do so
// for 水, 生, 金, 日, 工, 一 and many more) make an archived PDF read back with radicals,
// so that searching it for the printed words finds nothing. WenQuanYi Micro Hei keeps
// them apart; WenQuanYi Zen Hei and AR PL UMing do too and stand in when it is missing.
#pragma once
#include <QFont>
#include <QString>

namespace PrintFont {
// The family printed pages use unless a template names another.
QString defaultFamily();
// A font of that family (or of the given one) with the fallbacks whose PDF text reads
// back as printed, set for printing: unshaped, so that each glyph stays on the font's
// character map.
QFont font(const QString &family = QString());
} // namespace PrintFont
