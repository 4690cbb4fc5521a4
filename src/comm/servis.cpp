/*
 * Turns a contact's phone number, mail address, web address or ICQ entry into a call to Launcher,
 * and maps the system locale to a Windows language identifier. RunCommunication is the dispatcher:
 * the control's tag selects the action and its text is the argument, except for ICQ, which uses
 * the path passed in. No state is kept between calls apart from the two patterns RunPath compiles
 * once.
 */
#include "comm/servis.h"

#include "lang/Texts.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"
#include "ui/DBControls.h"

#include <QLocale>
#include <QRegularExpression>

namespace servis {

QString defaultIcqPath()
{
    return QStringLiteral("/usr/bin/icq");
}

void RunICQ(const QString& icqPath)
{
    const QString path = icqPath.isEmpty() ? defaultIcqPath() : icqPath;
    Launcher::startProgram(path, {});
}

void RunPath(const QString& path)
{
    // A contact's web address is shared with every copy and may come from an
    // imported file: only a web address is opened, never a local file or
    // program (a bare "www.firm.ru" is taken as a web address).
    const QString text = path.trimmed();
    static const QRegularExpression web(QStringLiteral("^(https?|ftps?)://"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Tested only after the web pattern has failed, so a match here means some other scheme, such
    // as "file:", and the text is refused.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (web.match(text).hasMatch()) {
        Launcher::openUrl(text);
    } else if (!text.isEmpty() && !scheme.match(text).hasMatch() &&
               !QStringLiteral("/~.\\").contains(text.front())) {
        Launcher::openUrl(QStringLiteral("http://") + text);
    } else if (!text.isEmpty()) {
        Prompt::show(GetMiscText(QStringLiteral("\"%1\" не веб-адрес: открываются только адреса "
                                                "http://, https:// и ftp://."),
                                 QStringLiteral("M1737"))
                         .arg(text),
                     Prompt::Icon::Warning);
    }
}

void SendMailTo(const QString& address)
{
    // Only the address: a "?" would start the mail program's own fields
    // (an attachment among them), a "#" a fragment.
    QString plain = address;
    // The percent sign must be replaced first: done last, it would also escape the percent signs
    // of the new %3F and %23. So "a%b?c" becomes "a%25b%3Fc".
    plain.replace(QLatin1Char('%'), QStringLiteral("%25"))
        .replace(QLatin1Char('?'), QStringLiteral("%3F"))
        .replace(QLatin1Char('#'), QStringLiteral("%23"));
    Launcher::openUrl(QStringLiteral("mailto:") + plain);
}

void DialNumber(const QString& number)
{
    Launcher::openUrl(QStringLiteral("tel:") + number);
}

void RunCommunication(const QWidget* control, const QString& icqPath)
{
    if (!control)
        return;
    // A control with any other tag is ignored without a message.
    switch (controlTag(control)) {
    case 100:
        DialNumber(controlText(control));
        break;
    case 200:
        SendMailTo(controlText(control));
        break;
    case 300:
        RunPath(controlText(control));
        break;
    case 400:
        RunICQ(icqPath);
        break;
    default:
        break;
    }
}

// The territory matters just for German and English: German gives 3079 for Austria, 2055 for
// Switzerland and 1031 elsewhere, while English gives 2057 for the United Kingdom and 1033
// elsewhere. A language not listed gives 0.
int LangIdOf(int qtLanguage, int qtTerritory)
{
    switch (QLocale::Language(qtLanguage)) {
    case QLocale::Russian:
        return 1049;
    case QLocale::Ukrainian:
        return 1058;
    case QLocale::Belarusian:
        return 1059;
    case QLocale::Kazakh:
        return 1087;
    case QLocale::Bulgarian:
        return 1026;
    case QLocale::German:
        return QLocale::Territory(qtTerritory) == QLocale::Austria       ? 3079
               : QLocale::Territory(qtTerritory) == QLocale::Switzerland ? 2055
                                                                         : 1031;
    case QLocale::English:
        return QLocale::Territory(qtTerritory) == QLocale::UnitedKingdom ? 2057 : 1033;
    case QLocale::French:
        return 1036;
    case QLocale::Italian:
        return 1040;
    case QLocale::Polish:
        return 1045;
    case QLocale::Spanish:
        return 3082;
    default:
        return 0;
    }
}

int GetSystemLangId()
{
    const QLocale l = QLocale::system();
    return LangIdOf(l.language(), l.territory());
}

bool IsRussianSystem()
{
    // Only the language Russian counts: a Ukrainian system gives 1058 and so false.
    return GetSystemLangId() == 1049;
}

} // namespace servis
