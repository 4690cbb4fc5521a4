/*
 * Opens the help page of the current language in the system's viewer, at the section that suits
 * the calling window. open builds the path from the language file's page name, checks that the
 * file is there, and takes the URL fragment from sectionOf. Both failures, a missing page and a
 * launch that did not succeed, are reported with the path.
 */
#include "main/Help.h"

#include "lang/Texts.h"
#include "platform/AppInfo.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace Help {

QString sectionOf(const QString& window)
{
    static const struct
    {
        const char* window;
        const char* section;
    } sections[] = {
        {"FormMain", "main"},           {"FormEdit", "card"},
        {"FormRefBookUse", "card"},     {"FormReferenceBook", "card"},
        {"FormSearch", "search"},       {"FormSchSearch", "search"},
        {"FormScheduler", "scheduler"}, {"FormSchedulerEdit", "scheduler"},
        {"FormMessage", "scheduler"},   {"FormBirthdays", "scheduler"},
        {"FormOptions", "sharing"},     {"FormTools", "backup"},
    };
    // Several windows share a section: "FormBirthdays" and "FormMessage" both give "scheduler".
    // The match is exact and case-sensitive.
    for (const auto& s : sections)
        if (window == QLatin1String(s.window))
            return QString::fromLatin1(s.section);
    return QStringLiteral("about");
}

void open(const QWidget* window)
{
    // The language file names the page; only a file of the Help folder is opened.
    const QString page =
        QFileInfo(GetMiscText(QStringLiteral("M020"), QStringLiteral("M020"))).fileName();
    // fileName() has dropped any folder part, so "x/page.html" would become "page.html" and the
    // path stays directly inside Help.
    const QString path = AppInfo::programFolder() + QStringLiteral("Help/") + page;
    if (page.isEmpty() || !QFileInfo(path).isFile()) {
        Prompt::error(GetMiscText(QStringLiteral("Страница справки %1 не установлена."),
                                  QStringLiteral("M1771"))
                          .arg(QDir::toNativeSeparators(path)));
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // The fragment is the part after "#": "FormSearch" gives "#search", and a null window has an
    // empty name and so gives "#about".
    url.setFragment(sectionOf(window ? window->objectName() : QString()));
    if (!Launcher::openUrl(url.toString()))
        Prompt::error(GetMiscText(QStringLiteral("Не удалось открыть страницу справки %1."),
                                  QStringLiteral("M1772"))
                          .arg(QDir::toNativeSeparators(path)));
}

} // namespace Help
