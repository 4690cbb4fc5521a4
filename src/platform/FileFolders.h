#pragma once

#include <QString>

// Where the file dialogs open: the folder the caller suggests when it is a
// real folder and not the program's own, else the folder the user last saved
// to or opened from (kept in the user's settings file), else the user's
// documents folder, else the home folder. Every file dialog passes through
// Prompt::file, which asks here.
namespace FileFolders {

// The folder to open a file dialog in, given the caller's suggestion (may be
// empty).
QString startFolder(const QString& suggested = QString());

// Remembers the folder of a file the user chose, for the next dialog and the
// next run. A settings file that cannot be written only forgets it.
void remember(const QString& chosenFile);

} // namespace FileFolders
