#pragma once

#include <QWidget>

class QProgressBar;

// The start-up window: the product picture, its name and a progress bar.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* parent = nullptr);

    // Adds to the bar's position, which never passes its maximum.
    void advance(int step);

private:
    QProgressBar* progress;
};
