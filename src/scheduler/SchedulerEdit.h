#pragma once

#include <QDialog>

class TaskStore;

// The task editor: the current task of the task table in labelled boxes.
class TFormSchedulerEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSchedulerEdit(TaskStore& tasks, QWidget* parent = nullptr);
    ~TFormSchedulerEdit() override;

    // Makes the editor a window of `owner` (when given), modal over it and
    // staying on top where it stays on top.
    void placeOver(QWidget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The editor opens inside the screen, raised over its owner.
    void showEvent(QShowEvent* event) override;

private:
    // "&Ok" stores the task, "Отмена" drops the change.
    void saveAndClose();
    void cancelAndClose();

    TaskStore& tasks_;
};

extern TFormSchedulerEdit* FormSchedulerEdit;

// The main window's task commands, also on the scheduler window's bar: a new
// task in the task editor, and the current task in the task editor, over
// `owner`'s window (the one it last opened over when none).
void SchedulerAddExecute(TaskStore& tasks, QWidget* owner = nullptr);
void SchedulerEditExecute(TaskStore& tasks, QWidget* owner = nullptr);

// Ends a pending addition or change of the task table by storing it; a store
// the database refuses is reported and the change stays pending.
void postPendingTask(TaskStore& tasks);
// Discards a pending addition or change of the task table, ignoring errors.
void cancelPendingTask(TaskStore& tasks);
