#pragma once

#include <QString>
#include <QStringList>

namespace dac {

class Connection;

// Splits an SQL script into statements: the terminator is ";" until a
// "SET TERM x ;" line changes it; quotes and comments are honoured.
QStringList splitScript(const QString& script);

// Runs every statement of a script, each committed on its own, so that later
// statements see the tables earlier ones created.
void runScript(Connection& connection, const QString& script);

} // namespace dac
