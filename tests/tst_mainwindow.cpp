// The main window over a real database: tree, grids, keys and saved layouts.

#include "Fixture.h"
#include "Widgets.h"
#include "dataaccess/Reader.h"
#include "lang/Language.h"
#include "lang/Texts.h"
#include "main/About.h"
#include "main/Main.h"
#include "platform/IniFile.h"
#include "ui/DBGrid.h"
#include "ui/Icons.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

// Each test starts from the rows in init(), opens the window with openWindow() and then drives it
// by widget name, as a user would. Results are read from the widgets, the data module's tables,
// the recorded prompts and the files in the database folder. Choices in the tree take effect late,
// so settle() or reads() must come between an action and its check.
class TestMainWindow : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gridsShowTheContacts();
    void spaceShowsEveryoneAndPressesAll();
    void choosingAGroupFiltersByItsOwnNumber();
    void clickBelowTheLastRowKeepsTheFilter();
    void levelsLoadOnceWhenOpened();
    void newGroupUnderTheClickedNode();
    void deletingAGroupRemovesOnlyItsOwnRow();
    void cancelledRenameStoresTheOldName();
    void groupNameInAnyScriptIsStored();
    void groupNameRefusedOutsideCp1251();
    void titleClickSortsAndKeepsTheFilter();
    void hiddenColumnSurvivesARestart();
    void collapseAndExpandTheTreePanel();
    void everyBoxAndPictureButtonIsNamed();
    void helpOpensTheLanguagesFile();
    void aboutSaysWhereTheDataLives();
    void everyBarFitsTheScreenWidth_data();
    void everyBarFitsTheScreenWidth();
    void letterButtonsAccessibleActionsSearch();
    void letterBarShowsTheLanguagesAlphabet_data();
    void letterBarShowsTheLanguagesAlphabet();
    void keysReachTheirCommands_data();
    void keysReachTheirCommands();
    void menusHaveDistinctAltLetters();
    void tabGoesFromTheBarsToTheTreeAndTheGrid();
    void commandPicturesAreDrawn();

private:
    // Separate from init(), because some tests must place files before the window exists and one
    // opens the window twice.
    void openWindow();
    // Finds a tree item by the group number stored in it, or returns null.
    QTreeWidgetItem* node(int group) const;
    // The tree reports its choice after 100 ms; re-reads then run away from
    // the window's thread.
    void settle()
    {
        // 150 ms outlasts the tree's 100 ms delay, so the new read has been started before reads()
        // waits for its end. Without this wait the table could look idle too early.
        QTest::qWait(150);
        reads();
    }
    // Polls until the reader of TabMain is idle. A timeout marks the test as failed but leaves
    // only this helper, so the calling test still runs on.
    void reads() { QTRY_VERIFY(!dac::Reader::of(dm_->TabMain)->busy()); }

    // Owned by the test and deleted by hand, since one test closes the window and opens another
    // halfway through.
    TFormMain* w_ = nullptr;
};

void TestMainWindow::init()
{
    // Refusing a character is the older Windows-1251 database's part.
    databaseCharset = QByteArray(QTest::currentTestFunction()) == "groupNameRefusedOutsideCp1251"
                          ? Schema::Charset::Windows1251
                          : Schema::Charset::Unicode;
    // Group 7 lies under 2 and group 8 under 7, which gives the tree three levels below the top.
    // Groups 2, 3 and 7 hold one contact each, and the counts in the tests rest on that.
    setUpProgram(
        {"insert into GROUPS values (7, 2, 'Подгруппа')",
         "insert into GROUPS values (8, 7, 'Внучка')",
         "insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM) values (1, 'Яковлев', 'Заря', 2)",
         "insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM) values (2, 'Андреев', 'Вектор', 3)",
         "insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM) values (3, 'Борисов', 'Альфа', 7)"});
    installLauncher();
}

void TestMainWindow::cleanup()
{
    // The window uses the data module, so it is deleted before tearDown(). Deleting null is
    // harmless when a test has already removed its window.
    delete w_;
    w_ = nullptr;
    tearDown();
}

void TestMainWindow::openWindow()
{
    // The global FormMain is set before the window is shown, so code that runs on showing already
    // finds it.
    w_ = new TFormMain(*dm_);
    FormMain = w_;
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
    // Waits for the choice of the first node and the read it starts, so that tests begin with a
    // quiet table.
    settle();
}

QTreeWidgetItem* TestMainWindow::node(int group) const
{
    // Walks the items that exist now. Levels are loaded when they are opened, so a deeper group is
    // found only after its parents were expanded; tests therefore trigger acTreeFullExpand first.
    for (QTreeWidgetItemIterator it(child<QTreeWidget>(w_, "TreeViewMain")); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == group)
            return *it;
    return nullptr;
}

