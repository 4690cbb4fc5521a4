#pragma once

#include "contact/MainColumns.h"

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

// A person's name in its three parts.
struct PersonName
{
    QString family;
    QString given;
    QString middle;

    bool isEmpty() const { return family.isEmpty() && given.isEmpty() && middle.isEmpty(); }
};

// A postal address; the country is one for all of a contact's addresses.
struct PostalAddress
{
    QString street;
    QString city;
    QString region;
    QString zip;

    bool isEmpty() const
    {
        return street.isEmpty() && city.isEmpty() && region.isEmpty() && zip.isEmpty();
    }
};

// The three addresses a contact has.
enum class Place
{
    Work,
    Home,
    Other
};

// One contact as every part of the program that reads, writes, compares or
// stores contacts knows it: the values of the contact table's columns (text
// as QString, the birthday as QDate, the keys as int), its group by name,
// its picture, and where it came from. A value is held under its column's
// name; a name that is no column of the table is held too, so that nothing a
// file carried is lost before the import reports it.
class Contact
{
public:
    QVariant value(MainCol::Id column) const { return values_.value(MainCol::name(column)); }
    QVariant value(const QString& column) const { return values_.value(column); }
    QString text(MainCol::Id column) const { return value(column).toString(); }
    QString text(const QString& column) const { return value(column).toString(); }
    bool has(MainCol::Id column) const { return values_.contains(MainCol::name(column)); }
    bool has(const QString& column) const { return values_.contains(column); }
    // Sets a value; an empty text, an invalid date or a null value removes
    // the column instead.
    void set(MainCol::Id column, const QVariant& value) { set(MainCol::name(column), value); }
    void set(const QString& column, const QVariant& value);
    void remove(const QString& column) { values_.remove(column); }
    // Every value held, by column name in the order of the names.
    const QMap<QString, QVariant>& values() const { return values_; }

    PersonName name() const;
    void setName(const PersonName& name);
    PostalAddress address(Place place) const;
    void setAddress(Place place, const PostalAddress& address);
    QDate birthday() const { return value(MainCol::BITHDAY).toDate(); }
    int key() const { return value(MainCol::NUM_MAIN).toInt(); }

    bool isEmpty() const { return values_.isEmpty() && photo.isEmpty(); }

    // The name of the contact's group; empty puts the contact into the
    // import's own group. A group of this name is created when none exists.
    QString group;
    // A picture carried in the file itself, with its file type ("jpg",
    // "png", ...): it is written to the pictures folder and FOTOLINK names it.
    QByteArray photo;
    QString photoType;
    // The key of a stored contact whose values this one replaces, after the
    // duplicate check merged a new contact into it; 0 for a new contact.
    int replaces = 0;
    // Where the contact was read, for the reports ("card 3", "row 12").
    QString origin;

private:
    QMap<QString, QVariant> values_;
};

// The columns of one address: street, city, region, postal code.
struct AddressColumns
{
    MainCol::Id street;
    MainCol::Id city;
    MainCol::Id region;
    MainCol::Id zip;
};
AddressColumns addressColumns(Place place);
