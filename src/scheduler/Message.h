#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class QLabel;
struct Reminder;

// The reminder window: one task's title, date, time and description, on top of
// every other window until OK closes it. The captions stand in a column as
// wide as the widest; a long title wraps and a long description scrolls.
class TFormMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMessage(QWidget* parent = nullptr);
    ~TFormMessage() override;

    // Fills the value labels with a task's reminder, the captions in the
    // language the windows speak now.
    void showReminder(const Reminder& r);
    // Fills the rows, top to bottom (task, date, time, description): a
    // caption given replaces the one shown, a null one keeps it.
    void showRows(const QStringList& captions, const QStringList& values);

private:
    static constexpr int kRows = 4;
    // Caption labels: "Задача", "Дата", "Время", "Описание", and the task's
    // values beside them.
    std::array<QLabel*, kRows> captions_;
    std::array<QLabel*, kRows> values_;
};

// The single start-up instance, shown unfilled by the menu command "Задача".
extern TFormMessage* FormMessage;
