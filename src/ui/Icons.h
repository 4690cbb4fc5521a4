#pragma once

#include <QIcon>

// Pictures of the program's commands: the desktop theme's icon of that name,
// or the program's own drawing of it when the theme has none.
namespace Icons {

// `name` is a freedesktop icon name, such as "document-new".
QIcon themed(const QString& name);
// The program's own icon, shown on every window.
QIcon application();

} // namespace Icons
