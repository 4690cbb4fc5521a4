/*
 * Gives menu items their Alt-letters in two passes over one menu: the first collects the letters
 * that captions already carry, the second marks a free one in the remaining captions. Every menu
 * starts with its own empty set, so a submenu may reuse its parent's letters.
 */
#include "ui/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The letter after a single "&", or a null character.
QChar existingMnemonic(const QString& caption)
{
    // Stopping one short of the end keeps caption[i + 1] valid and ignores a trailing "&".
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toLower();
        ++i; // "&&" is a literal ampersand
    }
    return QChar();
}

void assignTo(const QList<QAction*>& actions)
{
    QSet<QChar> taken;
    // This pass must finish first, or an early item could take a letter that a later caption
    // already carries.
    for (const QAction* a : actions)
        if (const QChar c = existingMnemonic(a->text()); !c.isNull())
            taken.insert(c);
    for (QAction* a : actions) {
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        a->setText(Mnemonics::withMnemonic(a->text(), taken));
        if (QMenu* sub = a->menu())
            Mnemonics::assign(sub);
    }
}

} // namespace

namespace Mnemonics {

QString withMnemonic(const QString& caption, QSet<QChar>& taken)
{
    if (!existingMnemonic(caption).isNull())
        return caption;
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i].toLower();
        // Letters are compared in lower case: with "f" taken, "File" becomes "F&ile" and "i" is
        // taken too.
        if (caption[i].isLetterOrNumber() && !taken.contains(c)) {
            taken.insert(c);
            QString result = caption;
            result.insert(i, QLatin1Char('&'));
            return result;
        }
    }
    return caption;
}

void assign(QMenuBar* bar)
{
    assignTo(bar->actions());
}

void assign(QMenu* menu)
{
    assignTo(menu->actions());
}

} // namespace Mnemonics
