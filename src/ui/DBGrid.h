#pragma once

#include "ui/DatasetModel.h"

#include <QElapsedTimer>
#include <QTableView>

class TBusyPanel;
struct GridLayout;

// A read-only grid over a dataset: title buttons, column drag and resize, row
// multi-selection with Ctrl and Shift, incremental search by typing, and the
// current row kept in step with the dataset's.
class TDBGridEh : public QTableView
{
    Q_OBJECT
public:
    TDBGridEh(const QString& name, dac::Dataset* dataset, QVector<GridColumn> columns,
              QWidget* parent = nullptr);

    DatasetModel* datasetModel() const { return model_; }
    // Shown over the grid while its dataset is read away from the window's thread.
    TBusyPanel* busyPanel() const { return busy_; }
    // Shows another dataset with other columns.
    void rebind(dac::Dataset* dataset, QVector<GridColumn> columns);
    // An editable grid changes its cells in place.
    void setEditable(bool on);
    dac::Dataset* dataset() const { return model_->dataset(); }
    int columnCount() const { return model_->columnCount(); }
    const GridColumn& column(int logical) const { return model_->columns()[logical]; }
    // The logical column of a field, or -1.
    int columnOf(const QString& fieldName) const;
    bool columnVisible(int logical) const { return !isColumnHidden(logical); }
    void setColumnVisible(int logical, bool visible);
    // The logical column of the current cell, or -1.
    int currentColumn() const;

    // The layout as Grid.ini keeps it, and applying one.
    GridLayout layout() const;
    void applyLayout(const GridLayout& layout);
    int rowHeight() const { return rowHeight_; }

signals:
    void titleBtnClick(const QString& fieldName);
    void gridDblClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followDataset(int row);
    // Fetches more rows while the last one fetched is in view.
    void fetchWhileVisible();
    void scheduleFetch();
    void attach(dac::Dataset* dataset, QVector<GridColumn> columns);
    // Widens every shown column narrower than its title.
    void fitTitles();
    // The first row at or after `from` whose text in `column` starts with
    // `text`, among the rows read; -1 when none.
    int findStarting(const QString& text, int column, int from) const;
    QList<QMetaObject::Connection> datasetConnections_;
    int widthOf(int logical) const;

    DatasetModel* model_;
    TBusyPanel* busy_;
    QVector<int> hiddenWidths_;
    QString search_;
    QElapsedTimer searchTimer_;
    bool syncing_ = false;
    int rowHeight_ = 0;
    bool fetchScheduled_ = false;
};
