#pragma once

#include <QString>

class QObject;

// The one seam through which every modal interaction passes: message boxes,
// questions, the database login, input boxes and modal windows. The windows
// install the real dialogs; tests install a scripted answerer.
namespace Prompt {

enum Button
{
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8
};
enum class Icon
{
    None,
    Information,
    Warning,
    Critical,
    Question
};

struct Message
{
    QString caption;
    QString text;
    Icon icon = Icon::None;
    int buttons = Ok;
    int defaultButton = Ok;
};

struct Login
{
    QString caption;
    QString databaseName;
    QString user;
    QString password;
};

struct FileRequest
{
    enum class Mode
    {
        Open,
        Save
    };
    Mode mode = Mode::Open;
    QString caption;
    QString filter; // "Pictures (*.jpg *.bmp)|..." in Qt's form: "Pictures (*.jpg *.bmp);;All (*)"
    QString directory;      // a suggestion: FileFolders decides where the dialog opens
    QString path;           // the chosen file
    QString selectedFilter; // the file type chosen in the dialog, when it offers several
};

class Handler
{
public:
    virtual ~Handler() = default;
    // Returns the button pressed.
    virtual int message(const Message& m) = 0;
    // Returns false on Cancel; otherwise `login` holds the typed name and password.
    virtual bool login(Login& login) = 0;
    // Returns false on Cancel; otherwise `value` holds the typed text.
    virtual bool input(const QString& caption, const QString& prompt, QString& value) = 0;
    // Shows a window modally and returns its result code.
    virtual int exec(QObject* window) = 0;
    // Returns false on Cancel; otherwise `request.path` holds the chosen file.
    virtual bool file(FileRequest& request) = 0;
};

// Installs a handler (not owned); nullptr restores the fallback, which answers
// every question with its default and shows nothing.
void setHandler(Handler* handler);
Handler* handler();

int message(const Message& m);
// A message box with the application title as caption and one OK button.
void show(const QString& text, Icon icon = Icon::None);
// The application's error report: the error's text under the application
// title; an empty text shows nothing.
void error(const QString& text);
// A question with a question icon; returns the button pressed (`buttons`'
// first is the default).
int question(const QString& caption, const QString& text, int buttons);
bool login(Login& login);
bool input(const QString& caption, const QString& prompt, QString& value);
int exec(QObject* window);
bool file(FileRequest& request);

} // namespace Prompt
