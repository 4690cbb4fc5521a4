#pragma once

#include <QDialog>

class QPushButton;
class QStatusBar;
class QWidget;

namespace dac {
class Table;
}

// "Выбор номера": one button per filled telephone field of the current
// contact (the current row of `contacts`); a button dials its number and the
// window stays open.
class TFormSelectPhone : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSelectPhone(dac::Table& contacts, QWidget* parent = nullptr);
    ~TFormSelectPhone() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Adds the number buttons for the current contact and sets the height.
    void createNumberButtons();
    void dial(QPushButton* button);

    dac::Table& contacts_;
    QPushButton* templateButton; // hidden: the number buttons take its picture
    QWidget* buttonPanel;
    QStatusBar* statusLine;
    QList<QPushButton*> numberButtons_;
};

extern TFormSelectPhone* FormSelectPhone;
