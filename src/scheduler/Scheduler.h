#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

class FormStorage;
class QAction;
class QDateEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTimer;
class QToolButton;
class BirthdayCheck;
class ReminderCheck;
class TDBGridEh;
class TDBNavigator;
class TFormMessage;
struct Reminder;

// The scheduler window: the task grid, edited in place, narrowed to one date or
// by the task search, printed and exported; and, hidden from start-up to
// shutdown, the once-a-minute reminder check with its windows and sound.
class TFormScheduler : public QDialog
{
    Q_OBJECT
public:
    explicit TFormScheduler(QWidget* parent = nullptr);
    ~TFormScheduler() override;

    // Command bar: add, edit, delete, search, print, Excel, and the date picker
    // that narrows the grid to one date.
    QScrollArea* PageScroller1;
    QWidget* SpeedBar1;
    QToolButton *SpeedItem6, *SpeedItem7, *SpeedItem8, *SpeedItem10, *SpeedItem20, *SpeedItem18;
    QDateEdit* DateTimePicker1;
    // The task grid, bound to the data module's task table.
    TDBGridEh* DBGridEh1;
    // Bottom strip: navigator, "&Ok" and "Отмена"; an empty status bar.
    QWidget* Panel1;
    TDBNavigator* DBNavigator1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QStatusBar* StatusBar1;
    // The window's own commands.
    QAction *acDelete, *acFind, *acPrint, *acToExcel;
    // The reminder check's timer, every minute from creation.
    QTimer* TimerScheduler;

    // One check over every task: a reminder window and the sound for each task
    // whose reminder has come since the previous check.
    void CheckReminders();
    void TimerSchedulerTimer();
    // The birthday check, at start and after each reminder check: the list of
    // the coming birthdays once a day, and a reminder window with the sound
    // for each birthday of the day, once per contact.
    void CheckBirthdays();
    // CheckBirthdays with its failure reported.
    void runBirthdayCheck();
    // The reminder windows the checks opened that are still open.
    QList<TFormMessage*> reminderWindows() const;

    void FormShow();
    void DBGridEh1DblClick();
    void DateTimePicker1Change();
    void acDeleteExecute();
    void acFindExecute();
    void acPrintExecute();
    void acToExcelExecute();
    void BitBtn1Click();
    void BitBtn2Click();

    // The sound file the reminders play: OnTaskSound of the settings when set
    // (a relative name against the program folder), else Sounds/Notify.wav.
    static QString soundFile();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openReminder(const Reminder& r);
    void showReminderWindow(TFormMessage* w);
    void keepGridLayout();

    std::unique_ptr<ReminderCheck> check_;
    std::unique_ptr<BirthdayCheck> birthdays_;
    std::unique_ptr<FormStorage> FormStorage1;
    QList<QPointer<TFormMessage>> reminders_;
    bool placed_ = false;
};

extern TFormScheduler* FormScheduler;
