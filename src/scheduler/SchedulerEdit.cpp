/*
 * Edits one task through boxes bound to the task store's data source, so the dialog keeps no copy
 * of the values: what is typed belongs to the table's current row. SchedulerAddExecute() and
 * SchedulerEditExecute() open the table if needed, the former inserts a row, and both run the
 * single FormSchedulerEdit instance modally over their owner. OK posts the pending row and Cancel
 * or Esc drops it, by the two free functions that the scheduler window uses too.
 */
#include "scheduler/SchedulerEdit.h"

#include "data/TaskStore.h"
#include "dataaccess/DbError.h"
#include "platform/Prompt.h"
#include "ui/DBControls.h"
#include "ui/DBNavigator.h"
#include "ui/FormHelpers.h"
#include "ui/FormStorage.h"
#include "ui/Icons.h"
#include "ui/PickListDelegate.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormSchedulerEdit* FormSchedulerEdit = nullptr;

namespace {

// A click on a label puts the focus into its box.
class LabelClickFocus : public QObject
{
public:
    using QObject::QObject;
    // Returning false lets the label handle the press as usual; the filter only adds the change of
    // focus. A label without a buddy is left alone.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            if (auto* l = qobject_cast<QLabel*>(watched); l && l->buddy())
                l->buddy()->setFocus(Qt::MouseFocusReason);
        return false;
    }
};

} // namespace

