/*
 * Ties each interface language to its files, its stored value and its Qt locale, and keeps track
 * of the one being shown. The choice in the settings file and the language shown are separate:
 * reading or storing the choice does not alter what is shown, and setting the shown language
 * neither saves it nor loads translations. The caller has to combine these steps.
 */
#include "lang/Language.h"

#include "lang/Texts.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
    // Indexed by the enum's value, so the rows must stand in the order English, Russian, German.
    // The codes of a row need not agree: German is "gr" for the grid titles but "de" for Qt.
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
    const QString value = IniFile(AppInfo::writablePlace(settingsFile))
                              .readString(kSection, kKey, QString())
                              .toUpper();
    // The value read was turned to capitals, so the stored values in the table must be in capitals
    // to match. An absent key gives an empty text, which matches none of them.
    for (Language l : {Language::English, Language::Russian, Language::German})
        if (value == languageInfo(l).storedValue)
            return l;
    return std::nullopt;
}

bool storeLanguage(const QString& settingsFile, Language language)
{
    const QString file = AppInfo::writablePlace(settingsFile);
    // Also succeeds when the folder is already there, so it can run before every save.
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini(file);
    if (ini.writeString(kSection, kKey, languageInfo(language).storedValue))
        return true;
    // Both values are passed in one call, so a "%2" within the file's path is not replaced by the
    // error text.
    Prompt::error(GetMiscText(QStringLiteral("Выбор языка не сохранён в файле %1: %2"),
                              QStringLiteral("M1753"))
                      .arg(QDir::toNativeSeparators(file), ini.errorString()));
    return false;
}

bool storeLanguage(Language language)
{
    return storeLanguage(AppInfo::settingsFile(), language);
}

Language desktopLanguage(const QLocale& locale)
{
    // Only the language counts, not the country: de_AT and de_CH both give German.
    switch (locale.language()) {
    case QLocale::German:
        return Language::German;
    case QLocale::Russian:
        return Language::Russian;
    default:
        return Language::English;
    }
}

Language interfaceLanguage()
{
    return shownLanguage;
}

void setInterfaceLanguage(Language language)
{
    shownLanguage = language;
}

QLocale interfaceLocale()
{
    return QLocale(languageInfo(shownLanguage).qtLocale);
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
    // Installing a translator does not pass on its ownership, so the list keeps the installed ones
    // alive until the next change. They are removed from the application before clear() destroys
    // them.
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const auto& t : installed)
        QCoreApplication::removeTranslator(t.get());
    installed.clear();
    // Comes after the removal, so that a switch to English drops the previous language's texts.
    if (language == Language::English)
        return; // Qt's own texts are English
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase_", "qtmultimedia_"}) {
        auto t = std::make_unique<QTranslator>();
        // Loads "qtbase_de" for German, for example. A catalogue that cannot be loaded is
        // discarded and the other is still tried.
        if (t->load(QLatin1String(catalogue) + languageInfo(language).qtLocale, folder)) {
            QCoreApplication::installTranslator(t.get());
            installed.push_back(std::move(t));
        }
    }
}
