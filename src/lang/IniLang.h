#pragma once

#include <QList>
#include <QString>

#include <memory>

class IniFile;
class QObject;
class QWidget;

// Language files: INI files beside the executable with a section per window
// ("FormMain.acAdd.Caption", "FormEdit.Memo1.lines[0]", ...) and the message
// texts in section Misc.
using LangFilePtr = std::shared_ptr<const IniFile>;

// The one loaded language file, or none.
extern LangFilePtr LangFile;

// The file of that name in the program's folder, read whole; none when it
// does not exist.
LangFilePtr OpenLanguageFile(const QString& fileName);

// Applies the file's texts to each window of the list; absent windows are skipped.
void TranslateForms(const QList<QWidget*>& windows, const LangFilePtr& lang);

// The message text of `key`: the loaded file's, else the built-in Russian
// text, else `fallback`. "*|*" inside the text stands for a line break.
QString GetMiscText(const QString& fallback, const QString& key);

// Sets the component's "Caption" or "Hint" when the value is not empty and the
// component has that property.
void SetComponentStrProp(QObject* component, const QString& property, const QString& value);

// The components a window owns, in the order they were created.
QList<QObject*> OwnedComponents(QWidget* window);
