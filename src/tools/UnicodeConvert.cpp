/*
 * Leads the user through converting a Windows-1251 database to Unicode: the question, the progress
 * window and the closing message. OfferUnicodeConversion leads into ConvertToUnicode, where
 * Maintenance supplies the target, BackgroundWork moves the work off the window's thread and
 * UnicodeConversion carries it out. Progress and cancelling share one callback, and a cancelled
 * run comes back as a DbError just as a failed one does. Between runs this code keeps only the
 * name of the database it last offered to convert, in the settings file.
 */
#include "tools/UnicodeConvert.h"

#include "data/Maintenance.h"
#include "dataaccess/DbError.h"
#include "lang/Texts.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "ui/BackgroundWork.h"

namespace {

const QString kOptions = QStringLiteral("Options");
const QString kOffered = QStringLiteral("UnicodeOffered");

// Returns the label with its "%1" still in place; the progress window fills in the count of
// records done. The switch has no default, so a step added to the enum gives an empty label until
// it gets a case here.
QString stepText(UnicodeConversion::Step step)
{
    switch (step) {
    case UnicodeConversion::Step::Copy:
        return GetMiscText(QStringLiteral("Копирование записей: %1"), QStringLiteral("M1742"));
    case UnicodeConversion::Step::Check:
        return GetMiscText(QStringLiteral("Сравнение копии с базой данных: %1 записей"),
                           QStringLiteral("M1743"));
    case UnicodeConversion::Step::Place:
        return GetMiscText(QStringLiteral("Перенос преобразованной базы данных на место: %1 "
                                          "записей"),
                           QStringLiteral("M1744"));
    }
    return {};
}

} // namespace

bool ConvertToUnicode(QWidget* parent, Maintenance& maintenance)
{
    const QString caption =
        GetMiscText(QStringLiteral("Преобразование в Юникод"), QStringLiteral("M1741"));
    // Handed to UnicodeConversion::run on the worker thread and read only in the catch below,
    // after BackgroundWork::run has waited for that thread.
    bool cancelled = false;
    try {
        maintenance.convertToUnicode([&](const UnicodeConversion::Target& target) {
            BackgroundWork::run(parent, caption, [&](const BackgroundWork::Report& report) {
                UnicodeConversion::run(
                    target,
                    [&](UnicodeConversion::Step step, qint64 done, qint64 total) {
                        // The answer turns false once the user has cancelled; passing it back is
                        // how the conversion learns of it.
                        return report(stepText(step), done, total);
                    },
                    &cancelled);
            });
        });
    } catch (const dac::DbError& e) {
        // A DbError thrown on the worker thread is rethrown by BackgroundWork::run and so arrives
        // here. The flag tells a cancelled run from a failed one; other exception types pass on to
        // the caller.
        if (cancelled)
            Prompt::show(GetMiscText(QStringLiteral("Преобразование отменено; база данных "
                                                    "осталась прежней."),
                                     QStringLiteral("M1747")),
                         Prompt::Icon::Information);
        else
            Prompt::show(GetMiscText(QStringLiteral("Преобразовать не удалось; база данных "
                                                    "осталась прежней.*|*%1"),
                                     QStringLiteral("M1746"))
                             .arg(e.text()),
                         Prompt::Icon::Critical);
        return false;
    }
    Prompt::show(GetMiscText(QStringLiteral("Теперь база данных хранит текст в Юникоде."),
                             QStringLiteral("M1745")),
                 Prompt::Icon::Information);
    return true;
}

QString UnicodeStateText(Maintenance& maintenance)
{
    if (maintenance.storesUnicode())
        return GetMiscText(QStringLiteral("База данных хранит текст в Юникоде: в ней можно хранить "
                                          "имена на любом языке."),
                           QStringLiteral("M1739"));
    return GetMiscText(
        QStringLiteral("База данных хранит только текст в кодировке Windows-1251: имена с "
                       "немецкими умлаутами, буквами с ударениями, греческими или китайскими "
                       "буквами в ней не сохранить. Преобразуйте её в Юникод: все записи "
                       "копируются в новую базу данных, которая заменит эту только после "
                       "проверки. Прежде закройте другие копии программы."),
        QStringLiteral("M1740"));
}

void OfferUnicodeConversion(QWidget* parent, Maintenance& maintenance, const QString& database,
                            const QString& settingsFile)
{
    if (maintenance.storesUnicode())
        return;
    IniFile ini(settingsFile);
    if (ini.readString(kOptions, kOffered, QString()) == database)
        return;
    // Written before the question is put, so neither the answer No nor a failed conversion brings
    // it back at the next start with this database.
    ini.writeString(kOptions, kOffered, database);
    Prompt::Message m;
    m.caption = AppInfo::title();
    m.text = GetMiscText(
        QStringLiteral("База данных хранит только текст в кодировке Windows-1251, поэтому имена "
                       "с немецкими умлаутами, буквами с ударениями, греческими или китайскими "
                       "буквами в ней не сохранить. Преобразовать её в Юникод сейчас? Это можно "
                       "сделать и позже на странице «Юникод» окна «Инструменты»."),
        QStringLiteral("M1748"));
    m.icon = Prompt::Icon::Question;
    m.buttons = Prompt::Yes | Prompt::No;
    m.defaultButton = Prompt::Yes;
    // The result can be dropped, since ConvertToUnicode has already told the user the outcome.
    if (Prompt::message(m) == Prompt::Yes)
        ConvertToUnicode(parent, maintenance);
}
