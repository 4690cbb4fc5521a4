/*
 * Turns the rows of a CSV file into contacts. recognise() maps the file's headings to field names,
 * apply() uses that mapping to pick the values out of one row, and toContact() builds the contact
 * from them. A mapping is a list parallel to the file's columns, where an empty entry means the
 * column is not imported; toSetting() and fromSetting() turn it into one line of text and back.
 * The lookup tables are built on first use and kept for the rest of the run.
 */
#include "formats/CsvMapping.h"

#include "contact/MainColumns.h"
#include "formats/MailCsv.h"

#include <QLocale>
#include <QRegularExpression>

namespace CsvMapping {

namespace {

// A field of a column: a column of the contact table, or the group's name.
using Field = int;
// Not a column to look up by id, so fieldName() tests for it before casting to MainCol::Id.
constexpr Field kGroup = MainCol::kCount;

struct Heading
{
    const char* text;
    Field field;
};

// Both the table's keys and the file's headings pass through here, so a change affects both sides
// of the lookup alike. "  E-mail   Address " becomes "e-mail address"; tabs and line breaks inside
// a heading also count as blanks.
QString normalHeading(const QString& heading)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return heading.trimmed().toLower().replace(blanks, QStringLiteral(" "));
}

QString fieldName(Field f)
{
    return f == kGroup ? MainCol::groupName() : MainCol::name(MainCol::Id(f));
}

// Headings of the common mail clients' exports, compared in lower case with
// blanks collapsed. Typed columns (Google's "Phone 1 - Value") go to the
// field their usual type suggests.
QHash<QString, QString> knownHeadings()
{
    using namespace MainCol;
    // Several headings may lead to one field, such as "mobile phone" and "primary phone" to
    // CELLULAR; when a file has both, apply() settles which value is kept. A heading can have one
    // field only: if it is listed twice, the later line wins, because insert() replaces the
    // earlier entry.
    static const Heading kKnown[] = {
        // Outlook, English
        {"first name", FIRST_NAME},
        {"middle name", MID_NAME},
        {"last name", FAM},
        {"company", JOB_ORG},
        {"department", DEPARTAMENT},
        {"job title", JOB_POST},
        {"business street", JOB_ADDRESS},
        {"business city", JOB_CITY},
        {"business state", JOB_ST},
        {"business postal code", JOB_ZIP},
        {"business country/region", COUNTRY},
        {"business country", COUNTRY},
        {"home street", HOME_ADDRESS},
        {"home city", HOME_CITY},
        {"home state", HOME_ST},
        {"home postal code", HOME_ZIP},
        {"home country/region", COUNTRY},
        {"home country", COUNTRY},
        {"other street", JOB_ADDRESS2},
        {"other city", JOB_CITY2},
        {"other state", JOB_ST2},
        {"other postal code", JOB_ZIP2},
        {"business fax", JOB_FAX},
        {"business phone", JOB_TEL1},
        {"business phone 2", JOB_TEL2},
        {"company main phone", JOB_TEL3},
        {"other phone", JOB_TEL4},
        {"home fax", HOME_FAX},
        {"home phone", HOME_TEL1},
        {"home phone 2", HOME_TEL2},
        {"mobile phone", CELLULAR},
        {"primary phone", CELLULAR},
        {"pager", PAGER},
        {"e-mail address", JOB_EMAIL},
        {"e-mail 2 address", HOME_EMAIL},
        {"web page", JOB_WWW},
        {"business web page", JOB_WWW},
        {"personal web page", HOME_WWW},
        {"birthday", BITHDAY},
        {"notes", NOTES},
        {"nickname", NICKNAME},
        {"categories", kGroup},
        {"profession", OCCUPATION},
        // Thunderbird
        {"primary email", JOB_EMAIL},
        {"secondary email", HOME_EMAIL},
        {"work phone", JOB_TEL1},
        {"fax number", JOB_FAX},
        {"pager number", PAGER},
        {"mobile number", CELLULAR},
        {"home address", HOME_ADDRESS},
        {"home zipcode", HOME_ZIP},
        {"work address", JOB_ADDRESS},
        {"work city", JOB_CITY},
        {"work state", JOB_ST},
        {"work zipcode", JOB_ZIP},
        {"work country", COUNTRY},
        {"organization", JOB_ORG},
        {"web page 1", JOB_WWW},
        {"web page 2", HOME_WWW},
        // Google Contacts
        {"given name", FIRST_NAME},
        {"additional name", MID_NAME},
        {"family name", FAM},
        {"occupation", OCCUPATION},
        {"e-mail 1 - value", JOB_EMAIL},
        {"e-mail 2 - value", HOME_EMAIL},
        {"phone 1 - value", CELLULAR},
        {"phone 2 - value", JOB_TEL1},
        {"phone 3 - value", HOME_TEL1},
        {"phone 4 - value", JOB_TEL2},
        {"address 1 - street", HOME_ADDRESS},
        {"address 1 - city", HOME_CITY},
        {"address 1 - region", HOME_ST},
        {"address 1 - postal code", HOME_ZIP},
        {"address 1 - country", COUNTRY},
        {"address 2 - street", JOB_ADDRESS},
        {"address 2 - city", JOB_CITY},
        {"address 2 - region", JOB_ST},
        {"address 2 - postal code", JOB_ZIP},
        {"organization 1 - name", JOB_ORG},
        {"organization 1 - title", JOB_POST},
        {"organization 1 - department", DEPARTAMENT},
        {"organization name", JOB_ORG},
        {"organization title", JOB_POST},
        {"organization department", DEPARTAMENT},
        {"website 1 - value", JOB_WWW},
        {"website 2 - value", HOME_WWW},
        // Outlook, Russian
        {"имя", FIRST_NAME},
        {"отчество", MID_NAME},
        {"фамилия", FAM},
        {"организация", JOB_ORG},
        {"отдел", DEPARTAMENT},
        {"должность", JOB_POST},
        {"улица (раб. адрес)", JOB_ADDRESS},
        {"город (раб. адрес)", JOB_CITY},
        {"область (раб. адрес)", JOB_ST},
        {"индекс (раб. адрес)", JOB_ZIP},
        {"страна (раб. адрес)", COUNTRY},
        {"страна или регион (раб. адрес)", COUNTRY},
        {"улица (дом. адрес)", HOME_ADDRESS},
        {"город (дом. адрес)", HOME_CITY},
        {"область (дом. адрес)", HOME_ST},
        {"почтовый код (дом.)", HOME_ZIP},
        {"индекс (дом. адрес)", HOME_ZIP},
        {"страна (дом. адрес)", COUNTRY},
        {"страна или регион (дом. адрес)", COUNTRY},
        {"улица (другой адрес)", JOB_ADDRESS2},
        {"город (другой адрес)", JOB_CITY2},
        {"область (другой адрес)", JOB_ST2},
        {"индекс (другой адрес)", JOB_ZIP2},
        {"рабочий факс", JOB_FAX},
        {"рабочий телефон", JOB_TEL1},
        {"телефон раб. 2", JOB_TEL2},
        {"основной телефон организации", JOB_TEL3},
        {"другой телефон", JOB_TEL4},
        {"домашний факс", HOME_FAX},
        {"домашний телефон", HOME_TEL1},
        {"телефон дом. 2", HOME_TEL2},
        {"телефон переносной", CELLULAR},
        {"мобильный телефон", CELLULAR},
        {"основной телефон", CELLULAR},
        {"пейджер", PAGER},
        {"адрес эл. почты", JOB_EMAIL},
        {"адрес 2 эл. почты", HOME_EMAIL},
        {"веб-страница", JOB_WWW},
        {"web-страница", JOB_WWW},
        {"день рождения", BITHDAY},
        {"заметки", NOTES},
        {"категории", kGroup},
        {"псевдоним", NICKNAME},
        {"прозвище", NICKNAME},
        {"профессия", OCCUPATION},
        // Outlook and Thunderbird, German
        {"vorname", FIRST_NAME},
        {"weitere vornamen", MID_NAME},
        {"nachname", FAM},
        {"firma", JOB_ORG},
        {"abteilung", DEPARTAMENT},
        {"position", JOB_POST},
        {"straße geschäftlich", JOB_ADDRESS},
        {"ort geschäftlich", JOB_CITY},
        {"region geschäftlich", JOB_ST},
        {"postleitzahl geschäftlich", JOB_ZIP},
        {"land/region geschäftlich", COUNTRY},
        {"straße privat", HOME_ADDRESS},
        {"ort privat", HOME_CITY},
        {"bundesland/kanton privat", HOME_ST},
        {"postleitzahl privat", HOME_ZIP},
        {"land/region privat", COUNTRY},
        {"weitere straße", JOB_ADDRESS2},
        {"weiterer ort", JOB_CITY2},
        {"weitere postleitzahl", JOB_ZIP2},
        {"fax geschäftlich", JOB_FAX},
        {"telefon geschäftlich", JOB_TEL1},
        {"telefon geschäftlich 2", JOB_TEL2},
        {"telefon firma", JOB_TEL3},
        {"weiteres telefon", JOB_TEL4},
        {"fax privat", HOME_FAX},
        {"telefon privat", HOME_TEL1},
        {"telefon privat 2", HOME_TEL2},
        {"mobiltelefon", CELLULAR},
        {"haupttelefon", CELLULAR},
        {"e-mail-adresse", JOB_EMAIL},
        {"e-mail 2: adresse", HOME_EMAIL},
        {"webseite", JOB_WWW},
        {"geburtstag", BITHDAY},
        {"notizen", NOTES},
        {"kategorien", kGroup},
        {"spitzname", NICKNAME},
        {"beruf", OCCUPATION},
        {"primäre e-mail-adresse", JOB_EMAIL},
        {"sekundäre e-mail-adresse", HOME_EMAIL},
        {"organisation", JOB_ORG},
        {"arbeitstitel", JOB_POST},
        {"webseite 1", JOB_WWW},
        {"webseite 2", HOME_WWW},
    };
    QHash<QString, QString> t;
    // The texts are UTF-8 literals, so they must be decoded as such for the Cyrillic and German
    // headings to match.
    for (const Heading& k : kKnown)
        t.insert(normalHeading(QString::fromUtf8(k.text)), fieldName(k.field));
    return t;
}

const QHash<QString, QString>& known()
{
    static const QHash<QString, QString> table = [] {
        // The column names are added second and so take precedence over a listed heading of the
        // same spelling. Keys are in lower case to match what normalHeading() returns, while the
        // value keeps the column's real name.
        QHash<QString, QString> t = knownHeadings();
        // Every field is also known by its own column name.
        for (const QString& f : contactFields())
            t.insert(f.toLower(), f);
        return t;
    }();
    return table;
}

} // namespace

