#pragma once

#include "dataaccess/FieldType.h"

#include <QString>
#include <QVariant>

namespace dac {

class Dataset;

// A field's declared properties. A dataset given field definitions reads
// exactly those columns, in that order; lookup fields are computed from another
// dataset and not stored.
struct FieldDef
{
    QString name;
    QString displayLabel;
    bool visible = true;
    int tag = 0;  // communication tag: 100 phone, 200 mail, 300 web or path, 400 ICQ
    int size = 0; // the longest text accepted; 0 means the column's own width

    bool lookup = false;
    QString keyField; // this dataset's field holding the key
    Dataset* lookupDataset = nullptr;
    QString lookupKeyField;    // the key field of the lookup dataset
    QString lookupResultField; // the field of the lookup dataset shown here
};

class Field
{
public:
    Field(Dataset* dataset, int index, int column, FieldDef def, FieldType type, int width);

    Dataset* dataset() const { return dataset_; }
    int index() const { return index_; }
    const QString& fieldName() const { return def_.name; }
    QString displayLabel() const
    {
        return def_.displayLabel.isEmpty() ? def_.name : def_.displayLabel;
    }
    void setDisplayLabel(const QString& label) { def_.displayLabel = label; }
    bool visible() const { return def_.visible; }
    void setVisible(bool v) { def_.visible = v; }
    int tag() const { return def_.tag; }
    void setTag(int t) { def_.tag = t; }
    FieldType dataType() const { return type_; }
    bool isLookup() const { return def_.lookup; }
    bool isText() const { return type_ == FieldType::String; }
    // The longest text the field accepts (the smaller of its declared size and
    // the column's width); 0 for fields that are not text.
    int size() const { return size_; }
    // The longest text the field takes now: size(), or the length of the
    // value stored in the current row when that is longer (a value written by
    // another program is kept whole; the limit is for new text).
    int acceptedLength() const;
    const FieldDef& definition() const { return def_; }

    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const;
    int asInteger() const { return value().toInt(); }

    // Sets the value of the current row, which must be in edit or insert
    // state. Text is cut to acceptedLength(); a character the database cannot
    // store is refused with a DbError naming the field, and the field keeps
    // its value.
    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }

private:
    friend class Dataset;
    Dataset* dataset_;
    int index_;
    int column_; // the column of the stored row, -1 for lookup fields
    FieldDef def_;
    FieldType type_;
    int size_;
};

// The length of `text` in characters as the database counts them (a
// character beyond the Basic Multilingual Plane is one, not two).
int characterCount(const QString& text);
// `text` cut to its first `count` characters, never inside a character.
QString leftCharacters(const QString& text, int count);

} // namespace dac
