#pragma once

#include <QString>

#include <functional>

class QWidget;

// Long work on a worker thread while a progress window over `parent` shows
// what it does and how far it has come, and offers to cancel. The window's
// thread keeps painting and answering meanwhile.
namespace BackgroundWork {

// The work's side, callable from its thread: the text of what it does now
// ("%1" stands for `done`), how far it has come and how far it goes (0: not
// known). Returns false once the user has cancelled; the work should then stop.
using Report = std::function<bool(const QString& text, qint64 done, qint64 total)>;

// Runs `work` and returns when it has ended, passing on what it threw.
void run(QWidget* parent, const QString& caption, const std::function<void(const Report&)>& work);

} // namespace BackgroundWork
