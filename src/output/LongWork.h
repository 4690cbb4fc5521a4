#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// Progress of a long export or print: once more than a few thousand rows have
// gone by, a progress window shows the count, keeps the windows painted and
// offers to cancel. Shorter work shows nothing.
class LongWork
{
public:
    static constexpr int kShowAfter = 2000;

    // `label` holds "%1" for the number of rows done.
    LongWork(QWidget* parent, QString label);
    ~LongWork();

    // False once the user has cancelled.
    bool step(int done);

private:
    QWidget* parent_;
    QString label_;
    std::unique_ptr<QProgressDialog> dialog_;
};
