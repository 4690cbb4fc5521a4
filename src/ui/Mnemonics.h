#pragma once

#include <QSet>
#include <QString>

class QMenu;
class QMenuBar;

// Alt-letter keys of menus: each item gets the first letter of its caption
// that no other item of the same menu uses yet. Captions that already carry
// one ("&Ok") keep it.
namespace Mnemonics {

// The menu bar's items and, recursively, the items of its menus.
void assign(QMenuBar* bar);
void assign(QMenu* menu);

// `caption` with "&" before its first letter not in `taken` (which then takes
// it); unchanged when it has none free or already has a mnemonic.
QString withMnemonic(const QString& caption, QSet<QChar>& taken);

} // namespace Mnemonics
