#pragma once

#include <QString>
#include <QStringList>

// Where the local Firebird pieces are, and the private engine configuration
// that lets several copies of the program on one computer share a database
// file through the embedded engine.
namespace FirebirdSetup {

// The folder of the local server's programs, with a trailing separator.
QString serverFolder();
// The program that starts the local server.
QString serverProgram();
// The arguments that start it in the background, noting its process id in
// startedServerPidFile().
QStringList serverArguments();
// Where the server program started by this copy of the program notes its
// process id (one file per copy).
QString startedServerPidFile();
// Stops the server program whose process id `pidFile` holds, when that
// process is still the server program, and removes the file. False when
// nothing was stopped.
bool stopServer(const QString& pidFile);

// Points the embedded engine at `folder` (a private configuration with
// ServerMode = SuperClassic) when it holds a firebird.conf and nothing else
// chose a configuration. Must run before the first database call.
void usePrivateConfiguration(const QString& folder);

// Gives the embedded engine `folder` as its lock folder (FIREBIRD_LOCK),
// creating it, instead of the machine-wide one that other users' engines
// share. Every process that opens the same database file must use the same
// lock folder. Nothing changes when FIREBIRD_LOCK is already set (a parent
// process chose it). Must run before the first database call. Returns the
// lock folder in use.
QString useLockFolder(const QString& folder);
// The lock folder of the database file `database`: a hidden folder beside it,
// named after it (".phones.gdb.lock" for phones.gdb), so that every program
// that opens that file through the embedded engine can find the same one,
// however the file's path is spelt.
QString lockFolderBeside(const QString& database);

} // namespace FirebirdSetup