void TestMainWindow::gridsShowTheContacts()
{
    openWindow();
    // Polled because the rows are read away from the window's thread and may arrive after the
    // window is up.
    QTRY_COMPARE(child<TDBGridEh>(w_, "DBGridEh1")->model()->rowCount(), 3);
    QCOMPARE(w_->currentGrid(), child<TDBGridEh>(w_, "DBGridEh1"));
    QCOMPARE(w_->currentDataset(), &dm_->TabMain);
    QVERIFY(child<TDBGridEh>(w_, "DBGridEh1")->isColumnHidden(0)); // NUM_MAIN
    // The count includes hidden pages: the fourth page exists but its tab is not shown.
    QCOMPARE(child<QTabWidget>(w_, "PageControl1")->count(), 6);
    QVERIFY(!child<QTabWidget>(w_, "PageControl1")->isTabVisible(3));
}

void TestMainWindow::spaceShowsEveryoneAndPressesAll()
{
    openWindow();
    // The top node is made current first, so that the later choice of group 2 is a real change of
    // the current item.
    child<QTreeWidget>(w_, "TreeViewMain")
        ->setCurrentItem(child<QTreeWidget>(w_, "TreeViewMain")->topLevelItem(0));
    child<QAction>(w_, "acTreeFullExpand")->trigger();
    child<QTreeWidget>(w_, "TreeViewMain")->setCurrentItem(node(2));
    settle();
    QCOMPARE(dm_->TabMain.filter(), QStringLiteral("GR_NUM=2"));
    QCOMPARE(dm_->TabMain.recordCount(), 1);
    child<TDBGridEh>(w_, "DBGridEh1")->setFocus();
    // The key goes to the grid, which has the focus, and not to the tree.
    QTest::keyClick(child<TDBGridEh>(w_, "DBGridEh1"), Qt::Key_Space);
    // No choice in the tree is pending here, so waiting for the read is enough.
    reads();
    QVERIFY(!dm_->TabMain.filtered());
    QVERIFY(dm_->TabMain.filter().isEmpty());
    // Fetches the remaining rows first, so that the count does not depend on how far reading has
    // come.
    dm_->TabMain.fetchAll();
    QCOMPARE(dm_->TabMain.recordCount(), 3);
    QVERIFY(child<QToolButton>(w_, "ToolButtonAll")->isChecked());
    QCOMPARE(child<QTreeWidget>(w_, "TreeViewMain")->currentItem(),
             node(2)); // the tree is untouched
    // Showing everyone drops the filter of the table but not the chosen group, which stays 2.
    QCOMPARE(dm_->CurrentGroup, 2);
}

void TestMainWindow::choosingAGroupFiltersByItsOwnNumber()
{
    openWindow();
    QCOMPARE(dm_->CurrentGroup, 1); // the first node is chosen at start
    child<QAction>(w_, "acTreeFullExpand")->trigger();
    child<QTreeWidget>(w_, "TreeViewMain")->setCurrentItem(node(7));
    settle();
    QCOMPARE(dm_->CurrentGroup, 7);
    // The filter text is built from the group's own number: node 7 gives GR_NUM=7.
    QCOMPARE(w_->groupFilter(), QStringLiteral("GR_NUM=7"));
    dm_->TabMain.fetchAll();
    QCOMPARE(dm_->TabMain.recordCount(), 1); // not the contacts of its subgroups
    child<QTreeWidget>(w_, "TreeViewMain")->setCurrentItem(node(1));
    settle();
    // Group 1 stands for all contacts, so choosing it switches filtering off and does not set
    // GR_NUM=1.
    QVERIFY(!dm_->TabMain.filtered());
}

void TestMainWindow::clickBelowTheLastRowKeepsTheFilter()
{
    openWindow();
    child<QAction>(w_, "acTreeFullExpand")->trigger();
    child<QTreeWidget>(w_, "TreeViewMain")->setCurrentItem(node(3));
    settle();
    // The point must lie below the last row of the expanded tree; a fixture with many more groups
    // would put an item there.
    QTest::mouseClick(child<QTreeWidget>(w_, "TreeViewMain")->viewport(), Qt::LeftButton, {},
                      QPoint(5, 300));
    settle();
    // The click leaves the tree without a current item, yet the group and its filter stay as they
    // were. Code must therefore not take a missing item for a choice of all contacts.
    QVERIFY(!child<QTreeWidget>(w_, "TreeViewMain")->currentItem());
    QCOMPARE(dm_->CurrentGroup, 3);
    QCOMPARE(dm_->TabMain.filter(), QStringLiteral("GR_NUM=3"));
    // The commands then find no group at the pointer.
    child<QAction>(w_, "acTreeViewDelNode")->trigger();
    QCOMPARE(prompts_->texts(), QStringList{"Сначала щёлкните по группе в дереве."});
}

void TestMainWindow::levelsLoadOnceWhenOpened()
{
    openWindow();
    int opens = 0;
    // Counts the openings of the tree query. The hook is set after the window has opened, so the
    // loading at start is not counted.
    dm_->IBQueryDBTree.afterOpen = [&](dac::Dataset&) { ++opens; };
    QTreeWidgetItem* top = child<QTreeWidget>(w_, "TreeViewMain")->topLevelItem(0);
    top->setExpanded(true);
    QCOMPARE(opens, 1);
    // Groups 7 and 8 lie deeper and are not among these five, as opening a node loads just its
    // direct children.
    QCOMPARE(top->childCount(), 5);
    QTreeWidgetItem* family = node(3); // no subgroups
    family->setExpanded(true);
    // Finding out that a group has no subgroups costs one query as well.
    QCOMPARE(opens, 2);
    QCOMPARE(family->childCount(), 0); // the expand button is gone
    family->setExpanded(false);
    family->setExpanded(true);
    top->setExpanded(false);
    top->setExpanded(true);
    // Closing and opening again reads nothing, neither for the filled level nor for the empty one.
    QCOMPARE(opens, 2);
}

