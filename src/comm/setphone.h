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

    QPushButton* BitBtnPhone; // the hidden template
    QWidget* Panel1;
    QPushButton* btnClose;
    QStatusBar* StatusBar1;
    QList<QPushButton*> numberButtons;

    // Adds the number buttons for the current contact and sets the height.
    void CreateControls();
    void BitBtnPhoneClick(QPushButton* button);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFormSelectPhone* FormSelectPhone;
