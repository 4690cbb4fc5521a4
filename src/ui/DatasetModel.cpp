/*
 * Shows the rows of a dac::Dataset in Qt views without copying them: data() reads through to the
 * dataset on each call. The dataset's signals come in before/after pairs, which the constructor
 * turns into Qt's begin/end calls. Views that scroll call fetchMore(), and the new rows come back
 * through those same signals. Columns reach dataset fields through fieldIndexes_, rebuilt at each
 * layout reset. Edits go the other way, setData() moving the dataset to the edited row before
 * writing the field.
 */
#include "ui/DatasetModel.h"

#include "dataaccess/Dataset.h"
#include "dataaccess/DbError.h"
#include "platform/Prompt.h"

#include <QDate>
#include <QTimer>

namespace {
constexpr int kFetchBatch = 256;
}

DatasetModel::DatasetModel(dac::Dataset* dataset, QVector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(std::move(columns))
{
    // The dataset may already be open here, with no layoutReset to come, so the columns are
    // matched at once.
    resolveFields();
    using D = dac::Dataset;
    connect(dataset_, &D::aboutToReset, this, [this] { beginResetModel(); });
    // Fields are matched again before endResetModel(), because views query cells and headers as
    // soon as the reset ends.
    connect(dataset_, &D::layoutReset, this, [this] {
        resolveFields();
        resetting_ = true;
        endResetModel();
        resetting_ = false;
    });
    // rowCount() reads the dataset live, so Qt must be told of the range before the count changes
    // and again after it.
    connect(dataset_, &D::rowsAboutToBeFetched, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(dataset_, &D::rowsFetched, this, [this] { endInsertRows(); });
    connect(dataset_, &D::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(dataset_, &D::rowInserted, this, [this] { endInsertRows(); });
    connect(dataset_, &D::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(dataset_, &D::rowRemoved, this, [this] { endRemoveRows(); });
    // The remembered row may have vanished since it was marked, and it starts at -1, so both rows
    // are checked against the present count.
    connect(dataset_, &D::currentRowChanged, this, [this](int row) {
        // The record indicator moves from the old row to the new one.
        for (int r : {markedRow_, row})
            if (r >= 0 && r < rowCount())
                emit headerDataChanged(Qt::Vertical, r, r);
        markedRow_ = row;
    });
    // The signal names no column, so the whole row is repainted. Without columns the last index
    // would be -1, hence the check.
    connect(dataset_, &D::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

// Adds one entry per column even when no field is found, so that fieldIndexes_ stays parallel to
// columns_.
void DatasetModel::resolveFields()
{
    fieldIndexes_.clear();
    for (const GridColumn& c : columns_) {
        const dac::Field* f = dataset_->active() ? dataset_->findField(c.fieldName) : nullptr;
        fieldIndexes_ << (f ? f->index() : -1);
    }
}

int DatasetModel::fieldIndex(int column) const
{
    return column >= 0 && column < fieldIndexes_.size() ? fieldIndexes_[column] : -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !dataset_->active() ? 0 : dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

// Null is tested first, so that an empty number or date shows as blank text. Dates have one fixed
// form here: 1985-12-20 gives 20.12.1985.
QString DatasetModel::displayText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return value.toString();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int field = fieldIndex(index.column());
    if (field < 0)
        return {};
    const GridColumn& column = columns_[index.column()];
    const QVariant value = dataset_->valueAt(index.row(), field);
    // Only 1 is ticked; 0, 2 and null are not. The other roles get nothing, so no number is drawn
    // beside the box.
    if (column.checkBox) {
        if (role == Qt::CheckStateRole)
            return value.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole)
            return value.toInt() == 1 ? QStringLiteral("1") : QStringLiteral("0");
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return displayText(value);
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section == dataset_->recNo() ? QStringLiteral("▶") : QString();
        return {};
    }
    if (section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    // The column's own title wins, then the field's display label, then the bare field name while
    // no field is matched.
    const GridColumn& c = columns_[section];
    if (!c.title.isEmpty())
        return c.title;
    const int field = fieldIndex(section);
    return field >= 0 ? dataset_->field(field)->displayLabel() : c.fieldName;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return editable_ && !columns_[index.column()].checkBox ? base | Qt::ItemIsEditable : base;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int field = fieldIndex(index.column());
    if (!editable_ || role != Qt::EditRole || !index.isValid() || field < 0)
        return false;
    try {
        // A field is written in the dataset's current record, so the record must be selected and
        // put into edit mode before setValue().
        if (dataset_->recNo() != index.row())
            dataset_->setRecNo(index.row());
        if (!dataset_->editing())
            dataset_->edit();
        const QString text = value.toString();
        // Cleared text is stored as null, not as an empty string.
        dataset_->field(field)->setValue(text.isEmpty() ? QVariant() : value);
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
        return false;
    }
    return true;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && dataset_->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    // Views may ask while the reset is still being announced; rows then come
    // right after it.
    if (resetting_) {
        // Tries again from the event loop, once endResetModel() has returned. Passing `this` as
        // context drops the call if the model is destroyed first.
        QTimer::singleShot(0, this, [this] { fetchMore(QModelIndex()); });
        return;
    }
    dataset_->fetchMore(kFetchBatch);
}