void TestMainWindow::newGroupUnderTheClickedNode()
{
    openWindow();
    child<QAction>(w_, "acTreeFullExpand")->trigger();
    // The rectangle is taken after expanding, because the item must be laid out before it has a
    // place to click.
    const QRect r = child<QTreeWidget>(w_, "TreeViewMain")->visualItemRect(node(2));
    // A real mouse click is used because the group commands act on the group at the pointer, and
    // setting the current item would not move that.
    QTest::mouseClick(child<QTreeWidget>(w_, "TreeViewMain")->viewport(), Qt::LeftButton, {},
                      r.center());
    // Forty letters are entered on purpose; the check below expects the stored name to be cut to
    // 30.
    prompts_->inputAnswers.push_back(QString(40, QChar(u'Ж')));
    child<QAction>(w_, "acTreeViewNewNode")->trigger();
    settle();
    QTreeWidgetItem* chosen = child<QTreeWidget>(w_, "TreeViewMain")->currentItem();
    QVERIFY(chosen);
    const int created = chosen->data(0, Qt::UserRole).toInt();
    // The fixture's highest group number is 8, so a new group must get a higher one.
    QVERIFY(created > 8);
    // The new node is chosen at once and hangs under the clicked group, in the view here and by
    // PARENT_GROUP in the table below.
    QCOMPARE(chosen->parent(), node(2));
    QCOMPARE(dm_->CurrentGroup, created);
    dac::Table& g = dm_->TabContactGroups;
    QVERIFY(g.locate("GR_NUM", created));
    QCOMPARE(g.fieldByName("PARENT_GROUP")->asInteger(), 2);
    QCOMPARE(g.fieldByName("GROUP_NAME")->asString(), QString(30, QChar(u'Ж')));
    // Choosing the new group also moves the contact filter to it, although it holds no contacts
    // yet.
    QCOMPARE(dm_->TabMain.filter(), QStringLiteral("GR_NUM=%1").arg(created));
}

void TestMainWindow::deletingAGroupRemovesOnlyItsOwnRow()
{
    openWindow();
    child<QAction>(w_, "acTreeFullExpand")->trigger();
    QTest::mouseClick(child<QTreeWidget>(w_, "TreeViewMain")->viewport(), Qt::LeftButton, {},
                      child<QTreeWidget>(w_, "TreeViewMain")->visualItemRect(node(7)).center());
    // The answer is queued before the command, which asks for confirmation while it runs.
    prompts_->answers.push_back(Prompt::Yes);
    child<QAction>(w_, "acTreeViewDelNode")->trigger();
    QCOMPARE(prompts_->messages.back().text, QStringLiteral("Удалить группу Подгруппа?"));
    QVERIFY(!node(7));
    QVERIFY(!node(8)); // the branch is gone from the view
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    // Both numbers are counted in the database itself: 7 is deleted and 8 is left, so the result
    // is 1 even though neither is in the tree any more.
    q.sql = "select count(*) from GROUPS where GR_NUM in (7, 8)";
    q.open();
    QCOMPARE(q.field(0)->asInteger(), 1); // only the group's own row is deleted

    // The group of all contacts is never deleted.
    QTest::mouseClick(child<QTreeWidget>(w_, "TreeViewMain")->viewport(), Qt::LeftButton, {},
                      child<QTreeWidget>(w_, "TreeViewMain")->visualItemRect(node(1)).center());
    // No answer is queued, since this ends in a warning and not in a question.
    child<QAction>(w_, "acTreeViewDelNode")->trigger();
    QCOMPARE(prompts_->messages.back().text,
             QStringLiteral("Группу «Все контакты» удалить нельзя."));
    QCOMPARE(prompts_->messages.back().icon, Prompt::Icon::Warning);
}

void TestMainWindow::cancelledRenameStoresTheOldName()
{
    openWindow();
    child<QAction>(w_, "acTreeFullExpand")->trigger();
    QTest::mouseClick(child<QTreeWidget>(w_, "TreeViewMain")->viewport(), Qt::LeftButton, {},
                      child<QTreeWidget>(w_, "TreeViewMain")->visualItemRect(node(3)).center());
    // Counts the writes to the group table, to tell a cancelled rename that stores the old name
    // from one that stores nothing.
    int posts = 0;
    dm_->TabContactGroups.afterPost = [&](dac::Dataset&) { ++posts; };
    child<QAction>(w_, "acTreeViewEditNodeCaption")->trigger(); // no input answer: cancelled
    // Cancelling still posts the record once, with its name unchanged. Handlers that run after a
    // post must expect this.
    QCOMPARE(posts, 1);
    QVERIFY(dm_->TabContactGroups.locate("GR_NUM", 3));
    QCOMPARE(dm_->TabContactGroups.fieldByName("GROUP_NAME")->asString(), QStringLiteral("Друзья"));

    prompts_->inputAnswers.push_back(QStringLiteral("Приятели"));
    child<QAction>(w_, "acTreeViewEditNodeCaption")->trigger();
    // The rename must reach both the node's label and the stored row, so both are checked.
    QCOMPARE(node(3)->text(0), QStringLiteral("Приятели"));
    QVERIFY(dm_->TabContactGroups.locate("GR_NUM", 3));
    QCOMPARE(dm_->TabContactGroups.fieldByName("GROUP_NAME")->asString(),
             QStringLiteral("Приятели"));
}

