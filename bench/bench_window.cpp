// The main window over generated contacts, per database size: the time from
// connecting to the first screen of contacts, then for each command a user
// gives (a letter, a letter nobody's name starts with, "ВСЁ", a group, a field
// search with and without matches, a title click) the time until the grid
// shows its first screen and the longest time the window's thread did not
// answer (a heartbeat timer's longest gap while the command runs).
//
// Usage: telvari-bench-window [SIZE ...]   sizes as 10k, 100k, 1M; 10k and
// 100k when none is given. Databases are kept between runs (see BenchDb.h).

#include "BenchDb.h"
#include "Measure.h"
#include "app/Startup.h"
#include "data/DMUnit.h"
#include "main/Main.h"
#include "platform/AppInfo.h"
#include "search/Search2.h"
#include "ui/DBGrid.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The main window's widget with this stored name.
template <typename T> T* child(QObject* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

QTextStream out(stdout);

// Runs the message loop for `msecs`.
void spin(int msecs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

struct Figures
{
    double firstScreenMs = -1; // -1: no first screen within the time allowed
    double heldMs = 0;
    int rows = 0;
};

// Whether the contact grid shows the rows of a finished re-read: the table
// was opened again and the grid has its first rows, or all there are.
struct FirstScreen
{
    explicit FirstScreen(TDM& dm) : dm_(dm)
    {
        model_ = child<TDBGridEh>(FormMain, "DBGridEh1")->model();
        connection_ = QObject::connect(model_, &QAbstractItemModel::modelReset, [this] {
            if (dm_.TabMain.active())
                reset_ = true;
        });
    }
    ~FirstScreen() { QObject::disconnect(connection_); }
    bool shown() const { return reset_ && (model_->rowCount() > 1 || !dm_.TabMain.canFetchMore()); }
    int rows() const { return model_->rowCount(); }

private:
    TDM& dm_;
    QAbstractItemModel* model_;
    QMetaObject::Connection connection_;
    bool reset_ = false;
};

// Gives `command` from the message loop, as a click does, and waits for the
// first screen of what it reads.
Figures throughWindow(TDM& dm, const std::function<void()>& command)
{
    Figures f;
    FirstScreen screen(dm);
    Heartbeat heartbeat;
    heartbeat.start();
    spin(30);
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        clock.start();
        command();
    });
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 300000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (clock.isValid() && screen.shown()) {
            f.firstScreenMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    spin(100); // what follows the first screen holds the thread too
    f.heldMs = heartbeat.longestMs();
    f.rows = screen.rows();
    return f;
}

QToolButton* letterButton(const QString& letter)
{
    const auto letters = child<QWidget>(FormMain, "dfsToolBar3")
                             ->findChildren<QToolButton*>(QRegularExpression("^ToolButton\\d+$"));
    for (QToolButton* b : letters)
        if (b->text().remove(QLatin1Char('&')) == letter)
            return b;
    qFatal("no letter button %s", qPrintable(letter));
}

QTreeWidgetItem* groupNode(int group)
{
    for (QTreeWidgetItemIterator it(child<QTreeWidget>(FormMain, "TreeViewMain")); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == group)
            return *it;
    qFatal("no group %d in the tree", group);
}

void search(const QString& text)
{
    child<QLineEdit>(FormSearch, "EditSchStr")->setText(text);
    child<QPushButton>(FormSearch, "BitBtn3")->click();
}

void report(const QString& name, const Figures& f)
{
    out << qSetFieldWidth(34) << Qt::left << name << qSetFieldWidth(9) << Qt::right << f.rows
        << qSetFieldWidth(16) << QString::number(f.firstScreenMs, 'f', 1)
        << QString::number(f.heldMs, 'f', 1) << qSetFieldWidth(0) << "\n";
    out.flush();
}

void run(int n)
{
    const QString path = contactsDatabase(n);
    QTemporaryDir dir;
    AppInfo::setProgramFolder(dir.path());
    out << "\n" << n << " contacts\n";

    QElapsedTimer start;
    start.start();
    TDM dm;
    openDatabase(dm, path);
    dm.openTables();
    Startup::createWindows(Startup::creationTable(), dm, nullptr);
    FormMain->show();
    {
        FirstScreen screen(dm);
        while (child<TDBGridEh>(FormMain, "DBGridEh1")->model()->rowCount() <= 1 &&
               dm.TabMain.canFetchMore())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    out << "connect to the main window's first screen: " << start.elapsed() << " ms\n";
    out << qSetFieldWidth(34) << Qt::left << "command" << qSetFieldWidth(9) << Qt::right << "rows"
        << qSetFieldWidth(16) << "first screen ms"
        << "thread held ms" << qSetFieldWidth(0) << "\n";

    QToolButton* all = child<QToolButton>(FormMain, "ToolButtonAll");
    auto showAll = [&] { throughWindow(dm, [&] { all->click(); }); };
    showAll(); // the first command of all pays for what is made once
    report(QStringLiteral("letter К"), throughWindow(dm, [&] { letterButton("К")->click(); }));
    report(QStringLiteral("ВСЁ"), throughWindow(dm, [&] { all->click(); }));
    report(QStringLiteral("rare letter Щ (no contact)"),
           throughWindow(dm, [&] { letterButton("Щ")->click(); }));
    showAll();
    auto* tree = child<QTreeWidget>(FormMain, "TreeViewMain");
    tree->setCurrentItem(tree->topLevelItem(0));
    child<QAction>(FormMain, "acTreeFullExpand")->trigger();
    spin(200); // the tree reports its choice after a delay
    showAll();
    // The tree reports a choice once it has settled, 100 ms after it.
    report(QStringLiteral("group 3 (with the tree's 100 ms)"),
           throughWindow(dm, [&] { tree->setCurrentItem(groupNode(3)); }));
    showAll();
    report(QStringLiteral("search \"ленина, д. 1\""),
           throughWindow(dm, [&] { search(QStringLiteral("ленина, д. 1")); }));
    showAll();
    report(QStringLiteral("search, no match"),
           throughWindow(dm, [&] { search(QStringLiteral("нет такого нигде")); }));
    showAll();
    TDBGridEh* grid = child<TDBGridEh>(FormMain, "DBGridEh1");
    report(QStringLiteral("title click (Фамилия)"), throughWindow(dm, [&] {
               emit grid->horizontalHeader()->sectionClicked(grid->columnOf("FAM"));
           }));

    delete FormMain;
    FormMain = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int n : sizesFromArguments(app.arguments(), {10000, 100000}))
        run(n);
    return 0;
}
