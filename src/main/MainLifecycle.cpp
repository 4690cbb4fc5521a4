// The main window's creation, showing, closing, keys, clock and panels.

#include "main/Main.h"

#include "card/Edit.h"
#include "comm/servis.h"
#include "comm/setphone.h"
#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Reader.h"
#include "lang/Language.h"
#include "lang/Texts.h"
#include "main/About.h"
#include "main/Help.h"
#include "main/LanguageChoice.h"
#include "main/LetterBar.h"
#include "options/Options.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"
#include "tools/Tools.h"
#include "ui/Calculator.h"
#include "ui/DBGrid.h"
#include "ui/FormStorage.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// Carries the main window from preparation through its first show to quitting, with one event
// filter for keys and mouse in between. The first show event restores the placement and then runs
// the start steps; later ones only pass to the base class. Closing writes the same placement keys
// that restorePlacement() reads, then ends the database work. The 18-pixel strip that hideGroups()
// leaves is also the limit used when a tree width is kept or restored, and showGroups() takes its
// width from prepare().
void TFormMain::prepare()
{
    dateLabel->setText(QLocale::system().toString(
        Clock::today(), QLocale::system().dateFormat(QLocale::LongFormat)));
    // The grid list must not be empty here. The dataset is taken from the same grid, so the two
    // current pointers agree.
    currentGrid_ = grids_.first();
    currentDataset_ = currentGrid_->dataset();
    rebuildTree();
    // A panel no wider than the hidden strip has no useful width to keep: 200 is kept as 200,
    // while 18 becomes 120.
    savedTreeWidth_ = groupPanel->width() > 18 ? groupPanel->width() : 120;
    // Rows read away wait while the card shows the current row, so that the
    // row does not change under it.
    dac::Reader::setHold([] { return FormEdit && FormEdit->isVisible(); });
}

void TFormMain::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        // Set before the work, because firstShow() may run a modal dialog and a show event
        // arriving meanwhile must not start these steps again.
        shownOnce_ = true;
        // The stored placement and properties come back before the show steps.
        restorePlacement();
        QMainWindow::showEvent(event);
        try {
            firstShow();
        } catch (...) {
            // An exception must not escape through Qt's event dispatch, so it is reported here and
            // the window stays open.
            TApplication::reportException(std::current_exception());
        }
        return;
    }
    QMainWindow::showEvent(event);
}

void TFormMain::restorePlacement()
{
    placement->restorePlacement();
    letterBar->setMaximized(placement->value(QStringLiteral("dfsToolBar3.Maximized"),
                                             QStringLiteral("1")) != QLatin1String("0"));
    const QString page = placement->value(QStringLiteral("PageControl1.ActivePage"));
    // findChild() searches at any depth, so indexOf() confirms that the widget found is really a
    // page.
    if (QWidget* w = pages->findChild<QWidget*>(page); w && pages->indexOf(w) >= 0)
        pages->setCurrentWidget(w);
    bool ok = false;
    // A missing or non-numeric width leaves ok false, and the splitter keeps its sizes.
    const int width = placement->value(QStringLiteral("PanelLeft.Width")).toInt(&ok);
    if (ok && width >= 18)
        splitter->setSizes({width, qMax(100, splitter->width() - width)});
}

void TFormMain::firstShow()
{
    applyStoredLanguage();
    // The first run offers the choice of language.
    if (FormLanguageChoice && !storedLanguage()) {
        connect(FormLanguageChoice, &TFormLanguageChoice::languageChosen, this,
                &TFormMain::chooseLanguage, Qt::UniqueConnection);
        Prompt::exec(FormLanguageChoice);
    }
    restoreGridLayouts();
    if (dm_.TabMain.active())
        dm_.TabMain.first();
    // applyLanguage() fits the tree only when a language is applied; this call also covers a start
    // without one.
    fitTreeToNames();
}

// Only ever widens the tree, taking the space from the right pane and stopping at a third of the
// total. With panes of 150 and 850 and names needing 400, wanted is 333 and the panes become 333
// and 667.
void TFormMain::fitTreeToNames()
{
    QList<int> sizes = splitter->sizes();
    // A collapsed tree stays collapsed.
    if (sizes.size() != 2 || sizes[0] <= groupPanel->minimumWidth() + 2 || !groupTree->isVisible())
        return;
    // QTreeView makes sizeHintForColumn() protected, so it is called through the base class, where
    // it is public; the virtual call still reaches the tree's version.
    const auto* view = static_cast<const QAbstractItemView*>(groupTree);
    const int names = view->sizeHintForColumn(0) + groupTree->indentation() +
                      2 * groupTree->frameWidth() +
                      groupTree->verticalScrollBar()->sizeHint().width();
    const int wanted = qMin(names, (sizes[0] + sizes[1]) / 3);
    if (sizes[0] >= wanted)
        return;
    sizes[1] -= wanted - sizes[0];
    sizes[0] = wanted;
    splitter->setSizes(sizes);
}

