/*
 * Builds the main window from top to bottom: command bar, letter bar, filter strip, a splitter
 * with the group tree and the pages, and the status bar. User actions arrive mostly as signals
 * that trigger named commands or call the window's own slots. Two repeating timers drive the clock
 * and the journal check, and a single-shot one holds back reactions to moves in the tree. The
 * creation steps depend on one another, so their order in the constructor matters.
 */
#include "main/Main.h"

#include "data/DMUnit.h"
#include "main/FilterStrip.h"
#include "main/LetterBar.h"
#include "platform/AppInfo.h"
#include "ui/Calculator.h"
#include "ui/DBGrid.h"
#include "ui/FormHelpers.h"
#include "ui/FormStorage.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFormMain* FormMain = nullptr;

namespace {

QWidget* panel(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TFormMain::TFormMain(TDM& dm, QWidget* parent) : QMainWindow(parent), dm_(dm)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(AppInfo::title());
    resize(792, 393 + 64 + 20 + 19);

    // Comes first because the connections below and the tree's tool bar look commands up by name
    // and need them to exist.
    createCommands();

    auto* central = panel(this, "FormMainClient");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    createCommandBar();
    column->addWidget(commandPane);
    letterBar = new TLetterBar(central);
    // Triggering the command, instead of calling a handler, means that a disabled command ignores
    // the click.
    connect(letterBar, &TLetterBar::letterClicked, command("acFastSearch"), &QAction::trigger);
    connect(letterBar, &TLetterBar::updateClicked, this, &TFormMain::rereadContacts);
    connect(letterBar, &TLetterBar::updateAllClicked, this, &TFormMain::reconnect);
    column->addWidget(letterBar);
    filterStrip = new FilterStrip(dm_.TabMain, central);
    connect(filterStrip, &FilterStrip::showAllClicked, command("acShowAll"), &QAction::trigger);
    column->addWidget(filterStrip);

    splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    // Both calls create the widgets that are added next. The tree panel takes the splitter as its
    // parent, so the splitter must exist already.
    createTreePanel();
    createPages();
    // The order of adding sets the sides: groups on the left, pages on the right. Index 1 below is
    // therefore the pages, which take the extra width when the window grows.
    splitter->addWidget(groupPanel);
    splitter->addWidget(pages);
    splitter->setStretchFactor(1, 1);
    // 120 + 672 is 792, the width the window was given above.
    splitter->setSizes({120, 672});
    column->addWidget(splitter, 1);
    setCentralWidget(central);
    createStatusBar();
    // The status bar comes before the timers, since its labels are where the clock's time and date
    // belong.
    createKeyboard();
    createTimers();

    calculator = new TCalculatorDialog(this);
    // Qt's own overflow buttons of the menu and tool bars.
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->objectName().endsWith(QLatin1String("_ext_button")))
            FormHelpers::nameByMessage(b, QStringLiteral("M1839"), QStringLiteral("Ещё"));
    placement = std::make_unique<FormStorage>(this, QStringLiteral("TFormMain"));

    // Key preview: every key in the window's controls is seen here first.
    qApp->installEventFilter(this);