TFormSchedulerEdit::TFormSchedulerEdit(TaskStore& tasks, QWidget* parent)
    : QDialog(parent), tasks_(tasks)
{
    setObjectName(QStringLiteral("FormSchedulerEdit"));
    setWindowTitle(QStringLiteral("Задача"));
    setSizeGripEnabled(true);
    dac::DataSource* src = &tasks_.source;

    // The boxes scroll when the screen is too low for them; the buttons and
    // the status line below always show.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("BoxScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("BoxPage"));

    auto* picturePanel = new QFrame(page);
    picturePanel->setObjectName(QStringLiteral("Panel2"));
    picturePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    picturePanel->setFixedWidth(95);
    picturePanel->setMinimumHeight(64);
    auto* picture = new QLabel(picturePanel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(Icons::themed(QStringLiteral("document-edit")).pixmap(32, 32));
    // Centres the 32-pixel picture across the 95-pixel panel: (95 - 32) / 2 gives 31 pixels on the
    // left.
    picture->setGeometry((95 - 32) / 2, 16, 32, 32);

    auto* focusOnClick = new LabelClickFocus(this);
    auto label = [page, focusOnClick](const char* name, const QString& text, QWidget* box,
                                      bool clickFocus) {
        auto* l = new QLabel(text, page);
        l->setObjectName(QString::fromLatin1(name));
        // The box takes the caption as its accessible name whether or not a click on the label
        // moves the focus, so a screen reader can announce boxes without a buddy label too.
        box->setAccessibleName(text);
        if (clickFocus) {
            l->setBuddy(box);
            l->installEventFilter(focusOnClick);
        }
        return l;
    };
    auto* titleBox =
        new TDBEdit(QStringLiteral("DBEdit1"), src, QStringLiteral("Contact"), 0, page);
    titleBox->setFixedWidth(187);
    auto* dateBox =
        new TDBDateEdit(QStringLiteral("DBDateEdit1"), src, QStringLiteral("ContactDate"), page);
    auto* hourBox =
        new TDBEdit(QStringLiteral("DBEdit3"), src, QStringLiteral("ContactHour"), 0, page);
    hourBox->setFixedWidth(67);
    auto* minuteBox =
        new TDBEdit(QStringLiteral("DBEdit4"), src, QStringLiteral("ContactMin"), 0, page);
    minuteBox->setFixedWidth(67);
    auto* leadDaysBox =
        new TDBEdit(QStringLiteral("DBEdit2"), src, QStringLiteral("NotyfiBehindDays"), 0, page);
    auto* leadHoursBox =
        new TDBEdit(QStringLiteral("DBEdit5"), src, QStringLiteral("NotyfiBehindHours"), 0, page);
    auto* leadMinutesBox =
        new TDBEdit(QStringLiteral("DBEdit6"), src, QStringLiteral("NotyfiBehindMin"), 0, page);
    // The number boxes take only what a clock and the columns hold.
    const QPair<TDBEdit*, int> numberBoxes[] = {{hourBox, 23},
                                                {minuteBox, 59},
                                                {leadDaysBox, 32767},
                                                {leadHoursBox, 23},
                                                {leadMinutesBox, 59}};
    // Each validator is a child of its box and is deleted with it. The limits match those of the
    // grid's cells, so a task can be given the same numbers in either place.
    for (const auto& [box, maximum] : numberBoxes)
        box->setValidator(new NumberRangeValidator(0, maximum, box));
    auto* descriptionBox =
        new TDBMemo(QStringLiteral("DBMemo1"), src, QStringLiteral("ContactDesc"), page);
    // The description takes the height the window has to spare, at least two lines.
    descriptionBox->setMinimumSize(185, 2 * descriptionBox->fontMetrics().lineSpacing() + 12);
    descriptionBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QLabel* titleLabel = label("Label1", QStringLiteral("Задача"), titleBox, true);
    QLabel* dateLabel = label("Label2", QStringLiteral("Дата"), dateBox, false);
    // The focus goes to the edit inside the date box, so the name given to the outer widget has to
    // be repeated on it.
    dateBox->edit()->setAccessibleName(dateLabel->text());
    QLabel* hourLabel = label("Label3", QStringLiteral("Час"), hourBox, true);
    QLabel* minuteLabel = label("Label4", QStringLiteral("Минуты"), minuteBox, true);
    QLabel* leadDaysLabel = label("Label5", QStringLiteral("Сообщать за дней"), leadDaysBox, true);
    QLabel* leadHoursLabel =
        label("Label6", QStringLiteral("Сообщать за часов"), leadHoursBox, true);
    QLabel* leadMinutesLabel =
        label("Label7", QStringLiteral("Сообщать за минут"), leadMinutesBox, true);
    QLabel* descriptionLabel = label("Label8", QStringLiteral("Описание"), descriptionBox, false);

    // The boxes in a column, the minute beside the hour.
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    // The counter runs through the grid from top to bottom. addRow() takes two rows, one for the
    // caption and one for the box: the title has 0 and 1, the date 2 and 3, and the hour and
    // minute then share 4 and 5.
    int row = 0;
    auto addRow = [&](QLabel* l, QWidget* box) {
        boxes->addWidget(l, row++, 0, 1, 2);
        boxes->addWidget(box, row++, 0, 1, 2, Qt::AlignLeft);
    };
    addRow(titleLabel, titleBox);
    addRow(dateLabel, dateBox);
    boxes->addWidget(hourLabel, row, 0);
    // Only the second widget of a pair moves the counter on, which keeps the hour and the minute
    // side by side.
    boxes->addWidget(minuteLabel, row++, 1);
    boxes->addWidget(hourBox, row, 0, Qt::AlignLeft);
    boxes->addWidget(minuteBox, row++, 1, Qt::AlignLeft);
    addRow(leadDaysLabel, leadDaysBox);
    addRow(leadHoursLabel, leadHoursBox);
    addRow(leadMinutesLabel, leadMinutesBox);
    boxes->addWidget(descriptionLabel, row++, 0, 1, 2);
    // The stretch must be set while the counter still names the description's own row, here 13.
    // That box is added without an alignment, so it fills the cell, while the others stay at the
    // left at their own size.
    boxes->setRowStretch(row, 1);
    boxes->addWidget(descriptionBox, row++, 0, 1, 2);

    auto* middle = new QHBoxLayout(page);
    middle->setContentsMargins(16, 12, 16, 4);
    middle->setSpacing(24);
    middle->addWidget(picturePanel);
    middle->addLayout(boxes, 1);
    scroller->setWidget(page);

    auto* buttonPanel = new QFrame(this);
    buttonPanel->setObjectName(QStringLiteral("Panel1"));
    buttonPanel->setFixedHeight(41);
    auto* navigator = new TDBNavigator(QStringLiteral("DBNavigator1"), src, buttonPanel);
    const auto [okButton, cancelButton] = FormHelpers::addOkCancelStrip(buttonPanel, navigator);
    okButton->setDefault(true);
    auto* statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroller, 1);
    layout->addWidget(buttonPanel);
    layout->addWidget(statusLine);

    connect(okButton, &QPushButton::clicked, this, &TFormSchedulerEdit::saveAndClose);
    connect(cancelButton, &QPushButton::clicked, this, &TFormSchedulerEdit::cancelAndClose);

    // As large as the boxes want where the screen allows, as small as the
    // strip below where it does not.
    setMinimumSize(qMax(buttonPanel->sizeHint().width(), 320),
                   buttonPanel->height() + statusLine->sizeHint().height() + 120);
    // The 8 spare pixels go on top of the width the boxes ask for: a page wanting 450 gives a
    // window of 458, and one wanting 400 gives 427.
    resize(qMax(427, page->sizeHint().width() + 8), 419);
}

