/*
 * Loads icons by theme name, with SVG files in the program's resources as fallback.
 */
#include "ui/Icons.h"

namespace Icons {

QIcon themed(const QString& name)
{
    return QIcon::fromTheme(name,
                            QIcon(QStringLiteral(":/icons/") + name + QStringLiteral(".svg")));
}

QIcon application()
{
    return QIcon(QStringLiteral(":/icons/telvari.svg"));
}

} // namespace Icons
