#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

// The start-up window: the product picture, its name and a progress bar.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* Label1;
    QProgressBar* ProgressBar1;

    // Adds to the bar's position, which never passes its maximum.
    void advance(int step);
};