const QStringList& contactFields()
{
    // The columns a file may fill, with the group's name where the contact
    // dataset shows it: beside the group's key.
    static const QStringList fields = [] {
        QStringList f;
        // The group column is tested first, so it is listed under the group's name whatever
        // isOwn() says of it. Other columns that isOwn() marks are left out, which also bars them
        // from a mapping restored by fromSetting().
        for (const MainCol::Column& c : MainCol::kTable) {
            if (c.kind == MainCol::Kind::Group)
                f << MainCol::groupName();
            else if (!MainCol::isOwn(c.id))
                f << QLatin1String(c.name);
        }
        return f;
    }();
    return fields;
}

// The count, the order and the normalised text of the headings must all agree. One column moved or
// removed makes the file an ordinary one, whose headings are then looked up one by one.
bool isOwnExport(const QStringList& headings)
{
    const QStringList own = MailCsv::headings();
    if (headings.size() != own.size())
        return false;
    for (int i = 0; i < headings.size(); ++i)
        if (normalHeading(headings[i]) != normalHeading(own[i]))
            return false;
    return true;
}

QStringList recognise(const QStringList& headings)
{
    QStringList out;
    // The program's own export is mapped by position, without consulting the table of known
    // headings.
    if (isOwnExport(headings))
        return MailCsv::fields();
    // An unknown heading adds an empty string instead of being dropped, which keeps the list in
    // step with the columns. "First Name", "Foo", "Company" give the fields of FIRST_NAME and
    // JOB_ORG with an empty entry between them.
    for (const QString& h : headings)
        out << known().value(normalHeading(h));
    return out;
}

