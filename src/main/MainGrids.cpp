// The main window's pages of contact grids, sorting, column visibility and
// the saved layouts.

#include "main/Main.h"

#include "contact/MainColumns.h"
#include "data/DMUnit.h"
#include "dataaccess/Reader.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"
#include "ui/DBGrid.h"
#include "ui/GridLayout.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Saving and restoring the layouts both pass this section name, so changing it would leave layouts
// stored under the old name unread.
const QString kSection = QStringLiteral("TFormMain");

// The page of friends is never shown.
constexpr int kHiddenPage = 3;

using namespace MainCol;

// The group's name, shown beside the contact's columns.
constexpr int kGroupName = -1;

// A grid column: a contact column (or kGroupName) and its marks: "-" hidden,
// "!" no title button, a number a design width.
struct ColumnSpec
{
    // An int and not an Id, so that kGroupName fits in beside the contact's columns.
    int column;
    // Marks are parted by spaces and may come in any order; an empty string keeps the defaults of
    // GridColumn.
    const char* marks = "";
};

GridColumn col(const ColumnSpec& spec)
{
    GridColumn c;
    c.fieldName = spec.column == kGroupName ? groupName() : name(Id(spec.column));
    const QStringList parts =
        QString::fromLatin1(spec.marks).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "- !" splits into two marks and gives a hidden column without a title button, while "163"
    // sets a design width of 163. Anything that is not a mark is read as a number, and toInt()
    // turns unreadable text into 0.
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("-"))
            c.visible = false;
        else if (parts[i] == QLatin1String("!"))
            c.titleButton = false;
        else
            c.designWidth = parts[i].toInt();
    }
    return c;
}

// Keeps the order of the list, which becomes the order in which the grid is given its columns.
QVector<GridColumn> cols(std::initializer_list<ColumnSpec> specs)
{
    QVector<GridColumn> out;
    for (const ColumnSpec& s : specs)
        out << col(s);
    return out;
}

QVector<GridColumn> grid1()
{
    return cols({{NUM_MAIN, "- !"}, {JOB_ORG},     {FAM},        {FIRST_NAME}, {MID_NAME},
                 {kGroupName, "!"}, {DEPARTAMENT}, {JOB_POST},   {OCCUPATION}, {BITHDAY},
                 {AREA_CODE},       {JOB_TEL1},    {JOB_TEL2},   {JOB_TEL3},   {JOB_TEL4},
                 {JOB_FAX},         {HOME_TEL1},   {HOME_TEL2},  {HOME_FAX},   {CELLULAR},
                 {PAGER},           {JOB_EMAIL},   {HOME_EMAIL}, {JOB_WWW},    {HOME_WWW},
                 {JOB_ICQ},         {OTHER_COMMUN}});
}

QVector<GridColumn> grid2()
{
    return cols(
        {{NUM_MAIN, "- !"},   {JOB_ORG},        {FAM},          {FIRST_NAME},       {MID_NAME},
         {DEPARTAMENT},       {JOB_POST},       {OCCUPATION},   {JOB_ADDRESS, "!"}, {JOB_CITY, "!"},
         {JOB_ST, "!"},       {JOB_ZIP, "!"},   {AREA_CODE},    {JOB_TEL1},         {JOB_TEL2},
         {JOB_TEL3},          {JOB_TEL4},       {JOB_FAX},      {CELLULAR},         {PAGER},
         {JOB_EMAIL},         {JOB_WWW},        {JOB_ICQ},      {BITHDAY},          {OTHER_COMMUN},
         {JOB_ADDRESS2, "!"}, {JOB_CITY2, "!"}, {JOB_ST2, "!"}, {JOB_ZIP2, "!"}});
}

QVector<GridColumn> grid3()
{
    return cols({{NUM_MAIN, "- !"}, {FAM},           {FIRST_NAME},        {MID_NAME},
                 {NICKNAME},        {BITHDAY, "99"}, {HOME_ADDRESS, "!"}, {HOME_CITY, "!"},
                 {HOME_ST, "!"},    {HOME_ZIP, "!"}, {AREA_CODE},         {HOME_TEL1},
                 {HOME_TEL2},       {HOME_FAX},      {CELLULAR},          {PAGER},
                 {HOME_EMAIL},      {HOME_WWW},      {HOME_ICQ},          {OTHER_COMMUN}});
}

