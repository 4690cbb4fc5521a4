/*
 * Passes each modal question to the installed handler, or to a silent fallback when there is none.
 * The free functions look the handler up at each call, so a new one counts from the next question
 * on. The file request alone does more: its folder is settled before the handler runs, and the
 * path is remembered only after a choice.
 */
#include "platform/Prompt.h"

#include "platform/AppInfo.h"
#include "platform/FileFolders.h"

namespace {

class Fallback : public Prompt::Handler
{
public:
    int message(const Prompt::Message& m) override { return m.defaultButton; }
    bool login(Prompt::Login&) override { return false; }
    bool input(const QString&, const QString&, QString&) override { return false; }
    int exec(QObject*) override { return 0; }
    bool file(Prompt::FileRequest&) override { return false; }
};

// Returned by reference so that setHandler can assign through it. The handler must outlive its
// installation.
Prompt::Handler*& current()
{
    static Prompt::Handler* h = nullptr;
    return h;
}

} // namespace

namespace Prompt {

void setHandler(Handler* h)
{
    current() = h;
}

Handler* handler()
{
    static Fallback fallback;
    return current() ? current() : &fallback;
}

int message(const Message& m)
{
    return handler()->message(m);
}

void show(const QString& text, Icon icon)
{
    Message m;
    m.caption = AppInfo::title();
    m.text = text;
    m.icon = icon;
    message(m);
}

void error(const QString& text)
{
    // An error box says what failed; a caller with nothing to say has had
    // the failure told already.
    if (text.trimmed().isEmpty())
        return;
    show(text, Icon::Critical);
}

int question(const QString& caption, const QString& text, int buttons)
{
    Message m;
    m.caption = caption;
    m.text = text;
    m.icon = Icon::Question;
    m.buttons = buttons;
    // The order of this list picks the default: Yes | No gives Yes, No | Cancel gives No. With
    // none of the four set it stays Ok.
    for (int b : {Yes, Ok, No, Cancel}) {
        if (buttons & b) {
            m.defaultButton = b;
            break;
        }
    }
    return message(m);
}

bool login(Login& l)
{
    return handler()->login(l);
}

bool input(const QString& caption, const QString& prompt, QString& value)
{
    return handler()->input(caption, prompt, value);
}

int exec(QObject* window)
{
    return handler()->exec(window);
}

} // namespace Prompt

bool Prompt::file(FileRequest& request)
{
    // Every dialog opens where the user keeps files, never in the program's folder.
    request.directory = FileFolders::startFolder(request.directory);
    // On Cancel nothing is remembered, though request.directory has already been replaced.
    if (!handler()->file(request))
        return false;
    FileFolders::remember(request.path);
    return true;
}
