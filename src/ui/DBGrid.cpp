/*
 * Shows a dataset as a table whose current row and the dataset's record number move together.
 * Dataset signals reach the view through followDataset, and a move by the user reaches the dataset
 * through currentChanged; both share the syncing_ flag, so neither answers a change the other is
 * making. Rows are read in portions: scrolling, resizing, showing and model changes all end in
 * scheduleFetch, which fills the viewport from the event loop. attach builds the model and must
 * run before anything else uses model_, which is null until then. Column widths are kept a second
 * time in hiddenWidths_, because Qt reports a hidden column as 0 wide.
 */
#include "ui/DBGrid.h"

#include "dataaccess/Dataset.h"
#include "dataaccess/Reader.h"
#include "ui/BusyPanel.h"
#include "ui/FormHelpers.h"
#include "ui/GridLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

TDBGridEh::TDBGridEh(const QString& name, dac::Dataset* dataset, QVector<GridColumn> columns,
                     QWidget* parent)
    : QTableView(parent), model_(nullptr), busy_(new TBusyPanel(this))
{
    setObjectName(name);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    attach(dataset, std::move(columns));

    // The lambda looks up model_ at the time of the click, so it stays right after a rebind has
    // put another model in its place.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical >= 0 && logical < model_->columnCount() &&
            model_->columns()[logical].titleButton)
            emit titleBtnClick(model_->columns()[logical].fieldName);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TDBGridEh::scheduleFetch);
    setAccessibleName(name);
    if (auto* corner = findChild<QAbstractButton*>())
        FormHelpers::nameByMessage(corner, QStringLiteral("M1838"),
                                   QStringLiteral("Выделить все строки"));
}

// Used by the constructor and by rebind. The old model takes its own connections with it when
// deleted, but those made to the dataset would live on, so they are kept in a list and cut here
// first.
void TDBGridEh::attach(dac::Dataset* dataset, QVector<GridColumn> columns)
{
    for (const auto& c : datasetConnections_)
        disconnect(c);
    datasetConnections_.clear();
    DatasetModel* old = model_;
    // Edit triggers belong to the view and survive the change of model, so they tell whether the
    // new model must be editable too. On the first call there is no old model and the answer is
    // false.
    const bool editable = old && (editTriggers() != QAbstractItemView::NoEditTriggers);
    model_ = new DatasetModel(dataset, std::move(columns), this);
    model_->setEditable(editable);
    setModel(model_);
    // Deleted only after setModel has moved the view to the new model.
    delete old;

    const QFontMetrics fm(font());
    hiddenWidths_.fill(0, model_->columnCount());
    for (int c = 0; c < model_->columnCount(); ++c) {
        const GridColumn& col = model_->columns()[c];
        // Without a design width the column gets 64 pixels plus four average characters: with
        // 7-pixel characters, 64 + 28 = 92.
        const int width = col.designWidth > 0 ? col.designWidth : 64 + fm.averageCharWidth() * 4;
        setColumnWidth(c, width);
        hiddenWidths_[c] = width;
        setColumnHidden(c, !col.visible);
    }
    datasetConnections_ << connect(dataset, &dac::Dataset::currentRowChanged, this,
                                   &TDBGridEh::followDataset);
    datasetConnections_ << connect(dataset, &dac::Dataset::layoutReset, this,
                                   [this] { followDataset(this->dataset()->recNo()); });
    // Qt's own fetching looks at the first column, which may be hidden here.
    connect(model_, &QAbstractItemModel::modelReset, this, &TDBGridEh::scheduleFetch);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &TDBGridEh::scheduleFetch);
    // Titles in another language may be longer than the columns.
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Horizontal)
            fitTitles();
    });
    fitTitles();
    followDataset(dataset->recNo());
    scheduleFetch();
    busy_->setReader(dac::Reader::of(*dataset));
}

void TDBGridEh::rebind(dac::Dataset* dataset, QVector<GridColumn> columns)
{
    attach(dataset, std::move(columns));
}

