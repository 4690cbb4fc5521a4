#pragma once

#include "BirthdayList.h"

#include <QDialog>

class QPushButton;
class TFormMessage;
class QTableWidget;
class QToolButton;

// The coming birthdays: one row per contact with the name, the day, the age
// turned and a button that dials the contact. Shown by the birthday check at
// start and on each new day, never with an empty list.
class TFormBirthdays : public QDialog
{
    Q_OBJECT
public:
    explicit TFormBirthdays(QWidget* parent = nullptr);
    ~TFormBirthdays() override;

    // The list: name, date, age, and the dial button of each row (its menu
    // offers the contact's other numbers).
    QTableWidget* ListBirthdays;
    // Bottom strip with "Закрыть".
    QWidget* Panel1;
    QPushButton* BitBtn1;

    // Fills the list, today's birthdays in bold, and shows the window, or
    // hides it when the list is empty.
    void showList(const std::vector<Birthday>& list, const QDate& today);
    const std::vector<Birthday>& list() const { return list_; }
    // The dial button of a row, or null when the contact has no number.
    QToolButton* dialButton(int row) const;

    void BitBtn1Click();

private:
    std::vector<Birthday> list_;
};

// The single start-up instance.
extern TFormBirthdays* FormBirthdays;

// Fills a reminder window with a birthday of the day: the contact, the date,
// the age turned and the numbers, in the loaded language.
void showBirthday(TFormMessage& window, const Birthday& b);