// The grid of the hidden page: never shown, no title buttons.
QVector<GridColumn> grid4()
{
    return cols({{NUM_MAIN, "- !"},
                 {FAM, "!"},
                 {FIRST_NAME, "!"},
                 {MID_NAME, "!"},
                 {NICKNAME, "!"},
                 {BITHDAY, "!"},
                 {HOME_TEL1, "!"},
                 {CELLULAR, "!"},
                 {HOME_EMAIL, "!"}});
}

QVector<GridColumn> grid5()
{
    return cols({{NUM_MAIN, "- !"},
                 {FAM},
                 {FIRST_NAME},
                 {MID_NAME},
                 {NICKNAME},
                 {BITHDAY, "95"},
                 {OTHER_COMMUN},
                 {NOTES, "250"}});
}

QVector<GridColumn> grid6()
{
    // The fullest set of columns. Those marked "-" start hidden, but all except NUM_MAIN can be
    // brought back with showAllColumns().
    QVector<GridColumn> c =
        cols({{NUM_MAIN, "-"},     {JOB_ORG, "163"}, {FAM, "108"},        {FIRST_NAME, "81"},
              {MID_NAME, "85"},    {JOB_POST, "85"}, {DEPARTAMENT, "89"}, {GR_NUM, "-"},
              {kGroupName, "111"}, {NICKNAME},       {OCCUPATION},        {JOBRIGHTFORM},
              {BITHDAY, "90"},     {FOTOLINK, "-"},  {COUNTRY},           {JOB_ADDRESS},
              {JOB_CITY},          {JOB_ST},         {JOB_ZIP},           {JOB_ADDRESS2, "!"},
              {JOB_CITY2, "!"},    {JOB_ST2, "!"},   {JOB_ZIP2, "!"},     {HOME_ADDRESS},
              {HOME_CITY},         {HOME_ST},        {HOME_ZIP},          {AREA_CODE},
              {JOB_TEL1},          {JOB_TEL2},       {JOB_TEL3},          {JOB_TEL4},
              {JOB_FAX},           {HOME_TEL1},      {HOME_TEL2},         {HOME_FAX},
              {CELLULAR},          {PAGER},          {JOB_EMAIL},         {HOME_EMAIL},
              {JOB_WWW},           {HOME_WWW},       {JOB_ICQ},           {HOME_ICQ},
              {OTHER_COMMUN},      {NOTES, "-"},     {MARKED, "- !"}});
    // This relies on MARKED being the last entry of the list; a column added after it would get
    // the check box and the title instead.
    c.back().checkBox = true;
    c.back().title = QStringLiteral("Пометка");
    return c;
}

} // namespace

void TFormMain::createPages()
{
    // The splitter is the parent, so it has to exist before this method runs.
    pages = new QTabWidget(splitter);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->tabBar()->setMouseTracking(true); // hot tracking
    // All six grids get the same dataset, so a new order read for one page applies to the others
    // too.
    dac::Dataset* contacts = &dm_.TabMain;
    struct Page
    {
        const char* sheet;
        const char* caption;
        const char* grid;
        QVector<GridColumn> columns;
    };
    // The position in this list is both the tab's index and the grid's index in grids_.
    // kHiddenPage counts by it, so moving or inserting a page before "TabSheet4" means changing
    // that constant as well.
    const Page sheets[] = {
        {"TabSheet1", "Основные", "DBGridEh1", grid1()},
        {"TabSheet2", "Работа", "DBGridEh2", grid2()},
        {"TabSheet3", "Дом", "DBGridEh3", grid3()},
        {"TabSheet4", "Друзья", "DBGridEh4", grid4()},
        {"TabSheet5", "Разное", "DBGridEh5", grid5()},
        {"TabSheet6", "Всё", "DBGridEh6", grid6()},
    };
    for (const Page& p : sheets) {
        // Needs no parent here, because addTab() places the sheet in the tab widget, which then
        // owns it.
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(p.sheet));
        auto* grid = new TDBGridEh(QString::fromLatin1(p.grid), contacts, p.columns, sheet);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        pages->addTab(sheet, QString::fromUtf8(p.caption));
        grids_ << grid;
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports the point in the coordinates of its viewport, so the viewport has
        // to do the mapping; mapping from the grid would shift the menu by headers and frame.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& pos) {
            gridMenu->popup(grid->viewport()->mapToGlobal(pos));
        });
        // The grid has just been added, so its index is the size less one: after the fourth grid,
        // 4 - 1 = 3, the hidden page.
        if (grids_.size() - 1 == kHiddenPage)
            continue; // never shown: no title buttons, no events
        connect(grid, &TDBGridEh::titleBtnClick, this, &TFormMain::sortBy);
        // A double click goes through the action instead of calling editContact(), so it does
        // nothing while the edit command is disabled.
        connect(grid, &TDBGridEh::gridDblClick, this, [this] {
            if (QAction* edit = command("acEdit"); edit->isEnabled())
                edit->trigger();
        });
    }
    // Hiding a tab keeps its index, so the pages after it are still numbered as in the list.
    pages->setTabVisible(kHiddenPage, false);
    // Connected after the tabs are in, because adding the first tab already emits currentChanged
    // and would call followActivePage() during the build.
    connect(pages, &QTabWidget::currentChanged, this, [this] { followActivePage(); });
}

