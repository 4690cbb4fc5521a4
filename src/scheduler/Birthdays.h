#pragma once

#include "scheduler/BirthdayList.h"

#include <QDialog>

class BirthdayModel;
class QTableView;
class QToolButton;
class TFormMessage;

// The coming birthdays: one row per contact with the name, the day and the
// age turned, and a button that dials the chosen contact. Shown by the
// birthday check at start and on each new day, never with an empty list.
class TFormBirthdays : public QDialog
{
    Q_OBJECT
public:
    explicit TFormBirthdays(QWidget* parent = nullptr);
    ~TFormBirthdays() override;

    // Fills the list, today's birthdays in bold, chooses the first contact and
    // shows the window, or hides it when the list is empty.
    void showList(const std::vector<Birthday>& list, const QDate& today);

private:
    // The contact chosen in the list, or null.
    const Birthday* chosen() const;
    // Dials the chosen contact's first number.
    void dialChosen();
    // The dial button follows the chosen contact's numbers.
    void chosenChanged();

    // The list: name, date and age of each contact, today's in bold; a double
    // click dials the contact. "Позвонить" dials the chosen contact (its menu
    // offers each of the contact's numbers).
    QTableView* listView;
    QToolButton* dialButton;
    BirthdayModel* model_;
};

// The single start-up instance.
extern TFormBirthdays* FormBirthdays;

// Fills a reminder window with a birthday of the day: the contact, the date,
// the age turned and the numbers, in the loaded language.
void showBirthday(TFormMessage& window, const Birthday& b);
