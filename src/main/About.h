#pragma once

#include <QDialog>

// The about box: the product name with its edition and version, and a close button.
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
    ~TFormAbout() override;
};

extern TFormAbout* FormAbout;
