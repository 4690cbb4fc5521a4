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
    databaseName = new QLabel(this);
    databaseName->setObjectName(QStringLiteral("DatabaseName"));
    databaseName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    userBox = new QLineEdit(this);
    userBox->setObjectName(QStringLiteral("EditUser"));
    passwordBox = new QLineEdit(this);
    passwordBox->setObjectName(QStringLiteral("EditPassword"));
    passwordBox->setEchoMode(QLineEdit::Password);
    FormHelpers::addLabelled(form, QStringLiteral("Database:"), databaseName);
    FormHelpers::addLabelled(form, QStringLiteral("&User Name:"), userBox);
    FormHelpers::addLabelled(form, QStringLiteral("&Password:"), passwordBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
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

void TLoginDialog::setUser(const QString& user)
{
    userBox->setText(user);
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
