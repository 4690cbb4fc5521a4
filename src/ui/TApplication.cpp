/*
 * Wraps event delivery so that an exception leaving a handler ends in an error box instead of
 * leaving the event loop. notify() catches it and hands it to reportException(), which rethrows it
 * to find its type and choose the text.
 */
#include "ui/TApplication.h"

#include "dataaccess/DbError.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"
#include "ui/Icons.h"

// QApplication keeps referring to argc and argv, so both must outlive this object.
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(AppInfo::title());
    setApplicationDisplayName(AppInfo::title());
    // Every window shows the program's icon; the desktop entry names the program.
    setWindowIcon(Icons::application());
    setDesktopFileName(QStringLiteral("org.telvari.Telvari"));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
    }
    // Reached only after an exception; the event counts as not handled.
    return false;
}

void TApplication::reportException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    } catch (const std::exception& e) {
        Prompt::error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Prompt::error(QStringLiteral("Unknown error"));
    }
}
