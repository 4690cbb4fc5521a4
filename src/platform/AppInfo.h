#pragma once

#include <QString>

// Facts about the running program shared by every layer, and where its files
// live.
//
// A portable copy keeps everything in its program folder: the folder of the
// executable, when that folder can be written. An installed copy (the
// executable under PREFIX/bin with its files under PREFIX/share/telvari), or a
// copy whose folder cannot be written, reads its shipped files from the
// program folder and keeps the files it writes in the user's folders:
// settings under $XDG_CONFIG_HOME/telvari, the database and the engine's lock
// folder under $XDG_DATA_HOME/telvari.
namespace AppInfo {

// The application title: the task bar's text and the caption of message boxes.
QString title();

// The program's folder (`ExePath`), always ending with a separator: the
// shipped files (language files, grid titles, Help, Sounds). The folder of the
// executable, or PREFIX/share/telvari for an installed copy, unless a test has
// set another (`installed` as if it were an installed copy's).
QString programFolder();
void setProgramFolder(const QString& folder, bool installed = false);

// Whether the files the program writes live in its program folder.
bool portable();

// Where Phones.ini, Grid.ini and the placement store live (with a separator).
QString settingsFolder();
// The settings file the program reads and writes: Phones.ini in
// settingsFolder().
QString settingsFile();
// Where the program keeps a file it writes that is named by its place in the
// program folder: that place in a portable copy; the same name in
// settingsFolder() in an installed one. Any other path is returned as it is.
QString writablePlace(const QString& path);
// Where the default database (db/phones.gdb) lives (with a separator).
QString dataFolder();
// The embedded engine's lock folder, shared by every copy that opens the
// databases of dataFolder() (no trailing separator).
QString lockFolder();

} // namespace AppInfo
