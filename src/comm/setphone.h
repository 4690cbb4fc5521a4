#pragma once

#include <QDialog>

class QPushButton;
class QStatusBar;
class QWidget;

// "Выбор номера": one button per filled telephone field of the current
// contact; a button dials its number and the window stays open.
class TFormSelectPhone : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSelectPhone(QWidget* parent = nullptr);
    ~TFormSelectPhone() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Adds the number buttons for the current contact and sets the height.
    void createNumberButtons();
    void dial(QPushButton* button);

    QPushButton* templateButton; // hidden: the number buttons take its picture
    QWidget* buttonPanel;
    QStatusBar* statusLine;
    QList<QPushButton*> numberButtons_;
};

extern TFormSelectPhone* FormSelectPhone;
