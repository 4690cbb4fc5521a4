/*
 * Turns the contact table into the comma-separated address-book file. One list, kColumns, drives
 * the query text, the headings and the field names, so all three share its order, and a value
 * lands under its heading only if the dataset was opened with exportSql(). write() puts out the
 * headings, then pulls rows in blocks, strips each value with valueText() and gathers encoded
 * lines in a buffer that goes to the device in large pieces.
 */
#include "formats/MailCsv.h"

#include "contact/MainColumns.h"
#include "dataaccess/Dataset.h"
#include "formats/TableWriter.h"
#include "platform/Cp1251.h"

#include <QDate>
#include <QIODevice>
#include <QLocale>

#include <iterator>

namespace MailCsv {

namespace {

// A column of the contact table, or the group's name.
constexpr int kGroup = MainCol::kCount;

struct Column
{
    // A MainCol id, or kGroup for the group's name.
    int field;
    // UTF-8, written as it stands, with its trailing or doubled blanks.
    const char* heading;
};

// The exported fields with their headings. The database cannot carry these
// headings as column aliases (an alias holds 31 bytes of UTF-8, about 15
// Cyrillic letters), so the query names its columns plainly and the file's
// first line comes from this list.
const Column kColumns[] = {
    {MainCol::FIRST_NAME, "Имя "},
    {MainCol::MID_NAME, "Отчество"},
    {MainCol::FAM, "Фамилия"},
    {MainCol::JOB_ORG, "Организация"},
    {kGroup, "Категории"},
    {MainCol::DEPARTAMENT, "Отдел"},
    {MainCol::JOB_POST, "Должность"},
    {MainCol::JOB_ADDRESS, "Улица (раб. адрес)"},
    {MainCol::JOB_CITY, "Город (раб. адрес)"},
    {MainCol::JOB_ST, "Область (раб. адрес)"},
    {MainCol::JOB_ZIP, "Индекс (раб. адрес)"},
    {MainCol::COUNTRY, "Страна (раб. адрес)"},
    {MainCol::HOME_ADDRESS, "Улица (дом. адрес)"},
    {MainCol::HOME_CITY, "Город (дом. адрес)"},
    {MainCol::HOME_ST, "Область (дом. адрес)"},
    {MainCol::HOME_ZIP, "Почтовый код (дом.)"},
    {MainCol::COUNTRY, "Страна (дом. адрес)"},
    {MainCol::JOB_ADDRESS2, "Улица (другой адрес)"},
    {MainCol::JOB_CITY2, "Город  (другой адрес)"},
    {MainCol::JOB_ST2, "Область  (другой адрес)"},
    {MainCol::JOB_ZIP2, "Индекс  (другой адрес)"},
    {MainCol::COUNTRY, "Страна  (другой адрес)"},
    {MainCol::JOB_FAX, "Рабочий факс"},
    {MainCol::JOB_TEL1, "Рабочий телефон"},
    {MainCol::JOB_TEL2, "Телефон раб. 2"},
    {MainCol::JOB_TEL3, "Основной телефон организации"},
    {MainCol::JOB_TEL4, "Домашний факс"},
    {MainCol::HOME_TEL1, "Домашний телефон"},
    {MainCol::HOME_TEL2, "Телефон дом. 2"},
    {MainCol::CELLULAR, "Телефон переносной"},
    {MainCol::PAGER, "Пейджер"},
    {MainCol::CELLULAR, "Основной телефон"},
    {MainCol::JOB_WWW, "Web-страница"},
    {MainCol::BITHDAY, "День рождения"},
    {MainCol::JOB_EMAIL, "Почтовый ящик"},
    {MainCol::HOME_EMAIL, "Адрес эл. почты"},
    {MainCol::NICKNAME, "Краткое имя эл. почты"},
    {MainCol::NOTES, "Заметки"},
};

// kGroup is no column of the contact table, so it is caught before the cast to MainCol::Id.
QString fieldName(int field)
{
    return field == kGroup ? MainCol::groupName() : MainCol::name(MainCol::Id(field));
}

} // namespace

QStringList headings()
{
    QStringList out;
    for (const Column& c : kColumns)
        out << QString::fromUtf8(c.heading);
    return out;
}

QStringList fields()
{
    QStringList out;
    for (const Column& c : kColumns)
        out << fieldName(c.field);
    return out;
}

QString exportSql()
{
    // A field exported twice or thrice is named again with its column number.
    QStringList items;
    QStringList seen;
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const QString field = fieldName(kColumns[i].field);
        // The country stands 12th, 17th and 22nd in the list: the first keeps its plain name, the
        // others get the suffixes _17 and _22.
        items << (seen.contains(field) ? QStringLiteral("%1 as %1_%2").arg(field).arg(i + 1)
                                       : field);
        seen << field;
    }
    // The outer join keeps contacts that have no group. The join column exists in both tables and
    // is therefore qualified.
    return QStringLiteral("select ") + items.join(QStringLiteral(", ")) +
           QStringLiteral("\nfrom\nmain LEFT OUTER JOIN groups\non main.%1=groups.%1\n"
                          "order by %2;")
               .arg(MainCol::name(MainCol::GR_NUM).toLower(), MainCol::groupName().toLower());
}

