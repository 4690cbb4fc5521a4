/*
 * Edits cells as text, with an optional pick list and an optional number range per column. The
 * list decides the kind of editor and the range only adds a validator, so a column with both gets
 * a drop-down box that takes numbers. Values pass from the model to the editor as text and back
 * again once the validator agrees; columns with neither setting use the base delegate.
 */
#include "ui/PickListDelegate.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The text of a number editor, or of a box of a pick list.
QLineEdit* lineOf(QWidget* editor)
{
    if (auto* box = qobject_cast<QComboBox*>(editor))
        return box->lineEdit();
    return qobject_cast<QLineEdit*>(editor);
}

// A number outside the column's range, or no number at all, is not written;
// an empty cell is (the column is cleared).
bool acceptable(QWidget* editor)
{
    // Without a validator there is no range to enforce, so the text passes.
    QLineEdit* line = lineOf(editor);
    if (!line || !line->validator())
        return true;
    QString text = line->text();
    int pos = 0;
    // Intermediate is refused as well: in the range 5..20 a lone "1" can be typed, since "15" may
    // follow, but it is not stored.
    return text.isEmpty() || line->validator()->validate(text, pos) == QValidator::Acceptable;
}

} // namespace

QValidator::State NumberRangeValidator::validate(QString& text, int& pos) const
{
    // The base class calls "24" in 0..23 Intermediate because it has no more digits than the
    // maximum, which would let it be typed. Numbers below the minimum keep that state, since
    // further digits can still bring them into range.
    const State state = QIntValidator::validate(text, pos);
    bool number = false;
    const qlonglong value = text.toLongLong(&number);
    return state == Intermediate && number && value > top() ? Invalid : state;
}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const auto range = ranges_.constFind(index.column());
    const auto it = lists_.constFind(index.column());
    QWidget* editor = nullptr;
    if (it == lists_.constEnd()) {
        if (range == ranges_.constEnd())
            return QStyledItemDelegate::createEditor(parent, option, index);
        editor = new QLineEdit(parent);
    } else {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        // Pressing Enter on a typed value must not add it to the drop-down list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(*it);
        editor = box;
    }
    editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    // lineOf() gives a line edit here because the box was made editable above; a box that is not
    // editable has none. The line edit owns the validator.
    if (range != ranges_.constEnd())
        lineOf(editor)->setValidator(
            new NumberRangeValidator(range->first, range->second, lineOf(editor)));
    return editor;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // Setting the text rather than an index also shows a cell value that is not in the list.
        box->setEditText(index.data(Qt::EditRole).toString());
        return;
    }
    if (ranges_.contains(index.column())) {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(index.data(Qt::EditRole).toString());
            return;
        }
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    if (!acceptable(editor))
        return; // the cell keeps its value
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    if (ranges_.contains(index.column())) {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, line->text(), Qt::EditRole);
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
