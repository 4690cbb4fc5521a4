#include "ui/LoginDialog.h"

#include "ui/FormHelpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TLoginDialog::TLoginDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Database Login"));
    auto* form = new QFormLayout;
    DatabaseName = new QLabel(this);
    DatabaseName->setObjectName(QStringLiteral("DatabaseName"));
    DatabaseName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    EditUser = new QLineEdit(this);
    EditUser->setObjectName(QStringLiteral("EditUser"));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    FormHelpers::addLabelled(form, QStringLiteral("Database:"), DatabaseName);
    FormHelpers::addLabelled(form, QStringLiteral("&User Name:"), EditUser);
    FormHelpers::addLabelled(form, QStringLiteral("&Password:"), EditPassword);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TLoginDialog::setDatabaseName(const QString& name)
{
    DatabaseName->setText(name);
}

void TLoginDialog::setUser(const QString& user)
{
    EditUser->setText(user);
    EditPassword->clear();
    (user.isEmpty() ? EditUser : EditPassword)->setFocus();
}

QString TLoginDialog::user() const
{
    return EditUser->text();
}
QString TLoginDialog::password() const
{
    return EditPassword->text();
}
