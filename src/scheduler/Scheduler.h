#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

class FormStorage;
class QDateEdit;
class BirthdayCheck;
class ReminderCheck;
class TDBGridEh;
class TDM;
class TFormMessage;
struct Reminder;

// The scheduler window: the task grid, edited in place, narrowed to one date or
// by the task search, printed and exported; and, hidden from start-up to
// shutdown, the once-a-minute reminder check with its windows and sound.
class TFormScheduler : public QDialog
{
    Q_OBJECT
public:
    explicit TFormScheduler(TDM& dm, QWidget* parent = nullptr);
    ~TFormScheduler() override;

    // One check over every task: a reminder window and the sound for each task
    // whose reminder has come since the previous check.
    void checkReminders();
    // The birthday check, with its failure reported: at start and after each
    // reminder check, the list of the coming birthdays once a day, and a
    // reminder window with the sound for each birthday of the day, once per
    // contact.
    void runBirthdayCheck();
    // The reminder windows the checks opened that are still open.
    QList<TFormMessage*> reminderWindows() const;

    // The sound file the reminders play: `onTaskSound` of the settings when
    // set (a relative name against the program folder), else Sounds/Notify.wav.
    static QString soundFile(const QString& onTaskSound);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The check of every minute: reminders, then birthdays.
    void minuteCheck();
    void checkBirthdays();
    void openReminder(const Reminder& r);
    void showReminderWindow(TFormMessage* w);
    void keepGridLayout();
    // Opens the tasks with the grid's stored layout.
    void showTasks();
    // Narrows the grid to the tasks of the picker's date.
    void showTasksOfDate();
    void deleteTask();
    void findTasks();
    void printTasks();
    void exportTasks();
    void saveAndClose();
    void cancelAndClose();

    // The date picker that narrows the grid to one date, and the task grid,
    // bound to the data module's task table.
    TDM& dm_;
    QDateEdit* datePicker;
    TDBGridEh* taskGrid;
    std::unique_ptr<ReminderCheck> check_;
    std::unique_ptr<BirthdayCheck> birthdays_;
    std::unique_ptr<FormStorage> placement;
    QList<QPointer<TFormMessage>> reminders_;
    bool placed_ = false;
};

extern TFormScheduler* FormScheduler;
