/*
 * Saves the changed fields of a contact edit in progress to one JSON file and puts them back into
 * the contact table later. write() stores each value with its kind, read() rebuilds the values
 * from those kinds into a Draft, and apply() sets them on a new row or on the row found by its
 * key. They share nothing but the path from file(), so setFile() has to come before the calls it
 * is meant to affect.
 */
#include "card/CardDraft.h"

#include "data/ContactStore.h"
#include "dataaccess/Field.h"
#include "dataaccess/Table.h"
#include "platform/AppInfo.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace CardDraft {

namespace {

QString& overriddenFile()
{
    static QString path;
    return path;
}

// A value with its kind, so that a date comes back as a date.
QJsonObject toJson(const QVariant& v)
{
    // Null is tested first, because the text branch below would turn it into an empty string and
    // the difference would be lost on reading.
    if (v.isNull())
        return {{"kind", "null"}};
    if (v.typeId() == QMetaType::QDate)
        return {{"kind", "date"}, {"value", v.toDate().toString(Qt::ISODate)}};
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return {{"kind", "number"}, {"value", v.toLongLong()}};
    return {{"kind", "text"}, {"value", v.toString()}};
}

QVariant fromJson(const QJsonObject& o)
{
    const QString kind = o.value(QStringLiteral("kind")).toString();
    const QJsonValue value = o.value(QStringLiteral("value"));
    if (kind == QLatin1String("date"))
        return QDate::fromString(value.toString(), Qt::ISODate);
    if (kind == QLatin1String("number"))
        return QVariant(qint64(value.toDouble()));
    if (kind == QLatin1String("text"))
        return value.toString();
    // The kind "null", an unknown kind and an empty object all end here as a null QVariant; read()
    // relies on this to notice a missing key.
    return {};
}

} // namespace

QString file()
{
    return overriddenFile().isEmpty() ? AppInfo::dataFolder() + QStringLiteral("card-draft.json")
                                      : overriddenFile();
}

void setFile(const QString& path)
{
    overriddenFile() = path;
}

bool write(const dac::Dataset& contacts, const QString& database, const QString& keyField)
{
    if (!contacts.editing())
        return true;
    const bool inserting = contacts.state() == dac::Dataset::State::Insert;
    QJsonArray values;
    for (int index : contacts.changedFields()) {
        const dac::Field* f = contacts.field(index);
        QJsonObject v = toJson(f->value());
        v.insert(QStringLiteral("field"), f->fieldName());
        values.append(v);
    }
    const dac::Field* key = contacts.findField(keyField);
    const QJsonObject draft{
        {"database", database},
        {"inserting", inserting},
        {"key", key && !inserting ? toJson(key->value()) : toJson(QVariant())},
        {"caption", ContactStore::caption(contacts)},
        {"values", values},
    };
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a
    // program killed halfway leaves the previous draft whole.
    QSaveFile out(file());
    return out.open(QIODevice::WriteOnly) &&
           out.write(QJsonDocument(draft).toJson(QJsonDocument::Compact)) >= 0 && out.commit();
}

void remove()
{
    QFile::remove(file());
}

std::optional<Draft> read()
{
    QFile in(file());
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Draft d;
    d.database = o.value(QStringLiteral("database")).toString();
    d.inserting = o.value(QStringLiteral("inserting")).toBool();
    d.key = fromJson(o.value(QStringLiteral("key")).toObject());
    d.caption = o.value(QStringLiteral("caption")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("values")).toArray()) {
        const QJsonObject value = v.toObject();
        d.values.emplace_back(value.value(QStringLiteral("field")).toString(), fromJson(value));
    }
    // An edit draft without a key names no row that apply() could find, so it counts as no draft.
    // An insert has a null key by design.
    if (!d.inserting && d.key.isNull())
        return std::nullopt;
    return d;
}

bool apply(const Draft& draft, dac::Table& contacts, const QString& keyField)
{
    if (!contacts.active())
        contacts.open();
    if (draft.inserting) {
        contacts.insert(); // with a key and group of its own
    } else {
        // Locating comes before edit(), so a contact that is gone leaves no row in edit state.
        if (!contacts.locate(keyField, draft.key))
            return false;
        contacts.edit();
    }
    for (const auto& [name, value] : draft.values) {
        dac::Field* f = contacts.findField(name);
        // Skips fields the table does not have, lookup fields and, on an insert, the key, so that
        // the new row keeps its own.
        if (f && !f->isLookup() && !(draft.inserting && name == keyField))
            f->setValue(value);
    }
    return true;
}

} // namespace CardDraft
