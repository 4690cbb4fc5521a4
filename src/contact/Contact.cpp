/*
 * Reads and writes a contact's values under the rule that an empty value is not held. setName and
 * setAddress write each part through set, so a blank part erases what the column held before. Both
 * address methods take their columns from addressColumns, which keeps reading and writing on the
 * same four.
 */
#include "contact/Contact.h"

void Contact::set(const QString& column, const QVariant& value)
{
    // Emptiness is tested by type, so a number is never taken for empty: an int 0 is stored.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()) ||
        (value.typeId() == QMetaType::QDate && !value.toDate().isValid())) {
        // Removing from a map shared with a copy copies it, even when the
        // column is not there.
        if (values_.contains(column))
            values_.remove(column);
    } else
        values_.insert(column, value);
}

PersonName Contact::name() const
{
    return {text(MainCol::FAM), text(MainCol::FIRST_NAME), text(MainCol::MID_NAME)};
}

void Contact::setName(const PersonName& name)
{
    set(MainCol::FAM, name.family);
    set(MainCol::FIRST_NAME, name.given);
    set(MainCol::MID_NAME, name.middle);
}

AddressColumns addressColumns(Place place)
{
    using namespace MainCol;
    switch (place) {
    case Place::Work:
        return {JOB_ADDRESS, JOB_CITY, JOB_ST, JOB_ZIP};
    case Place::Home:
        return {HOME_ADDRESS, HOME_CITY, HOME_ST, HOME_ZIP};
    case Place::Other:
        break;
    }
    // Place::Other leaves the switch for this return, which also gives the function a result on
    // every path.
    return {JOB_ADDRESS2, JOB_CITY2, JOB_ST2, JOB_ZIP2};
}

PostalAddress Contact::address(Place place) const
{
    const AddressColumns c = addressColumns(place);
    return {text(c.street), text(c.city), text(c.region), text(c.zip)};
}

void Contact::setAddress(Place place, const PostalAddress& address)
{
    const AddressColumns c = addressColumns(place);
    set(c.street, address.street);
    set(c.city, address.city);
    set(c.region, address.region);
    set(c.zip, address.zip);
}
