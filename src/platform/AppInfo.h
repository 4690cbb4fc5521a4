#pragma once

#include <QString>

// Facts about the running program shared by every layer.
namespace AppInfo {

// The application title: the task bar's text and the caption of message boxes.
QString title();

// The program's folder (`ExePath`), always ending with a separator: the folder
// of the executable, unless a test has set another.
QString programFolder();
void setProgramFolder(const QString& folder);

} // namespace AppInfo