void TestMainWindow::groupNameInAnyScriptIsStored()
{
    openWindow();
    child<QAction>(w_, "acTreeFullExpand")->trigger();
    // Setting the text raises the same change signal of the tree as an edit in place, so the name
    // is stored without a dialog.
    node(4)->setText(0, QStringLiteral("Kollegen ü Ελένη"));
    // The prompts' texts are passed as the failure message, so a refusal shows its reason in the
    // log.
    QVERIFY2(prompts_->messages.empty(), qPrintable(prompts_->texts().join('\n')));
    QVERIFY(dm_->TabContactGroups.locate("GR_NUM", 4));
    QCOMPARE(dm_->TabContactGroups.fieldByName("GROUP_NAME")->asString(),
             QStringLiteral("Kollegen ü Ελένη"));
}

void TestMainWindow::groupNameRefusedOutsideCp1251()
{
    // An older database holds Windows-1251 text only.
    openWindow();
    child<QAction>(w_, "acTreeFullExpand")->trigger();
    // In place: the refusal is reported and the label shows the stored name.
    node(4)->setText(0, QStringLiteral("Kollegen ü"));
    // The message must contain the letter that could not be stored.
    QVERIFY(prompts_->messages.back().text.contains("ü"));
    QCOMPARE(node(4)->text(0), QStringLiteral("Коллеги"));
    // The table must be back in browse state; an edit left open would get in the way of the next
    // change.
    QCOMPARE(dm_->TabContactGroups.state(), dac::Dataset::State::Browse);
}

void TestMainWindow::titleClickSortsAndKeepsTheFilter()
{
    openWindow();
    // The filter is set straight on the table, without the tree, so the test sees whether sorting
    // keeps a filter it did not make.
    dm_->TabMain.setFilter("GR_NUM in (2, 3)");
    dm_->TabMain.setFiltered(true);
    child<TDBGridEh>(w_, "DBGridEh1")->setFocus();
    // The grid's signal is raised by the test, which avoids having to hit a heading with the
    // mouse.
    emit child<TDBGridEh>(w_, "DBGridEh1")->titleBtnClick("FAM");
    reads();
    QCOMPARE(dm_->TabMain.orderFields(), QStringList{"FAM"});
    QVERIFY(dm_->TabMain.filtered());
    // Sorting puts the cursor on the first row, which has number 0. Of the two contacts let
    // through, "Андреев" comes before "Яковлев"; "Борисов" is in group 7 and stays out.
    QCOMPARE(dm_->TabMain.recNo(), 0);
    QCOMPARE(dm_->TabMain.fieldByName("FAM")->asString(), QStringLiteral("Андреев"));
    dm_->TabMain.fetchAll();
    QCOMPARE(dm_->TabMain.recordCount(), 2);
}

void TestMainWindow::hiddenColumnSurvivesARestart()
{
    openWindow();
    child<QTabWidget>(w_, "PageControl1")->setCurrentWidget(child<QWidget>(w_, "TabSheet2"));
    TDBGridEh* g = child<TDBGridEh>(w_, "DBGridEh2");
    g->setFocus();
    const int fam = g->columnOf("FAM");
    // The command hides the column of the current cell, so a cell in the FAM column is made
    // current first.
    g->setCurrentIndex(g->model()->index(0, fam));
    child<QAction>(w_, "acHideCurColumn")->trigger();
    QVERIFY(g->isColumnHidden(fam));
    // The window is closed before it is deleted, as a user would leave it; the layout is then
    // looked for in the file.
    w_->close();
    delete w_;
    w_ = nullptr;

    const IniFile ini(db_->folder() + "/Grid.ini");
    // The value is a comma-separated list. Its fourth part, index 3, is "0" for a hidden column.
    QCOMPARE(ini.readString("TFormMain", "DBGridEh2.FAM", "").section(',', 3, 3),
             QStringLiteral("0"));
    // Collects the matching keys and does not just ask for one, so that a second "(Default)" entry
    // in the section would be noticed.
    QStringList defaults;
    for (const QString& k : ini.sectionKeys("TFormMain"))
        if (k == "(Default)")
            defaults << k;
    QCOMPARE(defaults.size(), 1);

    // A new data module on the same database folder stands for the next start of the program.
    dm_ = db_->openCopy();
    openWindow();
    QCOMPARE(child<QTabWidget>(w_, "PageControl1")->currentWidget(),
             child<QWidget>(w_, "TabSheet2")); // the page left last time
    g = child<TDBGridEh>(w_, "DBGridEh2");
    QVERIFY(g->isColumnHidden(g->columnOf("FAM")));
    // Show-all works on the focused grid, so the focus is set before the command runs.
    g->setFocus();
    child<QAction>(w_, "acShowAllColumns")->trigger();
    QVERIFY(!g->isColumnHidden(g->columnOf("FAM")));
    // NUM_MAIN stays hidden even when all columns are asked for, as the key is not meant for
    // display.
    QVERIFY(g->isColumnHidden(g->columnOf("NUM_MAIN")));

    TDBGridEh* all = child<TDBGridEh>(w_, "DBGridEh6");
    all->setFocus();
    child<QAction>(w_, "acShowAllColumns")->trigger();
    // These columns must become visible in this grid too; the name is passed along so that a
    // failure tells which one is missing.
    for (const char* f : {"GR_NUM", "FOTOLINK", "NOTES", "MARKED"})
        QVERIFY2(!all->isColumnHidden(all->columnOf(f)), f);
    QVERIFY(all->isColumnHidden(all->columnOf("NUM_MAIN")));
}