TDBGridEh* TFormMain::focusedGrid() const
{
    // The focus may sit in a child of the grid, such as a cell editor, so the search climbs
    // through the parents. Only this window's own grids count, and the result is null when the
    // climb ends without one.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* g = qobject_cast<TDBGridEh*>(w); g && grids().contains(g))
            return g;
    return nullptr;
}

void TFormMain::sortBy(const QString& fieldName)
{
    // Read away from the window's thread; a failure leaves the list as it was.
    try {
        // Without a focused grid the current dataset is kept, and the sort applies to that.
        if (TDBGridEh* g = focusedGrid()) {
            currentGrid_ = g;
            currentDataset_ = g->dataset();
        }
        // Only a dac::Table can be reread here; a null pointer or another kind of dataset ends the
        // method quietly.
        auto* table = qobject_cast<dac::Table*>(currentDataset_);
        if (!table)
            return;
        // The group name is looked up, not stored: its title orders by the group's number.
        const QString field =
            fieldName == QLatin1String("GROUP_NAME") ? QStringLiteral("GR_NUM") : fieldName;
        // The view is taken from the table and only its order is replaced, by a single field, so
        // each click on a title drops the sort before it.
        dac::Reader::TableView view = dac::Reader::viewOf(*table);
        view.orderFields = QStringList{field};
        dac::Reader::reread(*table, view);
    } catch (...) {
    }
}

void TFormMain::hideCurrentColumn()
{
    TDBGridEh* g = focusedGrid();
    if (!g)
        return;
    currentGrid_ = g;
    // The hidden column is the one under the grid's cursor, not one chosen by the mouse position.
    g->setColumnVisible(g->currentColumn(), false);
}

void TFormMain::showAllColumns()
{
    TDBGridEh* g = focusedGrid();
    if (!g)
        return;
    currentGrid_ = g;
    // The record number stays hidden on purpose of this test, while other columns that start
    // hidden, such as GR_NUM or NOTES on the last page, do appear.
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->column(c).fieldName != QLatin1String("NUM_MAIN"))
            g->setColumnVisible(c, true);
}

void TFormMain::followActivePage()
{
    QWidget* page = pages->currentWidget();
    if (!page)
        return;
    // createPages() puts each grid directly under its sheet, so a search of the direct children
    // finds it; a grid wrapped in a further widget would be missed and the current grid would not
    // change.
    const QList<TDBGridEh*> found =
        page->findChildren<TDBGridEh*>(QString(), Qt::FindDirectChildrenOnly);
    if (!found.isEmpty())
        currentGrid_ = found.last();
}

void TFormMain::saveGridLayouts()
{
    // The file name is appended as it is, so the settings folder must end with a separator;
    // restoreGridLayouts() builds the same path.
    IniFile ini(AppInfo::settingsFolder() + QStringLiteral("Grid.ini"));
    bool written = true;
    // The call stands before "&& written" so that each grid is saved even after an earlier
    // failure; the other way round, the first failure would skip the rest. The failures lead to a
    // single report after the loop.
    for (TDBGridEh* g : grids())
        written = saveGridLayout(g->layout(), ini, kSection) && written;
    if (!written)
        IniFile::reportWriteFailure(ini);
}

void TFormMain::restoreGridLayouts()
{
    const IniFile ini(AppInfo::settingsFolder() + QStringLiteral("Grid.ini"));
    for (TDBGridEh* g : grids()) {
        // The grid's present layout is the starting point: restoreGridLayout() works on this copy,
        // and the grid changes only when the result is applied.
        GridLayout layout = g->layout();
        restoreGridLayout(layout, ini, kSection);
        g->applyLayout(layout);
    }
}
