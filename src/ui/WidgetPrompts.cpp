/*
 * Answers the program's prompt requests with modal Qt dialogs placed over the active window.
 * Requests are translated to Qt's terms, the call blocks until the user closes the dialog, and the
 * result is translated back. Login, input and file requests are filled in place, and only when the
 * user confirms; after a cancel the caller's values are as they were.
 */
#include "ui/WidgetPrompts.h"

#include "ui/LoginDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton toQt(int button)
{
    switch (button) {
    case Prompt::Cancel:
        return QMessageBox::Cancel;
    case Prompt::Yes:
        return QMessageBox::Yes;
    case Prompt::No:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// The reverse of toQt(); a result other than Cancel, Yes or No reads as Ok.
int fromQt(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return Prompt::Cancel;
    case QMessageBox::Yes:
        return Prompt::Yes;
    case QMessageBox::No:
        return Prompt::No;
    default:
        return Prompt::Ok;
    }
}

QMessageBox::Icon iconOf(Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::Icon::Information:
        return QMessageBox::Information;
    case Prompt::Icon::Warning:
        return QMessageBox::Warning;
    case Prompt::Icon::Critical:
        return QMessageBox::Critical;
    case Prompt::Icon::Question:
        return QMessageBox::Question;
    case Prompt::Icon::None:
        // None leaves the switch and gets no icon, as does a value outside the enumeration.
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int WidgetPrompts::message(const Prompt::Message& m)
{
    QMessageBox box(iconOf(m.icon), m.caption, m.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // The buttons are bits of one mask: Yes | No adds those two and skips Ok and Cancel. If none
    // of the four is set, QMessageBox supplies an Ok button itself.
    for (int b : {Prompt::Yes, Prompt::No, Prompt::Ok, Prompt::Cancel})
        if (m.buttons & b)
            box.addButton(toQt(b));
    // The default is looked up among the buttons already added, so this has to follow the loop.
    box.setDefaultButton(toQt(m.defaultButton));
    return fromQt(box.exec());
}

bool WidgetPrompts::login(Prompt::Login& login)
{
    TLoginDialog dialog(QApplication::activeWindow());
    // Replaces the title that the dialog's constructor set.
    dialog.setWindowTitle(login.caption);
    dialog.setDatabaseName(login.databaseName);
    dialog.setUser(login.user);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    login.user = dialog.user();
    login.password = dialog.password();
    return true;
}

bool WidgetPrompts::input(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Normal, value, &ok);
    // The flag tells a cancel from an empty answer: OK on an empty box stores an empty string and
    // returns true.
    if (ok)
        value = text;
    return ok;
}

int WidgetPrompts::exec(QObject* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    // A null pointer or an object that is not a dialog gives 0, the same number as
    // QDialog::Rejected.
    return dialog ? dialog->exec() : 0;
}

bool WidgetPrompts::file(Prompt::FileRequest& request)
{
    QWidget* parent = QApplication::activeWindow();
    // Only the save dialog reports the chosen filter; opening a file leaves request.selectedFilter
    // untouched.
    const QString path =
        request.mode == Prompt::FileRequest::Mode::Open
            ? QFileDialog::getOpenFileName(parent, request.caption, request.directory,
                                           request.filter)
            : QFileDialog::getSaveFileName(parent, request.caption, request.directory,
                                           request.filter, &request.selectedFilter);
    // Qt's file dialogs return a null string on cancel.
    if (path.isEmpty())
        return false;
    request.path = path;
    return true;
}
