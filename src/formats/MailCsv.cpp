#include "formats/MailCsv.h"

#include "dataaccess/Dataset.h"
#include "formats/TableWriter.h"
#include "platform/Cp1251.h"

#include <QDate>
#include <QIODevice>
#include <QLocale>

#include <iterator>

namespace MailCsv {

namespace {

// The exported fields with their headings. The database cannot carry these
// headings as column aliases (an alias holds 31 bytes of UTF-8, about 15
// Cyrillic letters), so the query names its columns plainly and the file's
// first line comes from this list.
const char* const kColumns[][2] = {
    {"FIRST_NAME", "Имя "},
    {"MID_NAME", "Отчество"},
    {"FAM", "Фамилия"},
    {"JOB_ORG", "Организация"},
    {"GROUP_NAME", "Категории"},
    {"DEPARTAMENT", "Отдел"},
    {"JOB_POST", "Должность"},
    {"JOB_ADDRESS", "Улица (раб. адрес)"},
    {"JOB_CITY", "Город (раб. адрес)"},
    {"JOB_ST", "Область (раб. адрес)"},
    {"JOB_ZIP", "Индекс (раб. адрес)"},
    {"COUNTRY", "Страна (раб. адрес)"},
    {"HOME_ADDRESS", "Улица (дом. адрес)"},
    {"HOME_CITY", "Город (дом. адрес)"},
    {"HOME_ST", "Область (дом. адрес)"},
    {"HOME_ZIP", "Почтовый код (дом.)"},
    {"COUNTRY", "Страна (дом. адрес)"},
    {"JOB_ADDRESS2", "Улица (другой адрес)"},
    {"JOB_CITY2", "Город  (другой адрес)"},
    {"JOB_ST2", "Область  (другой адрес)"},
    {"JOB_ZIP2", "Индекс  (другой адрес)"},
    {"COUNTRY", "Страна  (другой адрес)"},
    {"JOB_FAX", "Рабочий факс"},
    {"JOB_TEL1", "Рабочий телефон"},
    {"JOB_TEL2", "Телефон раб. 2"},
    {"JOB_TEL3", "Основной телефон организации"},
    {"JOB_TEL4", "Домашний факс"},
    {"HOME_TEL1", "Домашний телефон"},
    {"HOME_TEL2", "Телефон дом. 2"},
    {"CELLULAR", "Телефон переносной"},
    {"PAGER", "Пейджер"},
    {"CELLULAR", "Основной телефон"},
    {"JOB_WWW", "Web-страница"},
    {"BITHDAY", "День рождения"},
    {"JOB_EMAIL", "Почтовый ящик"},
    {"HOME_EMAIL", "Адрес эл. почты"},
    {"NICKNAME", "Краткое имя эл. почты"},
    {"NOTES", "Заметки"},
};

} // namespace

QStringList headings()
{
    QStringList out;
    for (const auto& c : kColumns)
        out << QString::fromUtf8(c[1]);
    return out;
}

QStringList fields()
{
    QStringList out;
    for (const auto& c : kColumns)
        out << QLatin1String(c[0]);
    return out;
}

QString exportSql()
{
    // A field exported twice or thrice is named again with its column number.
    QStringList items;
    QStringList seen;
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const QString field = QLatin1String(kColumns[i][0]);
        items << (seen.contains(field) ? QStringLiteral("%1 as %1_%2").arg(field).arg(i + 1)
                                       : field);
        seen << field;
    }
    return QStringLiteral("select ") + items.join(QStringLiteral(", ")) +
           QStringLiteral("\nfrom\nmain LEFT OUTER JOIN groups\non main.gr_num=groups.gr_num\n"
                          "order by group_name;");
}

QString valueText(const QVariant& value)
{
    if (value.isNull())
        return {};
    QString text = value.metaType().id() == QMetaType::QDate
                       ? QLocale::system().toString(value.toDate(), QLocale::ShortFormat)
                       : value.toString();
    text.remove(QLatin1Char(','));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

bool write(dac::Dataset& rows, QIODevice* out, const std::function<bool(int)>& progress)
{
    QByteArray buf;
    auto line = [&buf, out](const QString& text) {
        QString bad;
        const std::optional<QByteArray> bytes = Cp1251::encode(text, &bad);
        if (!bytes)
            throw OutputError(
                QStringLiteral("The character \"%1\" has no Windows-1251 byte").arg(bad));
        buf += *bytes;
        buf += "\r\n";
        if (buf.size() >= (1 << 16)) {
            if (out->write(buf) != buf.size())
                throw OutputError(out->errorString());
            buf.clear();
        }
    };
    line(headings().join(QLatin1Char(',')));
    QStringList values;
    for (int row = 0;; ++row) {
        if (row >= rows.recordCount() && (!rows.canFetchMore() || rows.fetchMore(1024) == 0))
            break;
        values.clear();
        for (int f = 0; f < rows.fieldCount(); ++f)
            values << valueText(rows.valueAt(row, f));
        line(values.join(QLatin1Char(',')));
        if (progress && !progress(row + 1))
            return false;
    }
    if (out->write(buf) != buf.size())
        throw OutputError(out->errorString());
    return true;
}

} // namespace MailCsv