void TestMainWindow::collapseAndExpandTheTreePanel()
{
    openWindow();
    child<QSplitter>(w_, "Splitter1")->setSizes({250, 500});
    child<QToolButton>(w_, "ImageArrowToLeft")->click();
    QVERIFY(child<QTreeWidget>(w_, "TreeViewMain")->isHidden());
    // The collapsed panel keeps 18 pixels, the strip that holds the arrow to open it again.
    QCOMPARE(child<QSplitter>(w_, "Splitter1")->sizes().first(), 18);
    child<QToolButton>(w_, "ImageArrowToRight")->click();
    QVERIFY(!child<QTreeWidget>(w_, "TreeViewMain")->isHidden());
    // Expanding goes to a fixed 120 pixels and not back to the 250 set above.
    QCOMPARE(child<QSplitter>(w_, "Splitter1")->sizes().first(), 120);
}

void TestMainWindow::everyBoxAndPictureButtonIsNamed()
{
    openWindow();
    // Gathers the names of the offending widgets first, so that one run reports them together and
    // does not stop at the first.
    QStringList unnamed;
    // Inside this loop the variable hides the child() helper, so that helper can be called again
    // only after the loop.
    for (QWidget* child : w_->findChildren<QWidget*>()) {
        const bool box = qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child);
        auto* button = qobject_cast<QAbstractButton*>(child);
        const bool pictureOnly = button && button->text().isEmpty();
        // A button with text can be announced by that text, so a name is demanded only of buttons
        // without one. The excluded name is the extension button that Qt itself adds to tool bars.
        if ((box || pictureOnly) && child->accessibleName().isEmpty() &&
            child->objectName() != "qt_toolbar_ext_button")
            unnamed << child->objectName() + "/" + child->metaObject()->className();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    QCOMPARE(child<QTreeWidget>(w_, "TreeViewMain")->accessibleName(), QStringLiteral("Группы"));
}

void TestMainWindow::helpOpensTheLanguagesFile()
{
    openWindow();
    const QString page = db_->folder() + "/Help/telvari-ru.html";
    QVERIFY(QDir().mkpath(db_->folder() + "/Help"));
    // Writing an ini value is just a short way to create the file; its content does not matter, as
    // the page is not really opened.
    QVERIFY(IniFile(page).writeString("x", "y", "z"));
    QTest::keyClick(child<TDBGridEh>(w_, "DBGridEh1"), Qt::Key_F1);
    QCOMPARE(launcher_->requests.size(), std::size_t(1));
    // The launcher records the request and starts nothing. The part after "#" depends on the
    // window in which F1 was pressed.
    QCOMPARE(launcher_->requests[0].target, QUrl::fromLocalFile(page).toString() + "#main");

    // F1 in another window opens the page at that window's part.
    QDialog tools(w_);
    // The object name decides the part of the page: a window named FormTools leads to "#backup".
    tools.setObjectName("FormTools");
    auto* box = new QLineEdit(&tools);
    tools.show();
    QTest::keyClick(box, Qt::Key_F1);
    QCOMPARE(launcher_->requests.size(), std::size_t(2));
    QVERIFY(launcher_->requests[1].target.endsWith("telvari-ru.html#backup"));

    // A language file names only a page of the Help folder, and a page that
    // is not there is reported, not opened.
    const QString lang = db_->folder() + "/Hostile.ini";
    // The value has folders in front of its file name. They are dropped, so the name becomes
    // run-me.desktop inside the Help folder, as the message below shows.
    QVERIFY(IniFile(lang).writeString("Misc", "M020", "../../home/user/run-me.desktop"));
    LangFile = std::make_shared<const IniFile>(lang);
    child<QAction>(w_, "acHelp")->trigger();
    // Reset before the checks, because a failed check returns from the function and would leave
    // this language file in place for later tests.
    LangFile = nullptr;
    // Still the two requests from before: the page that was not found is not passed to the
    // launcher.
    QCOMPARE(launcher_->requests.size(), std::size_t(2));
    QCOMPARE(prompts_->messages.back().text,
             "Страница справки " +
                 QDir::toNativeSeparators(db_->folder() + "/Help/run-me.desktop") +
                 " не установлена.");
}

