#pragma once

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

// One contact read from a file, ready to be stored: its values by the name of
// the contact table's column (FAM, FIRST_NAME, JOB_TEL1, BITHDAY, ...), its
// group by name and its picture.
struct ContactRecord
{
    // Text values as QString, the birthday (BITHDAY) as QDate. Names are the
    // column names in capital letters; an empty text is never kept.
    QMap<QString, QVariant> values;
    // The name of the contact's group; empty puts the contact into the
    // import's own group. A group of this name is created when none exists.
    QString group;
    // A picture carried in the file itself, with its file type ("jpg",
    // "png", ...): it is written to the pictures folder and FOTOLINK names it.
    QByteArray photo;
    QString photoType;
    // The key (NUM_MAIN) of a stored contact whose values this record
    // replaces, after the duplicate check merged a new record into it; 0 for
    // a new contact.
    int replaces = 0;
    // Where the contact was read, for the reports ("card 3", "row 12").
    QString origin;

    QString text(const QString& column) const { return values.value(column).toString(); }
    // Sets a value; an empty text, an invalid date or a null value removes
    // the column instead.
    void set(const QString& column, const QVariant& value)
    {
        if (value.isNull() ||
            (value.typeId() == QMetaType::QString && value.toString().isEmpty()) ||
            (value.typeId() == QMetaType::QDate && !value.toDate().isValid()))
            values.remove(column);
        else
            values.insert(column, value);
    }
    bool isEmpty() const { return values.isEmpty() && photo.isEmpty(); }
};
