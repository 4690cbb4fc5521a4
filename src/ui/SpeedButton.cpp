/*
 * Shows an action's caption on a small button, in at most two lines. Binding an action and later
 * changes to it both lead to updateCaption(), which wraps the caption, sets it as the button's own
 * text and recomputes the width. The action's texts are left unchanged.
 */
#include "ui/SpeedButton.h"

#include <QAction>
#include <QActionEvent>

namespace {
constexpr int kWidth = 64;
constexpr int kMargin = 6;
} // namespace

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFixedSize(kWidth, 60);
    setIconSize(QSize(24, 24));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    setFont(f);
}

QString TSpeedButton::wrapped(const QString& caption, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(caption) <= width)
        return caption;
    // The blank nearest the middle wins, and the first one on a tie. "Open data file" has 14
    // characters and blanks at 4 and 9; the distances 6 and 4 choose 9, giving "Open data" above
    // "file".
    int best = -1;
    for (int i = caption.indexOf(QLatin1Char(' ')); i >= 0;
         i = caption.indexOf(QLatin1Char(' '), i + 1))
        if (best < 0 || qAbs(caption.size() - 2 * i) < qAbs(caption.size() - 2 * best))
            best = i;
    if (best < 0)
        return caption;
    return caption.left(best) + QLatin1Char('\n') + caption.mid(best + 1);
}

void TSpeedButton::setCommand(QAction* action)
{
    setDefaultAction(action);
    updateCaption();
}

void TSpeedButton::actionEvent(QActionEvent* event)
{
    // The base class copies the action's unwrapped text to the button when the action changes, so
    // wrapping has to come afterwards.
    QToolButton::actionEvent(event);
    updateCaption();
}

void TSpeedButton::updateCaption()
{
    if (QAction* a = defaultAction()) {
        const QFontMetrics fm = fontMetrics();
        const QString caption = wrapped(a->iconText(), fm, kWidth - kMargin);
        setText(caption);
        setAccessibleName(a->text());
        // A word longer than the button widens it rather than being cut.
        int widest = 0;
        for (const QString& line : caption.split(QLatin1Char('\n')))
            widest = qMax(widest, fm.horizontalAdvance(line));
        // A widest line of 60 gives 60 + 12 = 72 pixels; one of 50 gives 62, so the button keeps
        // 64.
        setFixedWidth(qMax(kWidth, widest + 2 * kMargin));
    }
}
