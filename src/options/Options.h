#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// The Options dialog "Настройка": the connection settings of Phones.ini (the
// first page) and the grid columns (the second, hidden page). Settings take
// effect at the next start.
class TFormOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TFormOptions(QWidget* parent = nullptr);
    ~TFormOptions() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLineEdit* EditServer;
    QLineEdit* EditDB;
    QLineEdit* EditUser;
    QLineEdit* EditPass;
    QComboBox* cmbPromt;
    // Another copy's change refreshes the lists by themselves.
    QCheckBox* cbRefreshOnNotice;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    // Birthdays, below the pages: listed and reminded of or not, and how many
    // days the list covers. These take effect at once.
    QGroupBox* GroupBirthdays;
    QCheckBox* cbBirthdays;
    QLabel* lbBirthdayDays;
    QSpinBox* seBirthdayDays;

    // Fills the connection page from Phones.ini, read afresh.
    void ConnectOptions();
    // Saves the connection page; the password goes to the credential store only.
    void BitBtn1Click();

    // Fills and saves the birthday group.
    void BirthdayOptions();
    void SaveBirthdayOptions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    QGroupBox* createBirthdayGroup();
};

extern TFormOptions* FormOptions;
