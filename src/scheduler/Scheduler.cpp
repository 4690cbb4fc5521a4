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
#include "ui/PickListDelegate.h"
#include "ui/SpeedButton.h"
#include "ui/TApplication.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

TFormScheduler* FormScheduler = nullptr;

namespace {

const char* const kGridSection = "TFormScheduler";
constexpr int kCheckInterval = 60000;

QString gridIni()
{
    return AppInfo::programFolder() + QStringLiteral("Grid.ini");
}

QVector<GridColumn> taskColumns()
{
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

QStringList numbers(int from, int to, int step)
{
    QStringList out;
    for (int n = from; n <= to; n += step)
        out << QString::number(n);
    return out;
}

} // namespace

TFormScheduler::TFormScheduler(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormScheduler"));
    setWindowTitle(QStringLiteral("Планировщик"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(430, 417);

    // The window's own commands.
    auto makeAction = [this](const char* name, const QString& caption, QStyle::StandardPixmap pic,
                             void (TFormScheduler::*slot)()) {
        auto* a = new QAction(style()->standardIcon(pic), caption, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    acDelete = makeAction("acDelete", QStringLiteral("Удалить"), QStyle::SP_TrashIcon,
                          &TFormScheduler::acDeleteExecute);
    acFind = makeAction("acFind", QStringLiteral("Поиск"), QStyle::SP_FileDialogContentsView,
                        &TFormScheduler::acFindExecute);
    acPrint = makeAction("acPrint", QStringLiteral("Печать"), QStyle::SP_DriveFDIcon,
                         &TFormScheduler::acPrintExecute);
    acToExcel = makeAction("acToExcel", QStringLiteral("Excel"), QStyle::SP_FileIcon,
                           &TFormScheduler::acToExcelExecute);

    // The command bar: six large buttons and the date picker below them.
    PageScroller1 = new QScrollArea(this);
    PageScroller1->setObjectName(QStringLiteral("PageScroller1"));
    PageScroller1->setFixedHeight(88);
    PageScroller1->setFrameShape(QFrame::NoFrame);
    PageScroller1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SpeedBar1 = new QWidget;
    SpeedBar1->setObjectName(QStringLiteral("SpeedBar1"));
    SpeedBar1->setFixedSize(3 + 6 * 64, 88);
    int x = 3;
    auto speedItem = [this, &x](const char* name, QAction* action) {
        auto* b = new TSpeedButton(SpeedBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setCommand(action);
        b->setGeometry(x, 0, 64, 60);
        x += 64;
        return b;
    };
    auto* addTask = new QAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                QStringLiteral("Добавить"), this);
    addTask->setObjectName(QStringLiteral("acSchedulerAdd"));
    connect(addTask, &QAction::triggered, this, [] { SchedulerAddExecute(); });
    auto* editTask = new QAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                 QStringLiteral("Редактировать"), this);
    editTask->setObjectName(QStringLiteral("acSchedulerEdit"));
    connect(editTask, &QAction::triggered, this, [] { SchedulerEditExecute(); });
    SpeedItem6 = speedItem("SpeedItem6", addTask);
    SpeedItem7 = speedItem("SpeedItem7", editTask);
    SpeedItem8 = speedItem("SpeedItem8", acDelete);
    SpeedItem10 = speedItem("SpeedItem10", acFind);
    SpeedItem20 = speedItem("SpeedItem20", acPrint);
    SpeedItem18 = speedItem("SpeedItem18", acToExcel);
    DateTimePicker1 = new QDateEdit(SpeedBar1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    DateTimePicker1->setGeometry(201, 63, 186, 22);
    DateTimePicker1->setAccessibleName(QStringLiteral("Дата"));
    PageScroller1->setWidget(SpeedBar1);

    // The task grid, editable in place, with the hour and minute pick lists.
    DBGridEh1 = new TDBGridEh(QStringLiteral("DBGridEh1"), &DM->TabScheduler, taskColumns(), this);
    DBGridEh1->setEditable(true);
    // A double click opens the task editor; typing or F2 edits the cell.
    DBGridEh1->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    auto* pickLists = new PickListDelegate(DBGridEh1);
    pickLists->setPickList(1, numbers(1, 24, 1));
    pickLists->setPickList(2, numbers(0, 55, 5));
    DBGridEh1->setItemDelegate(pickLists);

    // The bottom strip.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    DBNavigator1 = new TDBNavigator(QStringLiteral("DBNavigator1"), &DM->dsScheduler, Panel1);
    for (auto b : {TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit})
        DBNavigator1->button(b)->hide();
    std::tie(BitBtn1, BitBtn2) = FormHelpers::addOkCancelStrip(Panel1, DBNavigator1);
    BitBtn1->setDefault(true);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageScroller1);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(Panel1);
    layout->addWidget(StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormScheduler::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormScheduler::BitBtn2Click);
    connect(DBGridEh1, &TDBGridEh::gridDblClick, this, &TFormScheduler::DBGridEh1DblClick);

    // FormCreate: the picker shows today, and no filter is applied.
    DateTimePicker1->setDate(Clock::today());
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        try {
            DateTimePicker1Change();
        } catch (...) {
            TApplication::reportException(std::current_exception());
        }
    });

    FormStorage1 = std::make_unique<FormStorage>(this, QStringLiteral("TFormScheduler"));

    // The reminder check runs from now until the window is destroyed.
    check_ = std::make_unique<ReminderCheck>(Clock::now());
    birthdays_ = std::make_unique<BirthdayCheck>();
    TimerScheduler = new QTimer(this);
    TimerScheduler->setObjectName(QStringLiteral("TimerScheduler"));
    TimerScheduler->setInterval(kCheckInterval);
    connect(TimerScheduler, &QTimer::timeout, this, &TFormScheduler::TimerSchedulerTimer);
    TimerScheduler->start();
}

TFormScheduler::~TFormScheduler()
{
    // FormDestroy: the grid's layout is kept for the next run.
    keepGridLayout();
    for (const QPointer<TFormMessage>& w : reminders_)
        delete w.data();
    if (FormScheduler == this)
        FormScheduler = nullptr;
}

// ---------------------------------------------------------------------------
// The reminder check

void TFormScheduler::TimerSchedulerTimer()
{
    // A database error ends this check; the next one comes a minute later.
    try {
        CheckReminders();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
    runBirthdayCheck();
}

void TFormScheduler::runBirthdayCheck()
{
    try {
        CheckBirthdays();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
}

void TFormScheduler::CheckBirthdays()
{
    if (!DM || !DM->IBPhones.connected())
        return;
    const QDate today = Clock::today();
    const BirthdayCheck::Result r = birthdays_->check(*DM, today, DM->settingsFile());
    if (r.list && FormBirthdays)
        FormBirthdays->showList(*r.list, today);
    for (const Birthday& b : r.remind) {
        auto* w = new TFormMessage;
        showBirthday(*w, b);
        showReminderWindow(w);
        Launcher::playSound(soundFile());
    }
}

void TFormScheduler::CheckReminders()
{
    // Without a database there is nothing to check; the minutes are caught up
    // once it is back.
    if (!DM || !DM->IBPhones.connected())
        return;
    for (const Reminder& r : check_->due(Clock::now())) {
        openReminder(r);
        Launcher::playSound(soundFile());
    }
}

void TFormScheduler::openReminder(const Reminder& r)
{
    auto* w = new TFormMessage;
    w->showReminder(r);
    showReminderWindow(w);
}

void TFormScheduler::showReminderWindow(TFormMessage* w)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A window shown while a modal one is open would be blocked by it; it is
    // then modal itself, so that OK can always close it.
    if (QApplication::activeModalWidget())
        w->setWindowModality(Qt::ApplicationModal);
    reminders_.removeAll(nullptr);
    reminders_ << w;
    w->show();
    w->repaint();
}

QList<TFormMessage*> TFormScheduler::reminderWindows() const
{
    QList<TFormMessage*> out;
    for (const QPointer<TFormMessage>& w : reminders_)
        if (w && w->isVisible())
            out << w.data();
    return out;
}

QString TFormScheduler::soundFile()
{
    const QString folder = AppInfo::programFolder();
    const QString chosen = DM ? DM->OnTaskSound.trimmed() : QString();
    if (chosen.isEmpty())
        return folder + QStringLiteral("Sounds/Notify.wav");
    return QDir::isAbsolutePath(chosen) ? chosen : folder + chosen;
}

// ---------------------------------------------------------------------------
// The window

void TFormScheduler::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        FormStorage1->restorePlacement(FormStorage::Default::Centred);
    }
    QDialog::showEvent(event);
    try {
        FormShow();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
}

void TFormScheduler::FormShow()
{
    if (!DM->TabScheduler.active())
        DM->TabScheduler.open();
    const IniFile ini(gridIni());
    GridLayout layout = DBGridEh1->layout();
    restoreGridLayout(layout, ini, QString::fromLatin1(kGridSection));
    DBGridEh1->applyLayout(layout);
}

void TFormScheduler::keepGridLayout()
{
    try {
        if (placed_)
            FormStorage1->save({});
        IniFile ini(gridIni());
        ::saveGridLayout(DBGridEh1->layout(), ini, QString::fromLatin1(kGridSection));
    } catch (...) {
    }
}

void TFormScheduler::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Отмена"; the title-bar button only hides the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtn2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormScheduler::DBGridEh1DblClick()
{
    SchedulerEditExecute();
}

void TFormScheduler::DateTimePicker1Change()
{
    // The date goes in as an ISO literal, which the server reads the same way
    // whatever the system's date format.
    const QString date = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    DM->TabScheduler.applyFilter(QStringLiteral("\"ContactDate\" = '%1'").arg(date));
}

void TFormScheduler::acDeleteExecute()
{
    dac::Table& t = DM->TabScheduler;
    if (!t.active() || t.isEmpty())
        return;
    if (Prompt::question(AppInfo::title(),
                         GetMiscText(QStringLiteral("M002"), QStringLiteral("M002")),
                         Prompt::Yes | Prompt::No) == Prompt::Yes)
        t.deleteRecord();
}

void TFormScheduler::acFindExecute()
{
    if (!FormSchSearch)
        FormSchSearch = new TFormSchSearch(this);
    Prompt::exec(FormSchSearch);
}

void TFormScheduler::acPrintExecute()
{
    GridOutput::printPreview(DBGridEh1, this);
}

void TFormScheduler::acToExcelExecute()
{
    GridOutput::exportToExcel(DBGridEh1, this);
}

void TFormScheduler::BitBtn1Click()
{
    postPendingTask();
    accept();
}

void TFormScheduler::BitBtn2Click()
{
    cancelPendingTask();
    reject();
}