QString valueText(const QVariant& value)
{
    if (value.isNull())
        return {};
    QString text = value.metaType().id() == QMetaType::QDate
                       ? QLocale::system().toString(value.toDate(), QLocale::ShortFormat)
                       : value.toString();
    // Runs after the conversion, so a comma from the locale's date format goes too. Nothing is put
    // in place of a removed character: "a,b" becomes "ab", and two lines run together.
    text.remove(QLatin1Char(','));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

bool write(dac::Dataset& rows, QIODevice* out, Encoding encoding,
           const std::function<bool(int)>& progress)
{
    // A mail client tells UTF-8 by its byte order mark.
    QByteArray buf = encoding == Encoding::Utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    int contact = 0; // the line being written: 0 for the headings
    // Encodes one whole line and appends it to the buffer. An exception leaves the lines already
    // flushed in `out`, so a second attempt in UTF-8 needs an emptied output.
    auto line = [&buf, &contact, out, encoding](const QString& text) {
        if (encoding == Encoding::Utf8) {
            buf += text.toUtf8();
        } else {
            QString bad;
            const std::optional<QByteArray> bytes = Cp1251::encode(text, &bad);
            if (!bytes)
                throw NotInCodePage{bad, contact};
            buf += *bytes;
        }
        buf += "\r\n";
        // Checked after a complete line, so a piece may exceed 65536 bytes but never ends inside a
        // line.
        if (buf.size() >= (1 << 16)) {
            if (out->write(buf) != buf.size())
                throw OutputError(out->errorString());
            buf.clear();
        }
    };
    line(headings().join(QLatin1Char(',')));
    QStringList values;
    for (int row = 0;; ++row) {
        // recordCount() covers the rows fetched so far; when they run out, up to 1024 more are
        // requested, and the loop ends when none come.
        if (row >= rows.recordCount() && (!rows.canFetchMore() || rows.fetchMore(1024) == 0))
            break;
        values.clear();
        for (int f = 0; f < rows.fieldCount(); ++f)
            values << valueText(rows.valueAt(row, f));
        // Set before line(), which reports this number in NotInCodePage.
        contact = row + 1;
        line(values.join(QLatin1Char(',')));
        // Cancelling drops whatever is still buffered, so `out` holds only the pieces flushed
        // earlier.
        if (progress && !progress(row + 1))
            return false;
    }
    // The last piece, below the flush limit, still waits in the buffer.
    if (out->write(buf) != buf.size())
        throw OutputError(out->errorString());
    return true;
}

} // namespace MailCsv
