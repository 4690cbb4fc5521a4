/*
 * Builds a modal form with a database label, a user box and a masked password box, and hands back
 * what was typed. The constructor creates the widgets; the setters fill them before the dialog
 * runs, and the getters read the boxes directly, so they return the current text even after a
 * cancel. The widgets are children of the dialog and are deleted with it.
 */
#include "ui/LoginDialog.h"

#include "lang/Texts.h"
#include "ui/FormHelpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TLoginDialog::TLoginDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(GetMiscText(QStringLiteral("Вход в базу данных"), QStringLiteral("M1800")));
    auto* form = new QFormLayout;
    databaseName = new QLabel(this);
    databaseName->setObjectName(QStringLiteral("DatabaseName"));
    databaseName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    userBox = new QLineEdit(this);
    userBox->setObjectName(QStringLiteral("EditUser"));
    passwordBox = new QLineEdit(this);
    passwordBox->setObjectName(QStringLiteral("EditPassword"));
    passwordBox->setEchoMode(QLineEdit::Password);
    FormHelpers::addLabelled(
        form, GetMiscText(QStringLiteral("База данных:"), QStringLiteral("M1801")), databaseName);
    FormHelpers::addLabelled(
        form, GetMiscText(QStringLiteral("&Пользователь:"), QStringLiteral("M1802")), userBox);
    FormHelpers::addLabelled(form, GetMiscText(QStringLiteral("&Пароль:"), QStringLiteral("M1803")),
                             passwordBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Ok closes the dialog without checking the boxes, so an empty user or password reaches the
    // caller as it is.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TLoginDialog::setDatabaseName(const QString& name)
{
    databaseName->setText(name);
}

// Focus goes to the first box still to be filled: an empty user puts it in the user box, while
// "ann" puts it in the password box.
void TLoginDialog::setUser(const QString& user)
{
    userBox->setText(user);
    // Without this, a password typed earlier would stay beside the new user name.
    passwordBox->clear();
    (user.isEmpty() ? userBox : passwordBox)->setFocus();
}

QString TLoginDialog::user() const
{
    return userBox->text();
}
QString TLoginDialog::password() const
{
    return passwordBox->text();
}
