// The one look of every window of the program: style, palette and style sheet.
#pragma once

class QApplication;
class QString;

namespace Style {
// Applies the program's look to the whole application.
void apply(QApplication &app);
// The style sheet that apply() installs.
QString styleSheet();
// Qt's own dialogs (file dialogs, standard buttons) speak Chinese like the rest.
void speakChinese(QApplication &app);
} // namespace Style