void TestMainWindow::aboutSaysWhereTheDataLives()
{
    openWindow();
    // Returns a result at once in place of running the dialog, so the window can be examined after
    // the command.
    prompts_->onExec = [](QObject*) { return 1; };
    child<QAction>(w_, "acAbout")->trigger();
    QVERIFY(FormAbout);
    QVERIFY(child<QLabel>(FormAbout, "Version")->text().startsWith("Версия "));
    QCOMPARE(child<QLabel>(FormAbout, "Licence")->text(), QStringLiteral("Лицензия MIT"));
    // Only the end is compared, as the label may put a caption before the path.
    QVERIFY(child<QLabel>(FormAbout, "SettingsFile")->text().endsWith(dm_->settingsFile()));
    QVERIFY(child<QLabel>(FormAbout, "DatabaseFile")->text().endsWith(dm_->DBPath));
}

void TestMainWindow::everyBarFitsTheScreenWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1280 pixels") << 1280;
    QTest::newRow("800 pixels") << 800;
}

void TestMainWindow::everyBarFitsTheScreenWidth()
{
    QFETCH(int, width);
    openWindow();
    // Leaves a maximised or full-screen state first, as resizing would otherwise not give the
    // wanted width.
    w_->showNormal();
    w_->resize(width, 700);
    // The window system may apply the size later, so the width is polled before anything is
    // measured.
    QTRY_COMPARE(w_->width(), width);
    // A larger minimum would make the window refuse to become this narrow.
    QVERIFY(w_->minimumSizeHint().width() <= width);
    // Gives the bars time to lay out their buttons again after the new size.
    QTest::qWait(50);
    // Every letter and update button lies wholly inside the window.
    QList<QToolButton*> buttons =
        childrenNamed<QToolButton>(child<QWidget>(w_, "dfsToolBar3"), "ToolButton\\d+");
    // These three are added by hand, because the pattern above takes only names that end in
    // digits.
    buttons << child<QToolButton>(w_, "ToolButtonAll") << child<QToolButton>(w_, "tlButtonUpdates")
            << child<QToolButton>(w_, "tlButtonUpdateAll");
    for (QToolButton* b : buttons) {
        QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
        // The button's corner is translated into window coordinates, since its own position is
        // relative to its parent.
        const QRect r(b->mapTo(w_, QPoint(0, 0)), b->size());
        QVERIFY2(w_->rect().contains(r), qPrintable(b->objectName()));
        // A button can lie inside the window and still cut off its letter, so the text width is
        // checked too.
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()),
                 qPrintable(b->objectName()));
    }
    // The command bar and the menu bar fit too.
    QVERIFY(child<QWidget>(w_, "SpeedBar1")->width() <=
            child<QScrollArea>(w_, "PageScroller2")->viewport()->width());
    // The menu bar folds what does not fit behind its extension button.
    QVERIFY(child<QMenuBar>(w_, "MainMenu")->width() <= width);
    // The unfolded menu has to fit from 1280 pixels on; at 800 some menus may sit behind the
    // extension button.
    if (width >= 1280)
        QVERIFY(child<QMenuBar>(w_, "MainMenu")->sizeHint().width() <= width);
}

void TestMainWindow::letterButtonsAccessibleActionsSearch()
{
    openWindow();
    // The first and last letter of the bar are used, one through the toggle action and one through
    // the press action, so both ways an assistive tool may work a button are covered.
    QList<QPair<QToolButton*, QString>> cases{
        {childrenNamed<QToolButton>(child<QWidget>(w_, "dfsToolBar3"), "ToolButton\\d+")[0],
         QAccessibleActionInterface::toggleAction()}, // А
        {childrenNamed<QToolButton>(child<QWidget>(w_, "dfsToolBar3"), "ToolButton\\d+").last(),
         QAccessibleActionInterface::pressAction()}}; // Я
    // The letter is looked for in more than the company: "А" finds company "Альфа" and surname
    // "Андреев", which makes 2, and "Я" finds only "Яковлев". Companies alone would give 1 and 0.
    const int expected[] = {2, 1};
    for (int i = 0; i < cases.size(); ++i) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(cases[i].first);
        QVERIFY(face && face->actionInterface());
        QCOMPARE(face->text(QAccessible::Name), cases[i].first->text());
        QVERIFY(face->actionInterface()->actionNames().contains(cases[i].second));
        face->actionInterface()->doAction(cases[i].second);
        QVERIFY(cases[i].first->isChecked());
        // The accessible state must agree with the button itself, or a screen reader would
        // announce the wrong letter.
        QVERIFY(face->state().checked);
        reads();
        QVERIFY(dm_->TabMain.filtered());
        // Only the start of the filter is compared, as further conditions follow the one on the
        // company.
        QVERIFY(dm_->TabMain.filter().startsWith("UPPER(JOB_ORG) Like '" + cases[i].first->text()));
        dm_->TabMain.fetchAll();
        QCOMPARE(dm_->TabMain.recordCount(), expected[i]);
    }
}

