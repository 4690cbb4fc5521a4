/*
 * Builds the task grid with its commands and, from the end of the constructor on, runs a timer
 * whose ticks look for due reminders and birthdays even while the window is hidden. A tick goes to
 * checkReminders() and then to the birthday check; both may open parentless TFormMessage windows
 * through showReminderWindow(), which tracks them in reminders_. A task row still being edited is
 * posted by OK and cancelled by the cancel button or Esc, through helpers shared with the task
 * editor. The grid's layout is read at each showing and written in the destructor.
 */
#include "scheduler/Scheduler.h"

#include "data/DMUnit.h"
#include "lang/Texts.h"
#include "output/GridOutput.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"
#include "scheduler/Birthdays.h"
#include "scheduler/Message.h"
#include "scheduler/Reminders.h"
#include "scheduler/SchedulerEdit.h"
#include "search/SSearch2.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"
#include "ui/FormHelpers.h"
#include "ui/FormStorage.h"
#include "ui/GridLayout.h"
#include "ui/Icons.h"
#include "ui/PickListDelegate.h"
#include "ui/SpeedButton.h"
#include "ui/TApplication.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

TFormScheduler* FormScheduler = nullptr;

namespace {

const char* const kGridSection = "TFormScheduler";
constexpr int kCheckInterval = 60000;
constexpr int kMaxSmallInt = 32767;

QString gridIni()
{
    return AppInfo::settingsFolder() + QStringLiteral("Grid.ini");
}

QVector<GridColumn> taskColumns()
{
    // The order of the columns matters: the widths below and the pick lists in the constructor
    // address them by position, 1 and 2 being the hour and the minute, 4 to 6 the lead time. A
    // column inserted before them shifts those numbers.
    QVector<GridColumn> c{GridColumn(QStringLiteral("ContactDate")),
                          GridColumn(QStringLiteral("ContactHour")),
                          GridColumn(QStringLiteral("ContactMin")),
                          GridColumn(QStringLiteral("Contact")),
                          GridColumn(QStringLiteral("NotyfiBehindDays")),
                          GridColumn(QStringLiteral("NotyfiBehindHours")),
                          GridColumn(QStringLiteral("NotyfiBehindMin")),
                          GridColumn(QStringLiteral("ContactDesc"))};
    for (GridColumn& col : c)
        col.titleButton = false;
    c[4].designWidth = 107;
    c[5].designWidth = 102;
    c[6].designWidth = 112;
    return c;
}

// Both ends are included when the step lands on them: 0, 55, 5 gives twelve entries, "0" to "55".
// The step must be positive, or the loop would not end.
QStringList numbers(int from, int to, int step)
{
    QStringList out;
    for (int n = from; n <= to; n += step)
        out << QString::number(n);
    return out;
}

} // namespace

