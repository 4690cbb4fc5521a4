#pragma once

#include <QHash>
#include <QString>

// The Russian message texts compiled into the program, by key in capital
// letters: the same texts as the shipped Custom.ini.
const QHash<QString, QString>& BuiltinMiscTexts();
