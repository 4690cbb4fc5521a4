#pragma once

#include "platform/AppInfo.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The interface languages the user can choose, their files and the value
// stored for each in Phones.ini (section "Language", key "Autoloadlng").
enum class Language
{
    English,
    Russian,
    German
};

struct LanguageInfo
{
    QString languageFile; // "English.ini", "Custom.ini", "German.ini"
    QString gridCode;     // grid-title file "DBgrids." + code
    QString storedValue;  // "EN", "CU", "GR"
    QString qtLocale;     // Qt's own translations: "en", "ru", "de"
};

const LanguageInfo& languageInfo(Language language);

// The stored choice in the user's settings file, compared without regard to
// letter case; none for an absent key or any other value. A settings file
// named by its place in the program folder stands for the user's own
// (AppInfo::writablePlace), which an installed copy can write.
std::optional<Language> storedLanguage(const QString& settingsFile = AppInfo::settingsFile());
// Writes the choice there; when the file cannot be written, tells the user
// which file and why, and returns false.
bool storeLanguage(const QString& settingsFile, Language language);
bool storeLanguage(Language language);

// The language a desktop in `locale` speaks among ours: German for German,
// Russian for Russian, English for any other.
Language desktopLanguage(const QLocale& locale);

// The windows a language is applied to, by name, in order.
const QStringList& translatedWindowNames();

// Qt's own dialogs (file dialogs, message-box buttons, print preview) follow
// the language: its installed Qt translations replace the previous ones.
void loadQtTranslations(Language language);

// The language the windows show now: the one last applied, Russian until then.
// Date boxes and the letter bar follow it.
Language interfaceLanguage();
void setInterfaceLanguage(Language language);
// Numbers in messages are written the way that language groups digits.
QLocale interfaceLocale();
