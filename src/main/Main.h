#pragma once

#include <QMainWindow>

// The main window: the program's first window; closing it ends the program.
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);

    // Commits the main transaction and disconnects, each step guarded.
    void CloseProcedure();

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TFormMain* FormMain;
