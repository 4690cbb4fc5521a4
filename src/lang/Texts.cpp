#include "lang/Texts.h"

#include "lang/BuiltinTexts.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"

#include <QFileInfo>

LangFilePtr LangFile;

namespace {

const QString kBreak = QStringLiteral("*|*");

} // namespace

LangFilePtr OpenLanguageFile(const QString& fileName)
{
    const QString path = AppInfo::programFolder() + fileName;
    if (!QFileInfo(path).isFile())
        return nullptr;
    return std::make_shared<const IniFile>(path);
}

QString GetMiscText(const QString& fallback, const QString& key)
{
    // A loaded file's text wins; a key it does not give, or no file at all,
    // takes the built-in Russian text, and only a key unknown to both shows
    // the fallback.
    QString value;
    if (LangFile && LangFile->valueExists(QStringLiteral("Misc"), key))
        value = LangFile->readString(QStringLiteral("Misc"), key, QString());
    else
        value = BuiltinMiscTexts().value(key.toUpper(), fallback);
    if (!value.contains(kBreak))
        return value;
    const QStringList pieces = value.split(kBreak);
    QString result;
    for (int i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        if (!result.isEmpty() || last)
            result += QStringLiteral("\r\n");
        result += pieces[i];
    }
    return result;
}
