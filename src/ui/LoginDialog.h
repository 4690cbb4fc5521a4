#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "Database Login": the database's name, the user name and the password.
class TLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginDialog(QWidget* parent = nullptr);

    void setDatabaseName(const QString& name);
    void setUser(const QString& user);
    QString user() const;
    QString password() const;

private:
    QLabel* databaseName;
    QLineEdit* userBox;
    QLineEdit* passwordBox;
};
