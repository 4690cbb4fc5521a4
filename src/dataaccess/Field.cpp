/*
 * Gives access to one column of a dataset's current row without keeping the value: reads and
 * writes go through the owning `Dataset`. The text limit is set at construction, and a longer
 * stored value can raise it. Lengths are counted in characters, not UTF-16 units.
 */
#include "dataaccess/Field.h"

#include "dataaccess/Dataset.h"

#include <QDate>

namespace dac {

Field::Field(Dataset* dataset, int index, int column, FieldDef def, FieldType type, int width)
    : dataset_(dataset), index_(index), column_(column), def_(std::move(def)), type_(type)
{
    // A width of 40 with a declared size of 25 gives 25; with a width of 0 the declared size
    // stands alone.
    size_ = type_ == FieldType::String ? width : 0;
    if (size_ > 0 && def_.size > 0)
        size_ = qMin(size_, def_.size);
    else if (def_.size > 0 && type_ == FieldType::String)
        size_ = def_.size;
}

int Field::acceptedLength() const
{
    if (size_ <= 0)
        return 0;
    return qMax(size_, dataset_->storedTextLength(*this));
}

QVariant Field::value() const
{
    return dataset_->fieldValue(*this);
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (type_ == FieldType::Date)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

void Field::setValue(const QVariant& v)
{
    dataset_->setFieldValue(*this, v);
}

int characterCount(const QString& text)
{
    int n = text.size();
    for (const QChar c : text)
        if (c.isLowSurrogate())
            --n;
    return n;
}

QString leftCharacters(const QString& text, int count)
{
    int units = 0;
    // A surrogate pair advances two units but counts once, so the cut never splits it.
    for (int chars = 0; units < text.size() && chars < count; ++chars)
        units += (text[units].isHighSurrogate() && units + 1 < text.size() &&
                  text[units + 1].isLowSurrogate())
                     ? 2
                     : 1;
    return text.left(units);
}

} // namespace dac
