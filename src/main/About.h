#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the product name with its edition and version, and a close button.
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
    ~TFormAbout() override;
    QLabel* ProductName;
    QLabel* Version;
    QPushButton* OKButton;
};

extern TFormAbout* FormAbout;
