#pragma once

#include <QMap>
#include <QStringList>
#include <QStyledItemDelegate>

// Cell editing with a pick list: a column given a list edits its cells in a
// drop-down box offering the list, in which other values can still be typed.
class PickListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setPickList(int column, const QStringList& items) { lists_[column] = items; }
    QStringList pickList(int column) const { return lists_.value(column); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    QMap<int, QStringList> lists_;
};
