#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

namespace dac {
class Dataset;
}

// One column of a grid over a dataset.
struct GridColumn
{
    GridColumn(QString field = QString()) : fieldName(std::move(field)) {}
    QString fieldName;
    QString title;           // empty: the field's display label
    bool titleButton = true; // a click on the title sorts
    bool checkBox = false;   // shows 1 as a ticked box
    int designWidth = 0;     // 0: from the field's width
    bool visible = true;
};

// A read-only table model over a dataset's rows, fetched from the server as
// the view scrolls. Several models may show one dataset.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    DatasetModel(dac::Dataset* dataset, QVector<GridColumn> columns, QObject* parent = nullptr);

    dac::Dataset* dataset() const { return dataset_; }
    const QVector<GridColumn>& columns() const { return columns_; }
    // The dataset's field index of a column, or -1 while the dataset is closed.
    int fieldIndex(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An editable model puts typed values into the dataset's fields.
    void setEditable(bool on) { editable_ = on; }
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The text a cell shows.
    static QString displayText(const QVariant& value);

private:
    void resolveFields();

    dac::Dataset* dataset_;
    QVector<GridColumn> columns_;
    QVector<int> fieldIndexes_;
    int markedRow_ = -1;
    bool resetting_ = false;
    bool editable_ = false;
};
