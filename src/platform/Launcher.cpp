/*
 * Turns each call that reaches outside the program into a Request and hands it to one handler.
 * dispatch() picks the installed handler, or the built-in Real when there is none, at every call,
 * so a replacement takes effect at once.
 */
#include "platform/Launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace {

class Real : public Launcher::Handler
{
public:
    bool launch(const Launcher::Request& r) override
    {
        switch (r.kind) {
        case Launcher::Request::Kind::OpenUrl: {
            QUrl url(r.target);
            // Both "/tmp/a.txt", with no scheme, and "C:/a.txt", whose drive letter parses as a
            // one-letter scheme, are opened as files.
            if (url.scheme().size() <= 1) // a local path ("C:" counts as none)
                url = QUrl::fromLocalFile(r.target);
            return QDesktopServices::openUrl(url);
        }
        case Launcher::Request::Kind::StartProgram:
            // The program runs on its own: true means it started, and its exit is not awaited.
            return !r.target.isEmpty() && QProcess::startDetached(r.target, r.args);
        case Launcher::Request::Kind::Wait:
            // This blocks the calling thread. A negative time becomes 0, as the unsigned cast
            // would make it huge.
            QThread::msleep(static_cast<unsigned long>(qMax(0, r.milliseconds)));
            return true;
        case Launcher::Request::Kind::PlaySound:
            return play(r.target);
        }
        return false;
    }

private:
    // One player for the whole run, released with the application; a new
    // sound restarts it.
    static bool play(const QString& path)
    {
        if (!QFileInfo(path).isFile() || !QCoreApplication::instance())
            return false;
        // The application object owns the player and deletes it; QPointer then turns null instead
        // of dangling.
        static QPointer<QSoundEffect> effect;
        if (!effect)
            effect = new QSoundEffect(QCoreApplication::instance());
        effect->stop();
        effect->setSource(QUrl::fromLocalFile(path));
        effect->play();
        return true;
    }
};

Launcher::Handler*& current()
{
    static Launcher::Handler* h = nullptr;
    return h;
}

bool dispatch(const Launcher::Request& r)
{
    static Real real;
    Launcher::Handler* h = current() ? current() : &real;
    return h->launch(r);
}

} // namespace

namespace Launcher {

void setHandler(Handler* h)
{
    // Only the pointer is kept, so the handler must outlive its use here; null brings Real back.
    current() = h;
}

bool openUrl(const QString& address)
{
    return dispatch({Request::Kind::OpenUrl, address, {}, 0});
}

bool startProgram(const QString& program, const QStringList& args)
{
    return dispatch({Request::Kind::StartProgram, program, args, 0});
}

void wait(int milliseconds)
{
    dispatch({Request::Kind::Wait, QString(), {}, milliseconds});
}

bool playSound(const QString& path)
{
    return dispatch({Request::Kind::PlaySound, path, {}, 0});
}

} // namespace Launcher
