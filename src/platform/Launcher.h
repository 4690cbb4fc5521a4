#pragma once

#include <QString>
#include <QStringList>

// Every launch of something outside the program (a document, web or mail
// address, a dialer, a program such as the database server, a sound) goes
// through here, so that tests can read back what would have been started.
namespace Launcher {

struct Request
{
    enum class Kind
    {
        OpenUrl,
        StartProgram,
        Wait,
        PlaySound
    };
    Kind kind;
    QString target;   // the address, the program's path, or the sound file
    QStringList args; // the program's arguments, each passed as one argument
    int milliseconds = 0;
};

class Handler
{
public:
    virtual ~Handler() = default;
    // Returns false when the launch failed.
    virtual bool launch(const Request& r) = 0;
};

// Installs a handler (not owned); nullptr restores the real launcher.
void setHandler(Handler* handler);

// Hands an address ("mailto:", "tel:", "https:", a file path) to the desktop's
// registered handler.
bool openUrl(const QString& address);
// Starts a program with its arguments, detached and without a shell.
bool startProgram(const QString& program, const QStringList& args);
// Blocks the program for a while (as after starting the server).
void wait(int milliseconds);
// Starts playing a wave file without waiting for its end; a sound still
// playing stops first. Returns false, silently, when the file is missing or
// cannot be played (no sound device).
bool playSound(const QString& path);

} // namespace Launcher