QHash<QString, QString> apply(const QStringList& mapping, const QStringList& record)
{
    QHash<QString, QString> values;
    // Rows may be shorter or longer than the mapping: with 10 mapped columns and a row of 7 cells,
    // 7 are read, and cells beyond the mapping are ignored.
    const int n = std::min(mapping.size(), record.size());
    for (int i = 0; i < n; ++i) {
        if (mapping[i].isEmpty())
            continue;
        const QString v = record[i].trimmed();
        if (v.isEmpty())
            continue;
        // The first filled cell wins when columns share a field. For two columns mapped to
        // CELLULAR, "555" and "123" give "555", while a blank and "123" give "123", because blank
        // cells are skipped before this point.
        auto it = values.find(mapping[i]);
        if (it == values.end())
            values.insert(mapping[i], v);
    }
    return values;
}

// Group, birthday and notes need their own treatment; the other values are set as they come.
// `birthdayTitle` labels a birthday that has to go into the notes as text.
Contact toContact(const QHash<QString, QString>& values, const QString& birthdayTitle)
{
    Contact r;
    const QString notesColumn = MainCol::name(MainCol::NOTES);
    const QString birthdayColumn = MainCol::name(MainCol::BITHDAY);
    // The hash is walked in no fixed order, so the notes are gathered in a copy and set after the
    // loop. Setting them on the way could lose the line added for an unreadable birthday.
    QString notes = values.value(notesColumn);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() == MainCol::groupName()) {
            r.group = it.value();
        } else if (it.key() == birthdayColumn) {
            // With notes "VIP", the title "Birthday" and the value "spring 1970", the notes become
            // "VIP", a line break and "Birthday: spring 1970".
            const QDate d = parseDate(it.value());
            if (d.isValid())
                r.set(it.key(), d);
            else // a date that cannot be read is kept in the notes
                notes += (notes.isEmpty() ? QString() : QStringLiteral("\n")) + birthdayTitle +
                         QStringLiteral(": ") + it.value();
        } else if (it.key() != notesColumn) {
            r.set(it.key(), it.value());
        }
    }
    r.set(notesColumn, notes);
    return r;
}

