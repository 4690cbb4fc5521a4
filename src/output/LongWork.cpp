/*
 * Shows a progress window during long work and reports whether to go on; the caller passes its
 * running count to step() and stops at the first false.
 */
#include "output/LongWork.h"

#include "lang/Texts.h"

#include <QCoreApplication>
#include <QProgressDialog>

LongWork::LongWork(QWidget* parent, QString label) : parent_(parent), label_(std::move(label)) {}

LongWork::~LongWork() = default;

bool LongWork::step(int done)
{
    // Only multiples of 256 get further, the first being 2048, so the count should rise one by
    // one.
    if (done <= kShowAfter || done % 256 != 0)
        return true;
    if (!dialog_) {
        dialog_ = std::make_unique<QProgressDialog>(parent_);
        dialog_->setObjectName(QStringLiteral("LongWorkProgress"));
        dialog_->setWindowTitle(QCoreApplication::applicationName());
        dialog_->setCancelButtonText(
            GetMiscText(QStringLiteral("Отмена"), QStringLiteral("M1103")));
        dialog_->setRange(0, 0); // the total is not known in advance
        dialog_->setMinimumDuration(0);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->show();
    }
    dialog_->setLabelText(label_.arg(done));
    // Delivers the click on the cancel button that the next line asks about.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}
