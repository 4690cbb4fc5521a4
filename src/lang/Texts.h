#pragma once

#include <QString>

#include <memory>

class IniFile;

// Language files: INI files beside the executable with a section per window
// ("FormMain.acAdd.Caption", "FormEdit.Memo1.lines[0]", ...) and the message
// texts in section Misc.
using LangFilePtr = std::shared_ptr<const IniFile>;

// The one loaded language file, or none.
extern LangFilePtr LangFile;

// The file of that name in the program's folder, read whole; none when it
// does not exist.
LangFilePtr OpenLanguageFile(const QString& fileName);

// The message text of `key`: the loaded file's, else the built-in Russian
// text, else `fallback`. "*|*" inside the text stands for a line break.
QString GetMiscText(const QString& fallback, const QString& key);
