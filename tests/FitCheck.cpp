/*
 * Measures a shown window and lists, as readable lines, the places where it or its controls leave
 * the screen or where a text needs more room than it has. problems() checks the window's frame,
 * then walks its visible descendants, testing position first and then text by widget type. Two
 * local helpers do the reporting: one formats a finding, the other calls it only when the need
 * exceeds the room. The window must be shown and laid out beforehand, since hidden widgets are
 * skipped and current sizes are used.
 */
#include "FitCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

namespace FitCheck {

namespace {

QString nameOf(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

// Inside a scroll area's viewport a control may lie outside the visible part:
// it is scrolled to, not cut.
bool scrolled(const QWidget* w, const QWidget* window)
{
    // The search starts at the parent, so a viewport itself does not count as scrolled, only what
    // lies inside it. It stops at the window, so scroll areas outside that window have no effect.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area && area->viewport() == p)
            return true;
    return false;
}

// Line breaks become blanks so that a finding stays on one line.
QString shown(const QString& text)
{
    return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

int textWidth(const QWidget* widget, const QString& text, bool mnemonics)
{
    QString plain = text;
    // "&&" is parked as a control character while the single "&" marks are removed, then restored
    // as one ampersand: "Save && &Exit" is measured as "Save & Exit".
    if (mnemonics)
        plain.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    plain.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    const QFontMetrics fm = widget->fontMetrics();
    int widest = 0;
    for (const QString& line : plain.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// The screen rectangle must be in global coordinates. An empty result means nothing was found.
QStringList problems(const QWidget* window, const QRect& screen)
{
    QStringList out;
    const QString windowName = window->objectName();
    auto report = [&](const QWidget* w, const QString& text, const QString& what) {
        // Passing the four texts in one arg() call fills them in a single pass, so a "%1" inside a
        // caption is not taken for a place to fill.
        out << QStringLiteral("%1: %2 \"%3\": %4").arg(windowName, nameOf(w), shown(text), what);
    };
    auto needs = [&](const QWidget* w, const QString& text, int need, int has) {
        if (need > has)
            report(w, text, QStringLiteral("needs %1 px, has %2").arg(need).arg(has));
    };

    // The frame includes the title bar and borders, so those must fit on the screen too.
    const QRect frame = window->frameGeometry();
    if (!screen.contains(frame))
        report(window, window->windowTitle(),
               QStringLiteral("window %1,%2 %3x%4 leaves the screen %5x%6")
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height())
                   .arg(screen.width())
                   .arg(screen.height()));

    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren() also returns the contents of child windows such as dialogs; these belong
        // to another window and are left out.
        if (!w->isVisible() || w->window() != window)
            continue;
        if (!scrolled(w, window)) {
            const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
            // A control that is only partly outside is reported as well, since contains() wants
            // the whole rectangle inside.
            if (!screen.contains(r))
                report(w,
                       w->property("text").toString().isEmpty() ? w->accessibleName()
                                                                : w->property("text").toString(),
                       QStringLiteral("lies outside the screen"));
        }

        if (auto* label = qobject_cast<const QLabel*>(w)) {
            const QString text = label->text();
            // Markup would be measured as if its tags were visible text, so rich text is skipped.
            if (text.isEmpty() || Qt::mightBeRichText(text))
                continue;
            const QRect inside = label->contentsRect();
            // A wrapped label keeps its width and grows downwards, so its height is compared.
            // Otherwise the width counts: contents 100 wide with a margin of 4 leave 92. Without a
            // buddy QLabel draws "&" literally, so it is measured too.
            if (label->wordWrap())
                needs(label, text, label->heightForWidth(label->width()), label->height());
            else
                needs(label, text, textWidth(label, text, label->buddy() != nullptr),
                      inside.width() - 2 * label->margin());
        } else if (auto* tool = qobject_cast<const QToolButton*>(w)) {
            // QToolButton is also a QAbstractButton, so this branch must come before the general
            // one. A caption broken into two lines is measured by its wider line.
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->text().isEmpty())
                needs(tool, tool->text(), textWidth(tool, tool->text(), true), tool->width());
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // The size hint adds the frame or the check mark to the text's width.
            if (!button->text().isEmpty())
                needs(button, button->text(), button->sizeHint().width(), button->width());
        } else if (auto* box = qobject_cast<const QGroupBox*>(w)) {
            if (!box->title().isEmpty())
                needs(box, box->title(), textWidth(box, box->title(), true), box->width());
        } else if (auto* tabs = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    needs(tabs, tabs->tabText(i), textWidth(tabs, tabs->tabText(i), true),
                          tabs->tabRect(i).width());
        } else if (auto* header = qobject_cast<const QHeaderView*>(w)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
                // The section's size hint covers more than the bare title, such as its margins.
                needs(header, title, header->sectionSizeHint(i), header->sectionSize(i));
            }
        } else if (auto* tree = qobject_cast<const QTreeView*>(w)) {
            const int room = tree->viewport()->width();
            // The walk begins at the row in the viewport's top corner and ends below its lower
            // edge, so only rows in view are measured.
            for (QModelIndex i = tree->indexAt(QPoint(1, 1)); i.isValid();
                 i = tree->indexBelow(i)) {
                const QRect item = tree->visualRect(i);
                if (item.top() > tree->viewport()->height())
                    break;
                // The item's left edge includes its indentation: starting at 20 with a hint of 90
                // it needs 110, and a viewport 100 wide is too narrow. right() is the last pixel
                // inside the rectangle, hence the + 1.
                needs(tree, i.data().toString(), item.left() + tree->sizeHintForIndex(i).width(),
                      qMin(room, item.right() + 1));
            }
        }
    }
    return out;
}

} // namespace FitCheck