void TFormMain::closeDatabase()
{
    // One guard: a failing step ends the remaining ones, and the window closes.
    try {
        // The commit has to come while the connection is still open.
        if (dm_.IBTrMain.inTransaction())
            dm_.IBTrMain.commit();
        dm_.IBPhones.close();
        saveGridLayouts();
    } catch (...) {
    }
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // QApplication::quit() can send this window another close event; the flag lets that one
    // through without saving and closing twice.
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    placement->save(
        {{QStringLiteral("dfsToolBar3.Maximized"),
          letterBar->maximized() ? QStringLiteral("1") : QStringLiteral("0")},
         {QStringLiteral("PageControl1.ActivePage"), pages->currentWidget()->objectName()},
         {QStringLiteral("PanelLeft.Width"), QString::number(groupPanel->width())}});
    closeDatabase();
    event->accept();
    // Other windows still open do not keep the program running.
    QApplication::quit();
}

void TFormMain::showTime()
{
    timeLabel->setText(QLocale::system().toString(
        Clock::timeOfDay(), QLocale::system().timeFormat(QLocale::LongFormat)));
}

void TFormMain::showCalculator()
{
    calculator->press(QStringLiteral("C"));
    Prompt::exec(calculator);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys of this window's controls, before the control gets them; a key
        // passed on to the control's parents is seen once.
        if (w && w->window() == this && (key != lastKey_ || key->timestamp() != lastKeyTime_)) {
            // The address alone would not do, since a later event can reuse it; the timestamp
            // tells them apart. The stored pointer is only compared, never followed.
            lastKey_ = key;
            lastKeyTime_ = key->timestamp();
            // The key is not consumed, so the focused control still receives it afterwards.
            previewKey(key->key());
        } else if (w && key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier &&
                   w->window() != this) {
            // F1 in any other window of the program opens the help on its part.
            Help::open(w->window());
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == static_cast<QObject*>(statusLine) ||
                watched->parent() == static_cast<QObject*>(statusLine))) {
        showCalculator();
        return true;
    } else if (event->type() == QEvent::MouseButtonPress && watched == groupTree->viewport()) {
        // The press goes on to the tree as well, which does its own selecting.
        groupTreePressed(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::ContextMenu && watched == groupTree->viewport()) {
        groupMenu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::previewKey(int key)
{
    if (key == Qt::Key_F1) {
        command("acHelp")->trigger();
    } else if (key == Qt::Key_Space) {
        // Read away from the window's thread, once, with no filter.
        dac::Table& t = dm_.TabMain;
        // Starts from the table's present view, and only the filter is dropped.
        dac::Reader::TableView view = dac::Reader::viewOf(t);
        view.filtered = false;
        view.filter.clear();
        dac::Reader::reread(t, view, [](const dac::DbError& e) { Prompt::error(e.text()); });
        // Runs without waiting for the reread, whose errors arrive later through the callback.
        letterBar->chooseAll();
    }
}

void TFormMain::showHelp()
{
    Help::open(this);
}

void TFormMain::showOptions()
{
    if (FormOptions)
        Prompt::exec(FormOptions);
}

void TFormMain::showTools()
{
    if (FormTools)
        Prompt::exec(FormTools);
}

void TFormMain::showAbout()
{
    if (!FormAbout)
        FormAbout = new TFormAbout(this);
    // The dialog is kept between openings, so its facts are set again each time.
    FormAbout->showFacts(dm_.settingsFile(), dm_.DBServer, dm_.DBPath);
    Prompt::exec(FormAbout);
}

void TFormMain::editContact()
{
    if (FormEdit)
        Prompt::exec(FormEdit);
}

// Dials directly when the focused grid's current column is a field tagged 100 with a non-empty
// value; every other case falls through to the chooser.
void TFormMain::dial()
{
    // Any failure while looking at the grid leads to the chooser.
    try {
        if (TDBGridEh* g = focusedGrid()) {
            const int field = g->datasetModel()->fieldIndex(g->currentColumn());
            dac::Dataset* ds = g->dataset();
            if (field >= 0 && ds->field(field)->tag() == 100) {
                const QString number = ds->field(field)->asString();
                if (!number.isEmpty()) {
                    // Inside the guard too, so an exception from dialling also opens the chooser.
                    servis::DialNumber(number);
                    return;
                }
            }
        }
    } catch (...) {
    }
    // The chooser is built afresh for the current contact.
    delete FormSelectPhone;
    FormSelectPhone = new TFormSelectPhone(dm_.TabMain, this);
    Prompt::exec(FormSelectPhone);
}

void TFormMain::hideGroups()
{
    groupToolBar->hide();
    splitter->setSizes({18, splitter->width() - 18});
    groupTree->hide();
}

void TFormMain::showGroups()
{
    groupTree->show();
    groupToolBar->show();
    // With a kept width of 200, a 1000-wide splitter gets 200 and 800. At 250 wide it is asked for
    // 200 and 100, and QSplitter scales both to fit.
    splitter->setSizes({savedTreeWidth_, qMax(100, splitter->width() - savedTreeWidth_)});
}
