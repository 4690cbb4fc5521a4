#pragma once

// Whether a window fits a screen: the window and every control it shows lie
// inside the screen's area, and no caption (button, label, tab, column title,
// group box title, tree item) is cut short. Each problem names the window,
// the control and the text.

#include <QRect>
#include <QStringList>

class QWidget;

namespace FitCheck {

// The problems of `window` on a screen whose available area is `screen`;
// none when it fits.
QStringList problems(const QWidget* window, const QRect& screen);

// The width a caption needs on one line of `widget`'s font, its Alt-letter
// marks left out; the widest line of a caption of several lines.
int textWidth(const QWidget* widget, const QString& text, bool mnemonics = false);

} // namespace FitCheck
