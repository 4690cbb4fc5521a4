#include "lang/Language.h"

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

const QString kSection = QStringLiteral("Language");
const QString kKey = QStringLiteral("Autoloadlng");
Language shownLanguage = Language::Russian;

} // namespace

const LanguageInfo& languageInfo(Language language)
{
    static const LanguageInfo infos[] = {
        {QStringLiteral("English.ini"), QStringLiteral("en"), QStringLiteral("EN"),
         QStringLiteral("en")},
        {QStringLiteral("Custom.ini"), QStringLiteral("ru"), QStringLiteral("CU"),
         QStringLiteral("ru")},
        {QStringLiteral("German.ini"), QStringLiteral("gr"), QStringLiteral("GR"),
         QStringLiteral("de")},
    };
    return infos[int(language)];
}

std::optional<Language> storedLanguage(const QString& settingsFile)
{
    const QString value = IniFile(settingsFile).readString(kSection, kKey, QString()).toUpper();
    for (Language l : {Language::English, Language::Russian, Language::German})
        if (value == languageInfo(l).storedValue)
            return l;
    return std::nullopt;
}

bool storeLanguage(const QString& settingsFile, Language language)
{
    IniFile ini(settingsFile);
    return ini.writeString(kSection, kKey, languageInfo(language).storedValue);
}

Language interfaceLanguage()
{
    return shownLanguage;
}

void setInterfaceLanguage(Language language)
{
    shownLanguage = language;
}

const QStringList& translatedWindowNames()
{
    static const QStringList names{
        QStringLiteral("FormMain"),        QStringLiteral("FormEdit"),
        QStringLiteral("FormSearch"),      QStringLiteral("FormOptions"),
        QStringLiteral("FormScheduler"),   QStringLiteral("FormAbout"),
        QStringLiteral("FormMessage"),     QStringLiteral("FormLanguageChoice"),
        QStringLiteral("FormSelectPhone"), QStringLiteral("FormSchedulerEdit"),
        QStringLiteral("FormStickyMarks"), QStringLiteral("FormTools"),
        QStringLiteral("FormSchSearch"),   QStringLiteral("FormReferenceBook"),
        QStringLiteral("FormExport"),      QStringLiteral("RxCalculator1"),
        QStringLiteral("FormBirthdays")};
    return names;
}

void loadQtTranslations(Language language)
{
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const auto& t : installed)
        QCoreApplication::removeTranslator(t.get());
    installed.clear();
    if (language == Language::English)
        return; // Qt's own texts are English
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase_", "qtmultimedia_"}) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(QLatin1String(catalogue) + languageInfo(language).qtLocale, folder)) {
            QCoreApplication::installTranslator(t.get());
            installed.push_back(std::move(t));
        }
    }
}
