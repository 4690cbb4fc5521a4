/*
 * Runs a function on a worker thread while a window-modal progress dialog stays alive in the
 * caller's thread. Reports reach the dialog as queued calls, the cancel button answers through an
 * atomic flag that the next report returns, and an exception is carried over and thrown again once
 * the thread has ended.
 */
#include "ui/BackgroundWork.h"

#include "lang/Language.h"

#include <QEventLoop>
#include <QLocale>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>

namespace BackgroundWork {

void run(QWidget* parent, const QString& caption, const std::function<void(const Report&)>& work)
{
    QProgressDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("BackgroundWork"));
    dialog.setWindowTitle(caption);
    dialog.setAccessibleName(caption);
    dialog.setWindowModality(Qt::WindowModal);
    // Reaching the maximum would otherwise reset and hide the window, though another step may
    // follow and count from zero again.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setRange(0, 0);
    std::atomic<bool> cancelled{false};
    QObject::connect(&dialog, &QProgressDialog::canceled, [&cancelled] { cancelled = true; });

    const QPointer<QProgressDialog> shown(&dialog);
    const Report report = [&cancelled, shown](const QString& text, qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            shown.data(),
            [shown, text, done, total] {
                if (!shown)
                    return;
                // The bar counts in thousandths, so that any count fits.
                shown->setRange(0, total > 0 ? 1000 : 0);
                // 250 of 2000 gives 125; a count beyond the total stays at 1000.
                if (total > 0)
                    shown->setValue(int(qMin<qint64>(1000, done * 1000 / total)));
                shown->setLabelText(text.arg(interfaceLocale().toString(done)));
            },
            Qt::QueuedConnection);
        return !cancelled;
    };

    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(report);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // The loop lives in this thread, so the signal is queued and ends the loop even when the work
    // finishes before exec starts.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    dialog.show();
    loop.exec();
    thread->wait();
    // The reports still queued find the window gone.
    dialog.hide();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace BackgroundWork
