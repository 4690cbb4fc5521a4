#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class TDBDateEdit;
class TDBEdit;
class TDBMemo;
class TDBNavigator;

// The task editor: one task of the task table in labelled boxes.
class TFormSchedulerEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSchedulerEdit(QWidget* parent = nullptr);
    ~TFormSchedulerEdit() override;

    // Picture panel at the left.
    QFrame* Panel2;
    QLabel* Image1;
    // The task's boxes with their labels: title, date, hour and minute, the
    // lead in days, hours and minutes, and the description.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    TDBEdit* DBEdit1;                     // Contact
    TDBDateEdit* DBDateEdit1;             // ContactDate
    TDBEdit *DBEdit3, *DBEdit4;           // ContactHour, ContactMin
    TDBEdit *DBEdit2, *DBEdit5, *DBEdit6; // NotyfiBehindDays, ...Hours, ...Min
    TDBMemo* DBMemo1;                     // ContactDesc
    // Bottom strip: navigator, "&Ok" and "Отмена"; an empty status bar.
    QFrame* Panel1;
    TDBNavigator* DBNavigator1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QStatusBar* StatusBar1;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TFormSchedulerEdit* FormSchedulerEdit;

// The main window's task commands, also on the scheduler window's bar: a new
// task in the task editor, and the current task in the task editor.
void SchedulerAddExecute();
void SchedulerEditExecute();

// Ends a pending addition or change of the task table by storing it; a store
// the database refuses is reported and the change stays pending.
void postPendingTask();
// Discards a pending addition or change of the task table, ignoring errors.
void cancelPendingTask();