void TestMainWindow::letterBarShowsTheLanguagesAlphabet_data()
{
    // latinFirst tells which alphabet is shown at the start, and umlauts whether the Latin one
    // includes Ä, Ö and Ü.
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("latinFirst");
    QTest::addColumn<bool>("umlauts");
    QTest::addColumn<QString>("toggleName");
    QTest::newRow("Russian") << int(Language::Russian) << false << false
                             << QStringLiteral("Латинские буквы");
    QTest::newRow("English") << int(Language::English) << true << false << "Latin letters";
    QTest::newRow("German") << int(Language::German) << true << true << "Lateinische Buchstaben";
}

void TestMainWindow::letterBarShowsTheLanguagesAlphabet()
{
    QFETCH(int, language);
    QFETCH(bool, latinFirst);
    QFETCH(bool, umlauts);
    QFETCH(QString, toggleName);
    const QString file = languageInfo(Language(language)).languageFile;
    // The language file is copied beside the database before the window opens, so applyLanguage()
    // can find it there.
    QVERIFY(
        QFile::copy(QStringLiteral(TELVARI_PROGRAM_DIR) + '/' + file, db_->folder() + '/' + file));
    openWindow();
    // The language is shared by the whole process. The guard restores it even when a failed check
    // leaves the function early, so later tests still see Russian texts.
    const auto restore = qScopeGuard([] {
        LangFile = nullptr;
        setInterfaceLanguage(Language::Russian);
    });
    w_->applyLanguage(Language(language));
    settle();
    auto* toggle = child<QToolButton>(w_, "LatinLetters");
    QCOMPARE(toggle->accessibleName(), toggleName);
    QVERIFY(!toggle->toolTip().isEmpty());
    auto shown = [this](const char* name) { return child<QToolButton>(w_, name)->isVisible(); };
    // The language's alphabet first, the other one click away, and back.
    bool latin = latinFirst;
    // Three rounds cover the start, the other alphabet and the way back. For English that is
    // Latin, Cyrillic, Latin; each round ends with a click that prepares the next.
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(toggle->isChecked(), latin);
        QVERIFY(shown("ToolButtonAll") && shown("LatinLetters"));
        QCOMPARE(shown("ToolButton96"), !latin);
        QCOMPARE(shown("ToolButton126"), !latin);
        QCOMPARE(shown("LatinLetterA"), latin);
        QCOMPARE(shown("LatinLetterZ"), latin);
        // The umlaut buttons need both conditions: in German they vanish with the Latin letters,
        // and in English they stay hidden even when those are shown.
        for (const char* name : {"LatinLetterAE", "LatinLetterOE", "LatinLetterUE"})
            QCOMPARE(shown(name), latin && umlauts);
        toggle->click();
        latin = !latin;
    }
    // Each Latin letter is named by its letter.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Hidden buttons are found by name as well, so it does not matter which alphabet the last
    // click left on the bar.
    for (QChar c : letters) {
        auto* b = child<QToolButton>(w_, QStringLiteral("LatinLetter") + c);
        QCOMPARE(b->text(), QString(c));
        QCOMPARE(b->accessibleName(), QString(c));
    }
    // The object names spell the umlauts with two plain letters, while the accessible name must be
    // the letter itself.
    const QPair<const char*, QString> umlautNames[] = {
        {"LatinLetterAE", "Ä"}, {"LatinLetterOE", "Ö"}, {"LatinLetterUE", "Ü"}};
    for (const auto& [name, letter] : umlautNames)
        QCOMPARE(child<QToolButton>(w_, name)->accessibleName(), letter);
}

void TestMainWindow::keysReachTheirCommands_data()
{
    // Each row names the widget with the focus, the keys, the command and how often it must run.
    // The rows with 0 make sure that a grid key does nothing in the tree.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("runs");
    QTest::newRow("Ins adds") << "DBGridEh1" << QKeySequence(Qt::Key_Insert) << "acAdd" << 1;
    QTest::newRow("Ctrl+N adds") << "TreeViewMain" << QKeySequence("Ctrl+N") << "acAdd" << 1;
    QTest::newRow("Enter edits") << "DBGridEh1" << QKeySequence(Qt::Key_Return) << "acEdit" << 1;
    // Qt tells the keypad's Enter from the main Return key, so each needs its own row.
    QTest::newRow("keypad Enter edits")
        << "DBGridEh2" << QKeySequence(Qt::Key_Enter) << "acEdit" << 1;
    QTest::newRow("Enter in the tree does not edit")
        << "TreeViewMain" << QKeySequence(Qt::Key_Return) << "acEdit" << 0;
    QTest::newRow("Delete deletes")
        << "DBGridEh1" << QKeySequence(Qt::Key_Delete) << "acDelete" << 1;
    QTest::newRow("Delete in the tree does not")
        << "TreeViewMain" << QKeySequence(Qt::Key_Delete) << "acDelete" << 0;
    QTest::newRow("Ctrl+F finds") << "DBGridEh1" << QKeySequence("Ctrl+F") << "acSearch" << 1;
    QTest::newRow("Ctrl+P prints") << "DBGridEh1" << QKeySequence("Ctrl+P") << "acPrint" << 1;
    QTest::newRow("Ctrl+Q quits") << "TreeViewMain" << QKeySequence("Ctrl+Q") << "acClose" << 1;
}

