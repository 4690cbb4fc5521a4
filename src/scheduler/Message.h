#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
struct Reminder;

// The reminder window: one task's title, date, time and description, on top of
// every other window until OK closes it.
class TFormMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMessage(QWidget* parent = nullptr);
    ~TFormMessage() override;

    // Picture panel at the left.
    QFrame* Panel1;
    QLabel* Image1; // the task picture, 32 x 32
    // Caption labels: "Задача", "Дата", "Время", "Описание".
    QLabel *Label1, *Label2, *Label3, *Label4;
    // The task's values beside them; the description wraps onto further lines.
    QLabel *lbTask, *lbDate, *lbTime, *lbDesc;
    // Bottom strip with the OK button, and an empty status bar.
    QFrame* Panel2;
    QPushButton* BitBtn1;
    QStatusBar* StatusBar1;

    // Fills the value labels with a task's reminder.
    void showReminder(const Reminder& r);
    void BitBtn1Click();
};

// The single start-up instance, shown unfilled by the menu command "Задача".
extern TFormMessage* FormMessage;
