#pragma once

#include <QIntValidator>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QStyledItemDelegate>

// Whole numbers from a range not below 0, refused key by key: a digit that
// makes the number too large is not taken, since more digits only make it
// larger ("24" in 0..23 stays "2").
class NumberRangeValidator : public QIntValidator
{
    Q_OBJECT
public:
    NumberRangeValidator(int minimum, int maximum, QObject* parent)
        : QIntValidator(qMax(0, minimum), maximum, parent)
    {
    }
    State validate(QString& text, int& pos) const override;
};

// Cell editing with a pick list: a column given a list edits its cells in a
// drop-down box offering the list, in which other values can still be typed.
// A column given a range takes only whole numbers inside it: its editor
// refuses any other key, so the cell never holds what the column cannot store.
class PickListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setPickList(int column, const QStringList& items) { lists_[column] = items; }
    QStringList pickList(int column) const { return lists_.value(column); }
    void setRange(int column, int minimum, int maximum) { ranges_[column] = {minimum, maximum}; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    QMap<int, QStringList> lists_;
    QMap<int, QPair<int, int>> ranges_;
};