void TestMainWindow::keysReachTheirCommands()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, action);
    QFETCH(int, runs);
    openWindow();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    auto* a = w_->findChild<QAction*>(action);
    QVERIFY(a);
    a->setEnabled(true);                                           // printing comes later
    // The command's own handlers are cut off so that no dialog opens and nothing is deleted. The
    // spy must be created after this, or it would be cut off too.
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr); // count only
    QSignalSpy spy(a, &QAction::triggered);
    auto* target = w_->findChild<QWidget*>(focus);
    QVERIFY(target);
    // A grid on a page that is not in front cannot take the focus, so its page is chosen first.
    // The tree's parent is not a page, so nothing is switched for it.
    if (auto* page = target->parentWidget();
        page && child<QTabWidget>(w_, "PageControl1")->indexOf(page) >= 0)
        child<QTabWidget>(w_, "PageControl1")->setCurrentWidget(page);
    target->setFocus();
    // The focus may arrive with a delay, and keys sent earlier would test the wrong place.
    QTRY_VERIFY(target->hasFocus());
    QTest::keySequence(target, keys);
    QCOMPARE(spy.count(), runs);
}

void TestMainWindow::menusHaveDistinctAltLetters()
{
    openWindow();
    // Returns the letter after the first "&" of each item in lower case, so "&A" and "&a" count as
    // the same key. An item without one gives an empty entry, which the check below reports;
    // separators are skipped.
    auto letters = [](const QList<QAction*>& items) {
        QStringList found;
        for (QAction* a : items) {
            if (a->isSeparator())
                continue;
            const int amp = a->text().indexOf('&');
            found << (amp >= 0 ? a->text().mid(amp + 1, 1).toLower() : QString());
        }
        return found;
    };
    // The menu bar itself is the first group. Letters must differ within one group only, as just
    // one menu is open at a time.
    QList<QList<QAction*>> menus{child<QMenuBar>(w_, "MainMenu")->actions()};
    for (QMenu* m : {child<QMenu>(w_, "mmEdit"), child<QMenu>(w_, "mmScheduler"),
                     child<QMenu>(w_, "N13"), child<QMenu>(w_, "N19")})
        menus << m->actions();
    for (const QList<QAction*>& items : menus) {
        const QStringList found = letters(items);
        QVERIFY2(!found.contains(QString()), qPrintable(found.join(',')));
        // A set drops repeated letters, so a smaller size means that two items share one.
        QCOMPARE(QSet<QString>(found.begin(), found.end()).size(), found.size());
    }
    QCOMPARE(child<QMenu>(w_, "mmEdit")->title(), QStringLiteral("&Редактор"));
    // The item keeps its letter when its command changes.
    child<QAction>(w_, "acAdd")->setEnabled(false);
    // Switching the command off and on makes it report a change, after which the menu item could
    // take over the command's own text and lose its letter.
    child<QAction>(w_, "acAdd")->setEnabled(true);
    QVERIFY(child<QAction>(w_, "mmAdd")->text().contains('&'));
}

void TestMainWindow::tabGoesFromTheBarsToTheTreeAndTheGrid()
{
    openWindow();
    QList<QWidget*> order;
    // The focus chain is a ring, so the walk stops at the first widget seen before.
    for (QWidget* x = child<QToolButton>(w_, "SpeedItem6"); x && !order.contains(x);
         x = x->nextInFocusChain())
        order << x;
    const int bar = order.indexOf(child<QToolButton>(w_, "SpeedItem14"));
    const int letters = order.indexOf(child<QToolButton>(w_, "ToolButtonAll"));
    const int tree = order.indexOf(child<QTreeWidget>(w_, "TreeViewMain"));
    const int grid = order.indexOf(child<TDBGridEh>(w_, "DBGridEh1"));
    // A widget missing from the chain has index -1. The condition bar > 0 rules that out for the
    // first one, and the rising order does so for the others.
    QVERIFY(bar > 0 && bar < letters && letters < tree && tree < grid);
    QCOMPARE(child<QToolButton>(w_, "ToolButton2")->accessibleName(), QStringLiteral("New group"));
}

void TestMainWindow::commandPicturesAreDrawn()
{
    // Without a desktop theme the program's own drawings stand in.
    openWindow();
    // A command without a picture gives a null pixmap; the failure message names the command.
    for (QAction* a :
         {child<QAction>(w_, "acAdd"), child<QAction>(w_, "acEdit"), child<QAction>(w_, "acDelete"),
          child<QAction>(w_, "acSearch"), child<QAction>(w_, "acPrint"),
          child<QAction>(w_, "acRing"), child<QAction>(w_, "acToExcel"),
          child<QAction>(w_, "acToHTML"), child<QAction>(w_, "acOptionsShow"),
          child<QAction>(w_, "acAbout"), child<QAction>(w_, "acHelp"),
          child<QAction>(w_, "acClose"), child<QAction>(w_, "acTreeFullExpand"),
          child<QAction>(w_, "acTreeViewNewNode"), child<QAction>(w_, "acTreeViewDelNode"),
          child<QAction>(w_, "acTreeViewEditNodeCaption")})
        QVERIFY2(!a->icon().pixmap(24, 24).isNull(), qPrintable(a->objectName()));
    QVERIFY(!Icons::application().pixmap(64, 64).isNull());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
