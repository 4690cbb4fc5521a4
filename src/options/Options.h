#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class Settings;

// The Options dialog "Настройка": the connection settings of Phones.ini (the
// first page) and the grid columns (the second, hidden page). Settings take
// effect at the next start.
class TFormOptions : public QDialog
{
    Q_OBJECT
public:
    // Changes take effect in `settings` as they are saved.
    explicit TFormOptions(Settings& settings, QWidget* parent = nullptr);
    ~TFormOptions() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSettings();
    // Fills the connection page from Phones.ini, read afresh.
    void showConnection();
    // Saves what the user changed on the connection page; the password goes
    // to the credential store only.
    void saveConnection();
    // Fills and saves the birthday group.
    void showBirthdayOptions();
    void saveBirthdayOptions();
    QGroupBox* createBirthdayGroup();

    Settings& settings_;
    // The connection page as it was shown: OK writes only what differs.
    struct Shown
    {
        QString server;
        QString database;
        QString user;
        QString password;
        bool loginPrompt = true;
        bool refreshOnNotice = false;
    } shown_;
    QLineEdit* serverBox;
    QLineEdit* databaseBox;
    QLineEdit* userBox;
    QLineEdit* passwordBox;
    QComboBox* loginPromptBox;
    // Another copy's change refreshes the lists by themselves.
    QCheckBox* refreshOnNoticeBox;
    // Birthdays, below the pages: listed and reminded of or not, and how many
    // days the list covers. These take effect at once.
    QCheckBox* birthdaysBox;
    QSpinBox* birthdayDaysBox;
};

extern TFormOptions* FormOptions;
