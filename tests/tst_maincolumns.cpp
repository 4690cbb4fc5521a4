// The contact table's column table against the schema that creates the table:
// every column of MAIN is in it with the schema's type and length, and nothing
// else is.

#include "contact/MainColumns.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The part of a column definition that the test compares; a type written without a length keeps 0.
struct SchemaColumn
{
    QString type; // VARCHAR, INTEGER, DATE, SMALLINT
    int length = 0;
};

// Cuts out the text between the opening of CREATE TABLE MAIN and the next ");" and reads it line
// by line. An unreadable schema gives an empty map, which then fails the count check.
QMap<QString, SchemaColumn> schemaColumns()
{
    QFile file(QStringLiteral(TELVARI_SCHEMA));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const int start = text.indexOf(QLatin1String("CREATE TABLE MAIN ("));
    const int end = text.indexOf(QLatin1String(");"), start);
    // A line such as "  X VARCHAR(40)," gives X, VARCHAR and 40. Without brackets the third part
    // is empty and becomes 0.
    static const QRegularExpression line(
        QStringLiteral("^\\s+([A-Z_0-9]+)\\s+([A-Z]+)(?:\\((\\d+)\\))?"),
        QRegularExpression::MultilineOption);
    QMap<QString, SchemaColumn> out;
    auto it = line.globalMatch(text.mid(start, end - start));
    while (it.hasNext()) {
        const auto m = it.next();
        // A constraint line has the same shape as a column line and would otherwise be counted as
        // a column.
        if (m.captured(1) != QLatin1String("CONSTRAINT"))
            out.insert(m.captured(1), {m.captured(2), m.captured(3).toInt()});
    }
    return out;
}

QString typeOf(MainCol::Kind kind)
{
    switch (kind) {
    case MainCol::Kind::Key:
    case MainCol::Kind::Group:
        return QStringLiteral("INTEGER");
    case MainCol::Kind::Mark:
        return QStringLiteral("SMALLINT");
    case MainCol::Kind::Date:
        return QStringLiteral("DATE");
    default:
        return QStringLiteral("VARCHAR");
    }
}

} // namespace

class TestMainColumns : public QObject
{
    Q_OBJECT
private slots:
    void tableMatchesSchema()
    {
        const QMap<QString, SchemaColumn> schema = schemaColumns();
        // Equal counts, together with the search for each name below, rule out extra columns on
        // either side.
        QCOMPARE(schema.size(), int(MainCol::kCount));
        for (const MainCol::Column& c : MainCol::kTable) {
            const QString name = QLatin1String(c.name);
            QVERIFY2(schema.contains(name), qPrintable(name));
            QCOMPARE(typeOf(c.kind), schema[name].type);
            QCOMPARE(c.length, schema[name].length);
            // The card never accepts more than the column holds.
            QVERIFY2(c.cardLength < c.length || c.cardLength == 0, qPrintable(name));
            // Comparing addresses also catches a name listed twice, since find() cannot return
            // both entries.
            QCOMPARE(MainCol::find(name), &c);
        }
        // A name that is not a column of MAIN must give null.
        QVERIFY(!MainCol::find(QStringLiteral("GROUP_NAME")));
    }
};

QTEST_GUILESS_MAIN(TestMainColumns)
#include "tst_maincolumns.moc"