// Model and view are switched together. Editing works on single cells, so whole-row
// multi-selection is given up while it is on and comes back when it is turned off.
void TDBGridEh::setEditable(bool on)
{
    model_->setEditable(on);
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    setSelectionMode(on ? QAbstractItemView::SingleSelection
                        : QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

int TDBGridEh::columnOf(const QString& fieldName) const
{
    for (int c = 0; c < model_->columnCount(); ++c)
        if (model_->columns()[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void TDBGridEh::setColumnVisible(int logical, bool visible)
{
    if (logical < 0 || logical >= model_->columnCount() || visible == !isColumnHidden(logical))
        return;
    // The width has to be taken before hiding, since columnWidth gives 0 afterwards.
    if (!visible)
        hiddenWidths_[logical] = columnWidth(logical);
    setColumnHidden(logical, !visible);
    if (visible && columnWidth(logical) == 0)
        setColumnWidth(logical, hiddenWidths_[logical]);
}

int TDBGridEh::currentColumn() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

int TDBGridEh::widthOf(int logical) const
{
    return isColumnHidden(logical) ? hiddenWidths_[logical] : columnWidth(logical);
}

// Walks the columns in visual order, so the position in the list records where the user dragged
// each one. Hidden columns are written with their remembered width, not 0.
GridLayout TDBGridEh::layout() const
{
    GridLayout g;
    g.gridName = objectName();
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < model_->columnCount(); ++v) {
        const int logical = h->logicalIndex(v);
        GridColumnLayout c;
        c.fieldName = model_->columns()[logical].fieldName;
        c.width = widthOf(logical);
        c.visible = !isColumnHidden(logical);
        g.columns.push_back(c);
    }
    g.rowHeight = rowHeight_;
    return g;
}

void TDBGridEh::applyLayout(const GridLayout& layout)
{
    setUpdatesEnabled(false);
    QHeaderView* h = horizontalHeader();
    for (int k = 0; k < int(layout.columns.size()); ++k) {
        const GridColumnLayout& c = layout.columns[std::size_t(k)];
        const int logical = columnOf(c.fieldName);
        if (logical < 0)
            continue;
        // Positions are filled from the left, and each move pushes the columns not yet placed to
        // the right. With A, B, C on screen and C, A, B stored, moving C to 0 already gives the
        // stored order.
        h->moveSection(h->visualIndex(logical), k);
        hiddenWidths_[logical] = c.width;
        setColumnHidden(logical, !c.visible);
        if (c.visible)
            setColumnWidth(logical, c.width);
    }
    rowHeight_ = layout.rowHeight;
    // A height of 0 means none was stored, and the current row height stays.
    if (rowHeight_ > 0)
        verticalHeader()->setDefaultSectionSize(rowHeight_);
    fitTitles();
    setUpdatesEnabled(true);
}

// Only widens: a column already wide enough for its title keeps its width. Hidden columns are
// passed over.
void TDBGridEh::fitTitles()
{
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int wanted = h->sectionSizeHint(c);
        if (columnWidth(c) < wanted) {
            setColumnWidth(c, wanted);
            hiddenWidths_[c] = wanted;
        }
    }
}

// Many signals may arrive in one turn of the event loop; the flag folds them into a single pass.
// It is cleared before fetching, so rows inserted during that pass can ask for another.
void TDBGridEh::scheduleFetch()
{
    if (fetchScheduled_)
        return;
    fetchScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        fetchScheduled_ = false;
        fetchWhileVisible();
    });
}

void TDBGridEh::fetchWhileVisible()
{
    if (!isVisible())
        return;
    while (model_->canFetchMore(QModelIndex())) {
        const int last = model_->rowCount() - 1;
        // The last row starts below the visible area, so the viewport is full and reading can stop
        // until the next scroll or resize.
        if (last >= 0 && rowViewportPosition(last) > viewport()->height())
            return;
        // A portion that brings no rows ends the loop, which would otherwise spin for as long as
        // the model reports more.
        if (dataset()->fetchMore(256) == 0)
            return;
    }
}

void TDBGridEh::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    scheduleFetch();
}

void TDBGridEh::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    scheduleFetch();
}

// Keeps the user's current column, or takes column 0 when there is no current cell. A row the
// model does not have, including a negative one, leaves the grid as it is.
void TDBGridEh::followDataset(int row)
{
    if (syncing_ || row < 0 || row >= model_->rowCount())
        return;
    const int column = qMax(0, currentColumn());
    syncing_ = true;
    setCurrentIndex(model_->index(row, column));
    syncing_ = false;
}

void TDBGridEh::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (syncing_ || !current.isValid() || current.row() == dataset()->recNo())
        return;
    syncing_ = true;
    // The flag must be lowered even when setRecNo throws; left raised, it would stop grid and
    // dataset from following each other from then on.
    try {
        dataset()->setRecNo(current.row());
    } catch (...) {
        syncing_ = false;
        throw;
    }
    syncing_ = false;
}

// Letters typed in quick succession build one prefix: "a" then "n" looks for "an", while after a
// pause longer than the keyboard input interval "n" starts afresh. Each search begins at row 0, so
// the topmost match wins. With no current cell the first column in visual order is searched.
void TDBGridEh::keyboardSearch(const QString& search)
{
    if (search.isEmpty())
        return;
    if (!searchTimer_.isValid() || searchTimer_.elapsed() > QApplication::keyboardInputInterval())
        search_.clear();
    searchTimer_.restart();
    search_ += search;

    const int column = currentColumn() >= 0 ? currentColumn() : horizontalHeader()->logicalIndex(0);
    const int field = model_->fieldIndex(column);
    if (field < 0)
        return;
    const int found = findStarting(search_, column, 0);
    if (found >= 0) {
        setCurrentIndex(model_->index(found, column));
        return;
    }
    dac::Dataset* ds = dataset();
    if (!ds->canFetchMore())
        return;
    // Not among the rows read: the rest are read away from the window's
    // thread (a new letter typed meanwhile replaces that reading), then
    // searched. Without a match the grid stays on the row it was on.
    const int previous = ds->recNo();
    dac::Reader::Request r = dac::Reader::allRowsOf(*ds);
    r.afterTaking = [self = QPointer<TDBGridEh>(this), text = search_, column, previous] {
        if (!self)
            return;
        // Searches from the top again, now with the added rows. The grid may have been destroyed
        // during the reading, hence the guarded pointer.
        const int row = self->findStarting(text, column, 0);
        if (row >= 0)
            self->setCurrentIndex(self->model_->index(row, column));
        else
            self->dataset()->setRecNo(previous);
    };
    dac::Reader::of(*ds)->start(std::move(r));
}

int TDBGridEh::findStarting(const QString& text, int column, int from) const
{
    const int field = model_->fieldIndex(column);
    const dac::Dataset* ds = dataset();
    if (field < 0)
        return -1;
    // Compares the text as displayed, not the raw value, and ignores case. Only rows already read
    // are counted here, so -1 does not mean the dataset has no match.
    for (int row = qMax(0, from); row < ds->recordCount(); ++row)
        if (DatasetModel::displayText(ds->valueAt(row, field))
                .startsWith(text, Qt::CaseInsensitive))
            return row;
    return -1;
}

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Double clicks on the empty area below or beside the cells are not announced.
    if (indexAt(event->position().toPoint()).isValid())
        emit gridDblClick();
}
