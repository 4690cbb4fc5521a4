#include "ui/SpeedButton.h"

#include <QAction>
#include <QActionEvent>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFixedSize(64, 60);
    setIconSize(QSize(24, 24));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    setFont(f);
}

QString TSpeedButton::wrapped(const QString& caption, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(caption) <= width)
        return caption;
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
    QToolButton::actionEvent(event);
    updateCaption();
}

void TSpeedButton::updateCaption()
{
    if (QAction* a = defaultAction()) {
        setText(wrapped(a->iconText(), fontMetrics(), width() - 6));
        setAccessibleName(a->text());
    }
}
