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
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

QString TFormMain::DateFormatStr(const QString& picture, const QDate& date)
{
    return QLocale::system().toString(date, picture);
}

void TFormMain::FormCreate()
{
    StatusPanels[1]->setText(
        DateFormatStr(QLocale::system().dateFormat(QLocale::LongFormat), Clock::today()));
    CurrentGrid = DBGridEh1;
    CurrentDataSet = DBGridEh1->dataset();
    RebuildTree();
    SavedTreeWidth = PanelLeft->width() > 18 ? PanelLeft->width() : 120;
    // Rows read away wait while the card shows the current row, so that the
    // row does not change under it.
    dac::Reader::setHold([] { return FormEdit && FormEdit->isVisible(); });
}

void TFormMain::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        // The stored placement and properties come back before the show steps.
        FormStorageMain->restorePlacement();
        dfsToolBar3->setMaximized(
            FormStorageMain->value(QStringLiteral("dfsToolBar3.Maximized"), QStringLiteral("1")) !=
            QLatin1String("0"));
        const QString page = FormStorageMain->value(QStringLiteral("PageControl1.ActivePage"));
        if (QWidget* w = PageControl1->findChild<QWidget*>(page);
            w && PageControl1->indexOf(w) >= 0)
            PageControl1->setCurrentWidget(w);
        bool ok = false;
        const int width = FormStorageMain->value(QStringLiteral("PanelLeft.Width")).toInt(&ok);
        if (ok && width >= 18)
            Splitter1->setSizes({width, qMax(100, Splitter1->width() - width)});
        QMainWindow::showEvent(event);
        try {
            FormShow();
        } catch (...) {
            TApplication::reportException(std::current_exception());
        }
        return;
    }
    QMainWindow::showEvent(event);
}

void TFormMain::FormShow()
{
    AutoLoadLangSet();
    // The first run offers the choice of language.
    if (FormLanguageChoice &&
        !storedLanguage(AppInfo::programFolder() + QStringLiteral("Phones.ini"))) {
        connect(FormLanguageChoice, &TFormLanguageChoice::languageChosen, this,
                &TFormMain::setLanguageCommand, Qt::UniqueConnection);
        Prompt::exec(FormLanguageChoice);
    }
    restoreGridLayouts();
    if (DM && DM->TabMain.active())
        DM->TabMain.first();
}

void TFormMain::CloseProcedure()
{
    // One guard: a failing step ends the remaining ones, and the window closes.
    try {
        if (DM) {
            if (DM->IBTrMain.inTransaction())
                DM->IBTrMain.commit();
            DM->IBPhones.close();
        }
        saveGridLayouts();
    } catch (...) {
    }
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    FormStorageMain->save(
        {{QStringLiteral("dfsToolBar3.Maximized"),
          dfsToolBar3->maximized() ? QStringLiteral("1") : QStringLiteral("0")},
         {QStringLiteral("PageControl1.ActivePage"), PageControl1->currentWidget()->objectName()},
         {QStringLiteral("PanelLeft.Width"), QString::number(PanelLeft->width())}});
    CloseProcedure();
    event->accept();
    // Other windows still open do not keep the program running.
    QApplication::quit();
}

void TFormMain::Timer2Timer()
{
    StatusPanels[0]->setText(QLocale::system().toString(
        Clock::timeOfDay(), QLocale::system().timeFormat(QLocale::LongFormat)));
}

void TFormMain::StatusBar1DblClick()
{
    RxCalculator1->press(QStringLiteral("C"));
    Prompt::exec(RxCalculator1);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys of this window's controls, before the control gets them; a key
        // passed on to the control's parents is seen once.
        if (w && w->window() == this && (key != lastKey_ || key->timestamp() != lastKeyTime_)) {
            lastKey_ = key;
            lastKeyTime_ = key->timestamp();
            FormKeyDown(key->key());
        }
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == static_cast<QObject*>(StatusBar1) ||
                watched->parent() == static_cast<QObject*>(StatusBar1))) {
        StatusBar1DblClick();
        return true;
    } else if (event->type() == QEvent::MouseButtonPress && watched == TreeViewMain->viewport()) {
        TreeViewMainMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::ContextMenu && watched == TreeViewMain->viewport()) {
        RxPopupMenuTreeView->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::FormKeyDown(int key)
{
    if (key == Qt::Key_F1) {
        acHelp->trigger();
    } else if (key == Qt::Key_Space) {
        if (DM) {
            // Read away from the window's thread, once, with no filter.
            dac::Table& t = DM->TabMain;
            dac::Reader::TableView view = dac::Reader::viewOf(t);
            view.filtered = false;
            view.filter.clear();
            dac::Reader::reread(t, view, [](const dac::DbError& e) { Prompt::error(e.text()); });
        }
        dfsToolBar3->ToolButtonAll->setChecked(true);
    }
}

void TFormMain::acHelpExecute()
{
    const QString path = AppInfo::programFolder() + QStringLiteral("Help/") +
                         GetMiscText(QStringLiteral("M020"), QStringLiteral("M020"));
    Launcher::openUrl(path); // a failure to open is ignored
}

void TFormMain::acOptionsShowExecute()
{
    if (FormOptions)
        Prompt::exec(FormOptions);
}

void TFormMain::acToolsExecute()
{
    if (FormTools)
        Prompt::exec(FormTools);
}

void TFormMain::acAboutExecute()
{
    if (!FormAbout)
        FormAbout = new TFormAbout(this);
    Prompt::exec(FormAbout);
}

void TFormMain::acEditExecute()
{
    if (FormEdit)
        Prompt::exec(FormEdit);
}

void TFormMain::acRingExecute()
{
    // Any failure while looking at the grid leads to the chooser.
    try {
        if (TDBGridEh* g = focusedGrid()) {
            const int field = g->datasetModel()->fieldIndex(g->currentColumn());
            dac::Dataset* ds = g->dataset();
            if (field >= 0 && ds->field(field)->tag() == 100) {
                const QString number = ds->field(field)->asString();
                if (!number.isEmpty()) {
                    servis::DialNumber(number);
                    return;
                }
            }
        }
    } catch (...) {
    }
    // The chooser is built afresh for the current contact.
    delete FormSelectPhone;
    FormSelectPhone = new TFormSelectPhone(this);
    Prompt::exec(FormSelectPhone);
}

void TFormMain::ImageArrowToLeftClick()
{
    TreeMainToolBar->hide();
    Splitter1->setSizes({18, Splitter1->width() - 18});
    TreeViewMain->hide();
}

void TFormMain::ImageArrowToRightClick()
{
    TreeViewMain->show();
    TreeMainToolBar->show();
    Splitter1->setSizes({SavedTreeWidth, qMax(100, Splitter1->width() - SavedTreeWidth)});
}
