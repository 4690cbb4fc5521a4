#include "main/Main.h"

#include "data/DMUnit.h"
#include "main/LetterBar.h"
#include "platform/AppInfo.h"
#include "ui/Calculator.h"
#include "ui/DBGrid.h"
#include "ui/FormStorage.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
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

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(AppInfo::title());
    resize(792, 393 + 64 + 20 + 19);

    createActions();
    createMenus();

    auto* central = panel(this, "FormMainClient");
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    createCommandBar();
    column->addWidget(PaneTop);
    dfsToolBar3 = new TLetterBar(central);
    connect(dfsToolBar3->group, &QButtonGroup::buttonClicked, acFastSearch, &QAction::trigger);
    connect(dfsToolBar3->tlButtonUpdates, &QToolButton::clicked, this,
            &TFormMain::tlButtonUpdatesClick);
    connect(dfsToolBar3->tlButtonUpdateAll, &QToolButton::clicked, this,
            &TFormMain::tlButtonUpdateAllClick);
    column->addWidget(dfsToolBar3);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    createTreePanel();
    createPages();
    Splitter1->addWidget(PanelLeft);
    Splitter1->addWidget(PageControl1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({120, 672});
    column->addWidget(Splitter1, 1);
    setCentralWidget(central);
    createStatusBar();
    createKeyboard();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TFormMain::Timer2Timer);
    Timer2->start();

    DataUpdateTimer = new QTimer(this);
    DataUpdateTimer->setObjectName(QStringLiteral("DataUpdateTimer"));
    DataUpdateTimer->setInterval(10000);
    connect(DataUpdateTimer, &QTimer::timeout, this, &TFormMain::DataUpdateTimerTimer);
    DataUpdateTimer->start();
    if (DM)
        connect(DM, &TDM::ChangeNoticed, this, &TFormMain::DataChangeNoticed);

    RxCalculator1 = new TCalculatorDialog(this);
    // Qt's own overflow buttons of the menu and tool bars.
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->objectName().endsWith(QLatin1String("_ext_button")))
            b->setAccessibleName(QStringLiteral("Ещё"));
    FormStorageMain = std::make_unique<FormStorage>(this, QStringLiteral("TFormMain"));

    // Key preview: every key in the window's controls is seen here first.
    qApp->installEventFilter(this);

    // A failing creation handler is reported and the window exists all the same.
    try {
        FormCreate();
    } catch (...) {
        TApplication::reportException(std::current_exception());
    }
}

TFormMain::~TFormMain()
{
    qApp->removeEventFilter(this);
    if (FormMain == this)
        FormMain = nullptr;
}

void TFormMain::createTreePanel()
{
    PanelLeft = panel(Splitter1, "PanelLeft");
    PanelLeft->setMinimumWidth(18);
    auto* layout = new QVBoxLayout(PanelLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TreeViewMain = new QTreeWidget(PanelLeft);
    TreeViewMain->setObjectName(QStringLiteral("TreeViewMain"));
    TreeViewMain->setHeaderHidden(true);
    TreeViewMain->setIndentation(21);
    TreeViewMain->setToolTip(QStringLiteral("Группы"));
    TreeViewMain->setAccessibleName(QStringLiteral("Группы"));
    TreeViewMain->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::SelectedClicked);
    TreeViewMain->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeViewMain->viewport()->installEventFilter(this);
    layout->addWidget(TreeViewMain, 1);

    PanelLeftBottom = panel(PanelLeft, "PanelLeftBottom");
    PanelLeftBottom->setFixedHeight(36);
    auto* bottom = new QHBoxLayout(PanelLeftBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    TreeMainToolBar = new QToolBar(PanelLeftBottom);
    TreeMainToolBar->setObjectName(QStringLiteral("TreeMainToolBar"));
    TreeMainToolBar->setIconSize(QSize(16, 16));
    TreeMainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bottom->addWidget(TreeMainToolBar, 1);

    PanelLeftTopRight = panel(PanelLeftBottom, "PanelLeftTopRight");
    PanelLeftTopRight->setFixedWidth(20);
    auto* arrows = new QVBoxLayout(PanelLeftTopRight);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    auto arrow = [&](const char* name, Qt::ArrowType type, const QString& hint) {
        auto* b = new QToolButton(PanelLeftTopRight);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(type);
        b->setAutoRaise(true);
        b->setFixedSize(16, 16);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        arrows->addWidget(b);
        return b;
    };
    ImageArrowToRight = arrow("ImageArrowToRight", Qt::RightArrow, QStringLiteral("Развернуть"));
    ImageArrowToLeft = arrow("ImageArrowToLeft", Qt::LeftArrow, QStringLiteral("Свернуть"));
    connect(ImageArrowToRight, &QToolButton::clicked, this, &TFormMain::ImageArrowToRightClick);
    connect(ImageArrowToLeft, &QToolButton::clicked, this, &TFormMain::ImageArrowToLeftClick);
    bottom->addWidget(PanelLeftTopRight);
    layout->addWidget(PanelLeftBottom);

    // The tree's commands: tool bar buttons show pictures only.
    const QList<QPair<QAction*, const char*>> buttons{{acTreeFullExpand, "ToolButton1"},
                                                      {acTreeViewNewNode, "ToolButton2"},
                                                      {acTreeViewDelNode, "ToolButton3"},
                                                      {acTreeViewEditNodeCaption, "ToolButton4"}};
    QToolButton** targets[] = {&ToolButton1, &ToolButton2, &ToolButton3, &ToolButton4};
    for (int i = 0; i < buttons.size(); ++i) {
        auto* b = new QToolButton(TreeMainToolBar);
        b->setObjectName(QString::fromLatin1(buttons[i].second));
        b->setDefaultAction(buttons[i].first);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAccessibleName(buttons[i].first->text());
        TreeMainToolBar->addWidget(b);
        *targets[i] = b;
    }

    treeChangeDelay_ = new QTimer(this);
    treeChangeDelay_->setSingleShot(true);
    treeChangeDelay_->setInterval(100);
    connect(treeChangeDelay_, &QTimer::timeout, this, &TFormMain::treeSelectionSettled);
    connect(TreeViewMain, &QTreeWidget::currentItemChanged, this,
            [this] { treeChangeDelay_->start(); });
    connect(TreeViewMain, &QTreeWidget::itemExpanded, this, &TFormMain::TreeViewMainExpanding);
    connect(TreeViewMain, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!settingNodeText_)
            TreeViewMainEdited(item, item->text(0));
    });
}

void TFormMain::createStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[4] = {80, 180, 150, 50};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(widths[i]);
        if (i < 2)
            StatusPanels[i]->setAlignment(Qt::AlignCenter);
        StatusBar1->addWidget(StatusPanels[i]);
    }
    StatusPanels[0]->setAccessibleName(QStringLiteral("Время"));
    StatusPanels[1]->setAccessibleName(QStringLiteral("Дата"));
    StatusBar1->installEventFilter(this);
    for (QLabel* l : StatusPanels)
        l->installEventFilter(this);
    setStatusBar(StatusBar1);
}