    // A failing creation handler is reported and the window exists all the same.
    try {
        // Runs last, when the widgets above are in place. An exception leaving the constructor
        // would undo the window without running ~TFormMain, so it is caught and reported here.
        prepare();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
}

TFormMain::~TFormMain()
{
    // Removed first, so that no application event reaches this window's filter while its members
    // are being destroyed.
    qApp->removeEventFilter(this);
    if (FormMain == this)
        FormMain = nullptr;
}

// Timers fire from the event loop, so starting them here does not call the slots at once: the
// first clock tick is due after one second and the first journal check after ten. The window owns
// both timers.
void TFormMain::createTimers()
{
    clockTimer = new QTimer(this);
    clockTimer->setObjectName(QStringLiteral("Timer2"));
    clockTimer->setInterval(1000);
    connect(clockTimer, &QTimer::timeout, this, &TFormMain::showTime);
    clockTimer->start();

    journalTimer = new QTimer(this);
    journalTimer->setObjectName(QStringLiteral("DataUpdateTimer"));
    journalTimer->setInterval(10000);
    connect(journalTimer, &QTimer::timeout, this, &TFormMain::checkJournal);
    journalTimer->start();
    connect(&dm_, &TDM::ChangeNoticed, this, &TFormMain::changeNoticed);
}

void TFormMain::createTreePanel()
{
    groupPanel = panel(splitter, "PanelLeft");
    groupPanel->setMinimumWidth(18);
    auto* layout = new QVBoxLayout(groupPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    groupTree = new QTreeWidget(groupPanel);
    groupTree->setObjectName(QStringLiteral("TreeViewMain"));
    groupTree->setHeaderHidden(true);
    groupTree->setIndentation(21);
    groupTree->setToolTip(QStringLiteral("Группы"));
    groupTree->setAccessibleName(QStringLiteral("Группы"));
    // Editing starts with the platform's edit key or with a click on an item that is already
    // selected; a double click is not among the triggers.
    groupTree->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    groupTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Item views get their mouse events on the viewport, so a filter on the tree alone would miss
    // them.
    groupTree->viewport()->installEventFilter(this);
    layout->addWidget(groupTree, 1);

    QWidget* bottomPanel = panel(groupPanel, "PanelLeftBottom");
    bottomPanel->setFixedHeight(36);
    auto* bottom = new QHBoxLayout(bottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    groupToolBar = new QToolBar(bottomPanel);
    groupToolBar->setObjectName(QStringLiteral("TreeMainToolBar"));
    groupToolBar->setIconSize(QSize(16, 16));
    groupToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bottom->addWidget(groupToolBar, 1);

    QWidget* arrowPanel = panel(bottomPanel, "PanelLeftTopRight");
    arrowPanel->setFixedWidth(20);
    auto* arrows = new QVBoxLayout(arrowPanel);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // Makes one small arrow button, stacks it in the column and returns it, so that the caller can
    // keep and connect it. It captures the local layout by reference and may be used only inside
    // this function.
    auto arrow = [&](const char* name, Qt::ArrowType type, const QString& hint) {
        auto* b = new QToolButton(arrowPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(type);
        b->setAutoRaise(true);
        b->setFixedSize(16, 16);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        arrows->addWidget(b);
        return b;
    };
    showGroupsButton = arrow("ImageArrowToRight", Qt::RightArrow, QStringLiteral("Развернуть"));
    hideGroupsButton = arrow("ImageArrowToLeft", Qt::LeftArrow, QStringLiteral("Свернуть"));
    connect(showGroupsButton, &QToolButton::clicked, this, &TFormMain::showGroups);
    connect(hideGroupsButton, &QToolButton::clicked, this, &TFormMain::hideGroups);
    bottom->addWidget(arrowPanel);
    layout->addWidget(bottomPanel);

    // The tree's commands: tool bar buttons show pictures only.
    const QPair<const char*, const char*> buttons[]{{"acTreeFullExpand", "ToolButton1"},
                                                    {"acTreeViewNewNode", "ToolButton2"},
                                                    {"acTreeViewDelNode", "ToolButton3"},
                                                    {"acTreeViewEditNodeCaption", "ToolButton4"}};
    for (const auto& [action, name] : buttons) {
        auto* b = new QToolButton(groupToolBar);
        b->setObjectName(QString::fromLatin1(name));
        // The default action gives the button its icon, tooltip and enabled state and keeps them
        // in step with the command.
        b->setDefaultAction(command(action));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // With no visible caption, the button takes its spoken name from the command's text. This
        // is a copy, so a later change of that text does not reach it by itself.
        b->setAccessibleName(b->defaultAction()->text());
        groupToolBar->addWidget(b);
        groupButtons << b;
    }

    // Each move restarts the 100 ms wait, so only the item the user stops at is acted on. Moves at
    // 0, 40 and 80 ms lead to a single timeout at about 180 ms.
    treeChangeDelay = new QTimer(this);
    treeChangeDelay->setSingleShot(true);
    treeChangeDelay->setInterval(100);
    connect(treeChangeDelay, &QTimer::timeout, this, &TFormMain::treeSelectionSettled);
    connect(groupTree, &QTreeWidget::currentItemChanged, this,
            [this] { treeChangeDelay->start(); });
    connect(groupTree, &QTreeWidget::itemExpanded, this, &TFormMain::groupExpanding);
    // itemChanged also fires when the program itself changes an item. settingNodeText_ must be
    // true around such writes, or they would be handled as edits by the user.
    connect(groupTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!settingNodeText_)
            groupEdited(item, item->text(0));
    });
}

void TFormMain::createStatusBar()
{
    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    statusLine->setSizeGripEnabled(false);
    const int widths[4] = {80, 180, 150, 50};
    QLabel* panels[4];
    for (int i = 0; i < 4; ++i) {
        panels[i] = new QLabel(statusLine);
        panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // At least the usual width, and wider where the text asks for it.
        panels[i]->setMinimumWidth(widths[i]);
        if (i < 2)
            panels[i]->setAlignment(Qt::AlignCenter);
        statusLine->addWidget(panels[i]);
        // Filtering each label as well as the bar lets the event filter receive the panel itself
        // as the watched object.
        panels[i]->installEventFilter(this);
    }
    // The first two panels, the centred ones, are kept as members for the clock; the other two can
    // be found by their object names, StatusPanel2 and StatusPanel3.
    timeLabel = panels[0];
    dateLabel = panels[1];
    timeLabel->setAccessibleName(QStringLiteral("Время"));
    dateLabel->setAccessibleName(QStringLiteral("Дата"));
    statusLine->installEventFilter(this);
    setStatusBar(statusLine);
}