TFormScheduler::TFormScheduler(TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("FormScheduler"));
    setWindowTitle(QStringLiteral("Планировщик"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(430, 417);

    // The window's own commands.
    // The pictures are the main window's for the same commands.
    auto makeAction = [this](const char* name, const QString& caption, const char* icon,
                             void (TFormScheduler::*slot)()) {
        auto* a = new QAction(Icons::themed(QString::fromLatin1(icon)), caption, this);
        a->setObjectName(QString::fromLatin1(name));
        // The member pointer is captured by value because the lambda outlives makeAction and its
        // parameters.
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    auto* deleteAction = makeAction("acDelete", QStringLiteral("Удалить"), "edit-delete",
                                    &TFormScheduler::deleteTask);
    auto* findAction =
        makeAction("acFind", QStringLiteral("Поиск"), "edit-find", &TFormScheduler::findTasks);
    auto* printAction = makeAction("acPrint", QStringLiteral("Печать"), "document-print",
                                   &TFormScheduler::printTasks);
    auto* excelAction = makeAction("acToExcel", QStringLiteral("Excel"), "x-office-spreadsheet",
                                   &TFormScheduler::exportTasks);

    // The command bar: six large buttons, each as wide as its caption, and
    // the date picker below them.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("PageScroller1"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    auto* commandBar = new QWidget;
    commandBar->setObjectName(QStringLiteral("SpeedBar1"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(3, 0, 0, 0);
    buttonRow->setSpacing(0);
    auto speedItem = [commandBar, buttonRow](const char* name, QAction* action) {
        auto* b = new TSpeedButton(commandBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setCommand(action);
        buttonRow->addWidget(b);
        return b;
    };
    auto* addTask = new QAction(Icons::themed(QStringLiteral("document-new")),
                                QStringLiteral("Добавить"), this);
    addTask->setObjectName(QStringLiteral("acSchedulerAdd"));
    // The task store is asked for when the command runs, not when the window is built. The window
    // itself is passed as owner, so that the editor can place itself above it.
    connect(addTask, &QAction::triggered, this, [this] { SchedulerAddExecute(dm_.tasks(), this); });
    auto* editTask = new QAction(Icons::themed(QStringLiteral("document-edit")),
                                 QStringLiteral("Редактировать"), this);
    editTask->setObjectName(QStringLiteral("acSchedulerEdit"));
    connect(editTask, &QAction::triggered, this,
            [this] { SchedulerEditExecute(dm_.tasks(), this); });
    speedItem("SpeedItem6", addTask);
    speedItem("SpeedItem7", editTask);
    speedItem("SpeedItem8", deleteAction);
    speedItem("SpeedItem10", findAction);
    speedItem("SpeedItem20", printAction);
    speedItem("SpeedItem18", excelAction);
    buttonRow->addStretch(1);
    datePicker = new QDateEdit(commandBar);
    datePicker->setObjectName(QStringLiteral("DateTimePicker1"));
    datePicker->setCalendarPopup(true);
    datePicker->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    datePicker->setMinimumWidth(186);
    FormHelpers::nameByMessage(datePicker, QStringLiteral("M1806"), QStringLiteral("Дата"));
    auto* pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(201, 0, 0, 0);
    pickerRow->addWidget(datePicker);
    pickerRow->addStretch(1);
    auto* barLayout = new QVBoxLayout(commandBar);
    barLayout->setContentsMargins(0, 0, 0, 3);
    barLayout->setSpacing(3);
    barLayout->addLayout(buttonRow);
    barLayout->addLayout(pickerRow);
    scroller->setWidget(commandBar);
    // A size hint counts only what the layout already holds, so the height is taken after both
    // rows are in. The vertical scroll bar is off, and a lower area would hide the picker without
    // a way to reach it.
    scroller->setFixedHeight(commandBar->sizeHint().height());

    // The task grid, editable in place, with the hour and minute pick lists.
    taskGrid = new TDBGridEh(QStringLiteral("DBGridEh1"), &dm_.TabScheduler, taskColumns(), this);
    taskGrid->setEditable(true);
    // A double click opens the task editor; typing or F2 edits the cell.
    taskGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The hour and minute cells take only the hours and minutes of a clock
    // (a reminder compares them with the current time), the lead days only
    // what the column holds.
    auto* pickLists = new PickListDelegate(taskGrid);
    pickLists->setPickList(1, numbers(0, 23, 1));
    // The list offers minutes by fives, while the range set below for the same column is wider, 0
    // to 59.
    pickLists->setPickList(2, numbers(0, 55, 5));
    const struct
    {
        const char* field;
        int minimum, maximum;
    } ranges[] = {{"ContactHour", 0, 23},
                  {"ContactMin", 0, 59},
                  {"NotyfiBehindDays", 0, kMaxSmallInt},
                  {"NotyfiBehindHours", 0, 23},
                  {"NotyfiBehindMin", 0, 59}};
    // The ranges find their columns by field name, so unlike the pick lists they do not depend on
    // the order in taskColumns().
    for (const auto& r : ranges)
        pickLists->setRange(taskGrid->columnOf(QString::fromLatin1(r.field)), r.minimum, r.maximum);
    taskGrid->setItemDelegate(pickLists);

    // The bottom strip.
    auto* buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("Panel1"));
    buttonPanel->setFixedHeight(41);
    auto* navigator =
        new TDBNavigator(QStringLiteral("DBNavigator1"), &dm_.dsScheduler, buttonPanel);
    // Adding, deleting and editing have their own buttons in the command bar, where deleting asks
    // first and the other two open the task editor.
    for (auto b : {TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit})
        navigator->button(b)->hide();
    const auto [okButton, cancelButton] = FormHelpers::addOkCancelStrip(buttonPanel, navigator);
    okButton->setDefault(true);
    auto* statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroller);
    layout->addWidget(taskGrid, 1);
    layout->addWidget(buttonPanel);
    layout->addWidget(statusLine);

    connect(okButton, &QPushButton::clicked, this, &TFormScheduler::saveAndClose);
    connect(cancelButton, &QPushButton::clicked, this, &TFormScheduler::cancelAndClose);
    // A double click opens the task editor.
    connect(taskGrid, &TDBGridEh::gridDblClick, this,
            [this] { SchedulerEditExecute(dm_.tasks(), this); });

    // FormCreate: the picker shows today, and no filter is applied.
    datePicker->setDate(Clock::today());
    // Connected only after the picker has been set to today; the other way round, setting the date
    // could already filter the grid. The handler catches everything because an exception must not
    // pass from a slot into Qt's event loop.
    connect(datePicker, &QDateEdit::dateChanged, this, [this] {
        try {
            showTasksOfDate();
        } catch (...) {
            TApplication::reportException(std::current_exception());
        }
    });

    placement = std::make_unique<FormStorage>(this, QStringLiteral("TFormScheduler"));

    // The reminder check runs from now until the window is destroyed.
    check_ = std::make_unique<ReminderCheck>(dm_.IBQReminders, Clock::now());
    birthdays_ = std::make_unique<BirthdayCheck>();
    auto* checkTimer = new QTimer(this);
    checkTimer->setObjectName(QStringLiteral("TimerScheduler"));
    // The first tick comes one interval after start-up. Ticks need not fall on whole minutes or be
    // punctual, since each reminder check covers the span since the last successful one.
    checkTimer->setInterval(kCheckInterval);
    connect(checkTimer, &QTimer::timeout, this, &TFormScheduler::minuteCheck);
    checkTimer->start();
}

TFormScheduler::~TFormScheduler()
{
    // FormDestroy: the grid's layout is kept for the next run.
    keepGridLayout();
    // The reminder windows have no parent, so Qt does not delete them with this one. A window
    // already closed has left a null QPointer, and deleting null does nothing.
    for (const QPointer<TFormMessage>& w : reminders_)
        delete w.data();
    // The global is cleared only if it points to this instance, so destroying another one leaves
    // it alone.
    if (FormScheduler == this)
        FormScheduler = nullptr;
}

// ---------------------------------------------------------------------------
// The reminder check

void TFormScheduler::minuteCheck()
{
    // A database error ends this check; the next one comes a minute later.
    try {
        checkReminders();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
    // Stands outside the try block, so birthdays are still looked at when the reminder check has
    // failed.
    runBirthdayCheck();
}

void TFormScheduler::runBirthdayCheck()
{
    try {
        checkBirthdays();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
}

void TFormScheduler::checkBirthdays()
{
    if (!dm_.IBPhones.connected())
        return;
    const QDate today = Clock::today();
    const BirthdayCheck::Result r = birthdays_->check(dm_, today, dm_.settingsFile());
    // The list is shown before the early return below, because a result can carry a list while
    // there is nobody to remind of.
    if (r.list && FormBirthdays)
        FormBirthdays->showList(*r.list, today);
    if (r.remind.empty())
        return;
    // The day's first list names today's birthdays at its top; a window for
    // each would only cover it. A birthday that comes later in the day (a
    // contact added since) gets a window of its own.
    const bool listed = r.list && !r.list->empty() && FormBirthdays;
    // With three birthdays and a filled list on show, no window opens; with the same three and no
    // list, or an empty one, three windows open.
    if (!listed) {
        for (const Birthday& b : r.remind) {
            auto* w = new TFormMessage;
            showBirthday(*w, b);
            showReminderWindow(w);
        }
    }
    // One sound serves the whole group, and it also plays when the list has taken the place of the
    // windows.
    Launcher::playSound(soundFile(dm_.OnTaskSound));
}

void TFormScheduler::checkReminders()
{
    // Without a database there is nothing to check; the minutes are caught up
    // once it is back.
    if (!dm_.IBPhones.connected())
        return;
    // Here each reminder gets its own window and its own sound. due() has read all its rows and
    // closed the query before the first window opens.
    for (const Reminder& r : check_->due(Clock::now())) {
        openReminder(r);
        Launcher::playSound(soundFile(dm_.OnTaskSound));
    }
}

void TFormScheduler::openReminder(const Reminder& r)
{
    // Created without a parent, so the window does not depend on this one being visible;
    // showReminderWindow() arranges its deletion.
    auto* w = new TFormMessage;
    w->showReminder(r);
    showReminderWindow(w);
}

void TFormScheduler::showReminderWindow(TFormMessage* w)
{
    // The window deletes itself when closed, which is why reminders_ holds QPointers: they turn
    // null by themselves, where plain pointers would dangle.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A window shown while a modal one is open would be blocked by it; it is
    // then modal itself, so that OK can always close it.
    if (QApplication::activeModalWidget())
        w->setWindowModality(Qt::ApplicationModal);
    // Entries of windows closed since the last call are dropped here, so the list does not grow
    // with each reminder over a long run.
    reminders_.removeAll(nullptr);
    reminders_ << w;
    w->show();
    // Painted at once instead of when the event loop gets its next turn, because the callers first
    // go on to further windows or to the sound.
    w->repaint();
}

QList<TFormMessage*> TFormScheduler::reminderWindows() const
{
    QList<TFormMessage*> out;
    // An entry may be null, since closed windows stay in the list until the next one is shown; a
    // hidden window is left out as well.
    for (const QPointer<TFormMessage>& w : reminders_)
        if (w && w->isVisible())
            out << w.data();
    return out;
}

QString TFormScheduler::soundFile(const QString& onTaskSound)
{
    // The folder is joined to the names directly, so it has to end in a separator. A setting of
    // blanks only counts as not set.
    const QString folder = AppInfo::programFolder();
    const QString chosen = onTaskSound.trimmed();
    if (chosen.isEmpty())
        return folder + QStringLiteral("Sounds/Notify.wav");
    return QDir::isAbsolutePath(chosen) ? chosen : folder + chosen;
}

// ---------------------------------------------------------------------------
// The window

void TFormScheduler::showEvent(QShowEvent* event)
{
    // The stored position is restored at the first showing only, so later showings keep the window
    // where the user left it. The flag also tells keepGridLayout() that there is a placement worth
    // saving.
    if (!placed_) {
        placed_ = true;
        placement->restorePlacement(FormStorage::Default::Centred);
    }
    QDialog::showEvent(event);
    // A failure to open the tasks is reported here, as an exception must not leave an event
    // handler; the window then still appears.
    try {
        showTasks();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
}

void TFormScheduler::showTasks()
{
    if (!dm_.TabScheduler.active())
        dm_.TabScheduler.open();
    const IniFile ini(gridIni());
    // The stored settings go into a copy of the grid's present layout, and the grid itself changes
    // only when the copy is applied.
    GridLayout layout = taskGrid->layout();
    restoreGridLayout(layout, ini, QString::fromLatin1(kGridSection));
    taskGrid->applyLayout(layout);
}

void TFormScheduler::keepGridLayout()
{
    // This runs from the destructor, where an escaping exception would end the program, so a
    // failed write merely loses the layout.
    try {
        // A window that was never shown never had its placement restored, and saving now would
        // overwrite the stored one with the initial size and position.
        if (placed_)
            placement->save({});
        IniFile ini(gridIni());
        ::saveGridLayout(taskGrid->layout(), ini, QString::fromLatin1(kGridSection));
    } catch (...) {
    }
}

void TFormScheduler::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Отмена"; the title-bar button only hides the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handling of Esc would close the window without cancelling the row being
        // edited.
        cancelAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormScheduler::showTasksOfDate()
{
    // The date goes in as an ISO literal, which the server reads the same way
    // whatever the system's date format.
    const QString date = datePicker->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The field name is in double quotes because SQL would otherwise fold its mixed case and not
    // match it.
    dm_.TabScheduler.applyFilter(QStringLiteral("\"ContactDate\" = '%1'").arg(date));
}

void TFormScheduler::deleteTask()
{
    dac::Table& t = dm_.TabScheduler;
    // With the table closed or empty there is no record to delete, so the question is not asked.
    // Any answer but Yes leaves the record in place.
    if (!t.active() || t.isEmpty())
        return;
    if (Prompt::question(AppInfo::title(),
                         GetMiscText(QStringLiteral("M002"), QStringLiteral("M002")),
                         Prompt::Yes | Prompt::No) == Prompt::Yes)
        t.deleteRecord();
}

void TFormScheduler::findTasks()
{
    // The search window is made at its first use and kept for the next ones; as a child of this
    // window it is deleted along with it.
    if (!FormSchSearch)
        FormSchSearch = new TFormSchSearch(dm_.TabScheduler, this);
    Prompt::exec(FormSchSearch);
}

void TFormScheduler::printTasks()
{
    GridOutput::printPreview(taskGrid, this);
}

void TFormScheduler::exportTasks()
{
    GridOutput::exportToExcel(taskGrid, this);
}

void TFormScheduler::saveAndClose()
{
    // The row is posted before the dialog closes; if none is being edited, the call does nothing.
    postPendingTask(dm_.tasks());
    accept();
}

void TFormScheduler::cancelAndClose()
{
    // The row is cancelled before the dialog closes, so that no half-edited task stays behind in
    // the table.
    cancelPendingTask(dm_.tasks());
    reject();
}