TFormSchedulerEdit::~TFormSchedulerEdit()
{
    // Later calls of openEditor() test this pointer, so it must not go on naming a destroyed
    // dialog.
    if (FormSchedulerEdit == this)
        FormSchedulerEdit = nullptr;
}

void TFormSchedulerEdit::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Отмена"; the title-bar button only hides the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own Esc handling would only reject, leaving the inserted or changed row
        // pending in the table.
        cancelAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormSchedulerEdit::saveAndClose()
{
    // When this returns true nothing is posted and the dialog stays open, with the typed values
    // still in the boxes.
    if (refuseUnreadDate(this))
        return;
    postPendingTask(tasks_);
    accept();
}

void TFormSchedulerEdit::cancelAndClose()
{
    cancelPendingTask(tasks_);
    reject();
}

void postPendingTask(TaskStore& tasks)
{
    dac::Table& t = tasks.table;
    try {
        // A table that is not being edited has nothing to post, so pressing OK on an unchanged
        // task is no error. A DbError is shown to the user here; other exceptions go on to the
        // caller.
        if (t.editing())
            t.post();
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
}

void cancelPendingTask(TaskStore& tasks)
{
    // Failures are swallowed because both callers go on to close their window, and a failed cancel
    // must not keep it open.
    try {
        tasks.table.cancel();
    } catch (...) {
    }
}

void TFormSchedulerEdit::placeOver(QWidget* owner)
{
    // The owner may be any widget inside a window; what counts for stacking is its top-level
    // window.
    if (owner)
        owner = owner->window();
    if (owner && owner != this && parentWidget() != owner) {
        // A window that stays on top of the others would hide an editor
        // owned by another window; it owns the editor while it asks for it.
        setParent(owner, windowFlags());
    }
    // The parent is read again because it may just have changed. The editor takes over its
    // stay-on-top state in both directions, so it loses the flag when it moves from a topmost
    // window to an ordinary one.
    const QWidget* above = parentWidget() ? parentWidget()->window() : nullptr;
    const bool onTop = above && above->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // Changing a window flag hides the window and may recreate it, so the call is made only when
    // the state differs.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    setWindowModality(Qt::WindowModal);
}

void TFormSchedulerEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Fitted here and not in the constructor, because the screen is certain only once the dialog
    // has its owner and is being shown.
    FormStorage::fitToScreen(this);
    raise();
    activateWindow();
}

namespace {

void openEditor(QWidget* owner)
{
    if (!FormSchedulerEdit)
        return;
    // This has to come before the dialog is run: changing the parent or the flags hides a window,
    // and a new modality takes effect only at the next showing.
    FormSchedulerEdit->placeOver(owner);
    Prompt::exec(FormSchedulerEdit);
}

} // namespace

void SchedulerAddExecute(TaskStore& tasks, QWidget* owner)
{
    dac::Table& t = tasks.table;
    if (!t.active())
        t.open();
    // The inserted row becomes the current one, so the boxes show it without being told. It
    // remains pending until OK posts it or Cancel removes it.
    t.insert(); // the new task takes its key with the new row
    openEditor(owner);
}

void SchedulerEditExecute(TaskStore& tasks, QWidget* owner)
{
    dac::Table& t = tasks.table;
    if (!t.active())
        t.open();
    // No row is inserted or chosen here: the editor opens on whichever task is current in the
    // table.
    openEditor(owner);
}
