#pragma once

#include "data/Schema.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDM;

// Databases of generated contacts kept between runs, so a rerun does not fill
// a million rows again: in the folder TELVARI_BENCH_CACHE names, else in
// "telvari-bench" under the system's temporary folder. A database is filled
// under a temporary name and renamed once complete.
// The older Windows-1251 kind is kept under its own name.
QString contactsDatabase(int contacts, Schema::Charset charset = Schema::Charset::Unicode);

// Connects `dm` to the database file at `path` with the embedded engine and
// upgrades its schema as the program's connection does.
void openDatabase(TDM& dm, const QString& path);

// The sizes named on the command line ("10k", "100k", "1M" or plain counts),
// or `defaults` when none is named; other arguments are left alone.
std::vector<int> sizesFromArguments(const QStringList& arguments, std::vector<int> defaults);
// The value of "--runs N" on the command line, else `defaults`.
int runsFromArguments(const QStringList& arguments, int defaults);

// Runs gbak of the system's Firebird as SYSDBA with `args`; stops the
// benchmark when it fails.
void runGbak(const QStringList& args);