// The separator decides the order of day, month and year. Text that fits none of the three forms
// is tried in the system's short format, and an invalid date is returned when that fails too.
QDate parseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The usual forms read by hand: Qt's format parser is slow for a file of
    // many thousand rows.
    for (const QChar sep : {QLatin1Char('-'), QLatin1Char('.'), QLatin1Char('/')}) {
        // Exactly three whole numbers are needed. "2001-05-06 10:00" splits into three parts, but
        // "06 10:00" is no number, so the loop goes on to the next separator.
        const QStringList parts = t.split(sep);
        if (parts.size() != 3)
            continue;
        bool ok[3];
        const int a = parts[0].toInt(&ok[0]), b = parts[1].toInt(&ok[1]),
                  c = parts[2].toInt(&ok[2]);
        if (!ok[0] || !ok[1] || !ok[2])
            continue;
        // `digits` is the length of the text, not of the number, so "0085" stays the year 85 while
        // "85" is given a century.
        auto year = [&](int y, int digits) {
            if (digits > 2)
                return y;
            // A two-digit year: not later than this year.
            const int now = QDate::currentDate().year();
            // If the current year is 2025, "25" becomes 2025 and "26" becomes 1926, as 2026 would
            // lie ahead.
            return y + 2000 > now ? y + 1900 : y + 2000;
        };
        // Stays invalid when no branch applies, as for "01-02-2003", where the first part doesn't
        // have four digits. "3/4/2001" is read as 4 March; "13/4/2001" has no month 13, so it is
        // left to the system's format.
        QDate d;
        if (sep == QLatin1Char('-') && parts[0].size() == 4)
            d = QDate(a, b, c); // yyyy-MM-dd
        else if (sep == QLatin1Char('.'))
            d = QDate(year(c, int(parts[2].size())), b, a); // dd.MM.yyyy
        else if (sep == QLatin1Char('/'))
            d = QDate(year(c, int(parts[2].size())), a, b); // M/d/yyyy
        if (d.isValid())
            return d;
    }
    // Anything else in the system's short date, as this program's own export
    // writes it.
    static const QString shortFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The format is fetched once, so a change of the system's settings shows after a restart.
    return QDate::fromString(t, shortFormat);
}

// Empty entries are kept as empty places between the bars: FAM, an unmapped column and JOB_ORG
// give "FAM||JOB_ORG".
QString toSetting(const QStringList& mapping)
{
    return mapping.join(QLatin1Char('|'));
}

QStringList fromSetting(const QString& text)
{
    QStringList out = text.split(QLatin1Char('|'));
    // A name that is no longer a field is blanked, not removed, since removing it would shift the
    // later fields onto the wrong columns. An empty text gives a list with one empty entry.
    for (QString& f : out)
        if (!f.isEmpty() && !contactFields().contains(f))
            f.clear();
    return out;
}

} // namespace CsvMapping
