#pragma once

#include <QApplication>

#include <exception>

// The application object: its error report shows any error that a command,
// window or handler does not handle, in a message box under the application
// title, and the program goes on.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error held by `error` as the application's error report.
    static void reportException(std::exception_ptr error);
};
