// The contact grids' sorts and the letter and group re-reads are served by
// indexes, texts sort in Russian alphabetical order, and a database of an
// earlier version is brought up to date when the program connects.

#include "Fixture.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ScriptRunner.h"
#include "dataaccess/Transaction.h"
#include "search/SearchConditions.h"

#include <QtTest>

namespace {

// Surnames and organisations whose alphabetical order differs from their byte
// order: lower case of a letter after upper case in bytes, Ё apart from the
// alphabet, Latin before Cyrillic.
struct Contact
{
    const char* fam; // null: none
    const char* org;
};
const Contact kContacts[] = {
    {"Ясень", "кондитерская «Сладость»"},
    {"кондитерская", nullptr},
    {"Ёлка", nullptr},
    {"Zebra", "Альфа"},
    {"елка", nullptr},
    {"Кондитерская", nullptr},
    {"apple", nullptr},
    {"жук", nullptr},
    {"Абв", nullptr},
    {"ёлка", nullptr},
    {"Ab", nullptr},
    {"Елка", nullptr},
    {"абв", nullptr},
    {nullptr, "Кафе"},
    {"а", nullptr},
    {"Apple", nullptr},
};

// The surnames in the order a Russian reader expects them, the contact without
// one first.
const QStringList kAlphabetical = {"",    "Ab",           "apple",        "Apple", "Zebra", "а",
                                   "абв", "Абв",          "елка",         "Елка",  "ёлка",  "Ёлка",
                                   "жук", "кондитерская", "Кондитерская", "Ясень"};

// The indexes this version adds to a database.
const QStringList kNewIndexes = {
    "IDX_MAIN_JOB_ORG",   "IDX_MAIN_FAM",           "IDX_MAIN_FIRST_NAME",
    "IDX_MAIN_MID_NAME",  "IDX_MAIN_BITHDAY",       "IDX_MAIN_JOB_CITY",
    "IDX_MAIN_HOME_CITY", "IDX_MAIN_UPPER_JOB_ORG", "IDX_MAIN_UPPER_FAM"};

QString literal(const char* text)
{
    return text ? SearchConditions::quoted(QString::fromUtf8(text)) : QStringLiteral("NULL");
}

QStringList insertContacts()
{
    QStringList out;
    int key = 100;
    for (const Contact& c : kContacts) {
        ++key;
        out << QStringLiteral("INSERT INTO MAIN (NUM_MAIN, GR_NUM, FAM, JOB_ORG, FIRST_NAME, "
                              "JOB_CITY, BITHDAY) VALUES (%1, %2, %3, %4, %3, %4, '2000-01-%5')")
                   .arg(key)
                   .arg(2 + key % 3)
                   .arg(literal(c.fam), literal(c.org))
                   .arg(1 + key % 28);
    }
    return out;
}

// The rows of a query, each as one line of text.
QStringList rows(TDM& dm, const QString& sql)
{
    dac::Query q;
    q.setTransaction(&dm.IBTrMain);
    q.sql = sql;
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList values;
        for (int i = 0; i < q.fieldCount(); ++i)
            values << (q.field(i)->isNull() ? QStringLiteral("<null>") : q.field(i)->asString());
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

QString plan(TDM& dm, const QString& sql)
{
    dac::Query q;
    q.setTransaction(&dm.IBTrMain);
    q.sql = sql;
    return q.plan();
}

// The SELECT the grids run for an order field and a filter.
QString gridSql(TDM& dm, const QString& orderField, const QString& filter)
{
    dac::Table& t = dm.TabMain;
    t.setOrderFields(orderField.isEmpty() ? QStringList() : QStringList{orderField});
    if (filter.isEmpty())
        t.setFiltered(false);
    else
        t.applyFilter(filter);
    return t.selectSql();
}

QStringList column(dac::Table& t, const char* field)
{
    t.fetchAll();
    QStringList out;
    const int f = t.fieldByName(QString::fromLatin1(field))->index();
    for (int row = 0; row < t.recordCount(); ++row)
        out << t.valueAt(row, f).toString();
    return out;
}

// What a database's schema holds of the text columns' collations and of the
// indexes, as lines to compare.
QStringList schemaFacts(TDM& dm)
{
    return rows(dm, "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), "
                    "f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, "
                    "COALESCE(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0) "
                    "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                    "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                    "WHERE COALESCE(rf.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$FIELD_TYPE IN (14, 37) "
                    "ORDER BY 1, 2") +
           rows(dm, "SELECT TRIM(i.RDB$INDEX_NAME), TRIM(i.RDB$RELATION_NAME), "
                    "i.RDB$UNIQUE_FLAG, i.RDB$INDEX_TYPE, i.RDB$SEGMENT_COUNT, "
                    "TRIM(s.RDB$FIELD_NAME) FROM RDB$INDICES i LEFT JOIN RDB$INDEX_SEGMENTS s "
                    "ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                    "WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, s.RDB$FIELD_POSITION");
}

int formatsOfMain(TDM& dm)
{
    return rows(dm, "SELECT COUNT(*) FROM RDB$FORMATS f JOIN RDB$RELATIONS r "
                    "ON r.RDB$RELATION_ID = f.RDB$RELATION_ID WHERE r.RDB$RELATION_NAME = 'MAIN'")
        .value(0)
        .toInt();
}

// A database as the schema made it before this version: byte-ordered texts
// and only the journal's, the groups' and the reminders' indexes.
class OldDb
{
public:
    OldDb()
    {
        path_ = dir_.filePath(QStringLiteral("old.gdb"));
        dac::Connection c;
        c.params = {QStringLiteral("lc_ctype=WIN1251")};
        c.createDatabase(path_, QStringLiteral("SYSDBA"), QString(), QStringLiteral("WIN1251"));
        dac::Transaction t(&c, {}, dac::Transaction::EndAction::Commit);
        for (QString stmt : dac::splitScript(Schema::script(Schema::Charset::Windows1251))) {
            const QString name = stmt.section(QLatin1Char(' '), 2, 2);
            if (stmt.startsWith(QLatin1String("CREATE INDEX")) && kNewIndexes.contains(name))
                continue;
            c.executeImmediate(stmt.remove(QStringLiteral(" COLLATE PXW_CYRL")), &t);
            t.commit();
        }
        for (const QString& stmt : insertContacts())
            c.executeImmediate(stmt, &t);
        t.commit();
        c.close();
    }

    // A copy of the program connecting as `user`, the way it does at start.
    std::unique_ptr<TDM> connect(const QString& user = QStringLiteral("SYSDBA")) const
    {
        auto dm = std::make_unique<TDM>();
        dm->DBServer.clear();
        dm->DBPath = path_;
        dm->DBUser = user;
        dm->DBLoginPrompt = false;
        dm->ConnectRetried = 1;
        dm->DBConnect();
        return dm;
    }

    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

} // namespace

class TestIndexes : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sortsAndFiltersReadIndexes_data();
    void sortsAndFiltersReadIndexes();
    void alphabeticalOrder();
    void everyScriptInOrderAndFound();
    void letterRows_data();
    void letterRows();
    void oldDatabaseUpgradedOnce();
    void userWithoutRightStillConnects();
};

void TestIndexes::initTestCase()
{
    createDatabase();
    db_->exec(insertContacts());
    openDataModule();
}

void TestIndexes::cleanupTestCase()
{
    tearDown();
}

void TestIndexes::sortsAndFiltersReadIndexes_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("indexes");
    const QString letter = SearchConditions::letterCondition(QStringLiteral("К"));
    const QStringList letterIndexes = {"IDX_MAIN_UPPER_JOB_ORG", "IDX_MAIN_UPPER_FAM"};
    // The group name's title sorts by the group's number.
    const QStringList orders = {"",        "JOB_ORG",  "FAM",       "FIRST_NAME", "MID_NAME",
                                "BITHDAY", "JOB_CITY", "HOME_CITY", "GR_NUM"};
    for (const QString& order : orders) {
        const QString sortIndex =
            order.isEmpty() ? QStringLiteral("PK_MAIN") : QStringLiteral("IDX_MAIN_") + order;
        const QByteArray name = (order.isEmpty() ? QStringLiteral("key") : order).toUtf8();
        QTest::newRow(name + " all") << order << QString() << QStringList{sortIndex};
        QTest::newRow(name + " letter")
            << order << letter << QStringList{sortIndex} + letterIndexes;
        QTest::newRow(name + " group")
            << order << QStringLiteral("GR_NUM=3") << QStringList{sortIndex, "IDX_MAIN_GR_NUM"};
    }
    // The Latin letters of the letter bar, umlauts too, read the same indexes.
    for (const char* latin : {"S", "Ü"})
        QTest::addRow("FAM letter %s", latin)
            << QStringLiteral("FAM") << SearchConditions::letterCondition(QString::fromUtf8(latin))
            << QStringList{"IDX_MAIN_FAM"} + letterIndexes;
}

void TestIndexes::sortsAndFiltersReadIndexes()
{
    QFETCH(QString, order);
    QFETCH(QString, filter);
    QFETCH(QStringList, indexes);
    // The rows come in index order from the first one: nothing is sorted or
    // read in full first.
    const QString p = plan(*dm_, gridSql(*dm_, order, filter));
    QVERIFY2(p.contains(QStringLiteral("ORDER ") + indexes.first()), qPrintable(p));
    for (const QString& index : indexes)
        QVERIFY2(p.contains(index), qPrintable(p));
    QVERIFY2(!p.contains("SORT") && !p.contains("NATURAL"), qPrintable(p));
}

void TestIndexes::alphabeticalOrder()
{
    gridSql(*dm_, QStringLiteral("FAM"), QString());
    QCOMPARE(column(dm_->TabMain, "FAM"), kAlphabetical);
    // Every sorted text column orders the same way.
    gridSql(*dm_, QStringLiteral("FIRST_NAME"), QString());
    QCOMPARE(column(dm_->TabMain, "FIRST_NAME"), kAlphabetical);
}

void TestIndexes::everyScriptInOrderAndFound()
{
    // Latin before Greek before Cyrillic before Chinese; Ä with A, ü with u;
    // Ё beside Е; case only between otherwise equal names.
    const QStringList order = {"abel",   "Abel",   "Ärger", "Łukasz", "Madsen",  "Mueller",
                               "Müller", "MÜLLER", "Zoë",   "Ελένη",  "Ахмедов", "Еж",
                               "Ёж",     "Елкин",  "Ёлкин", "Ершов",  "Яковлев", "李雷"};
    TestDb db;
    QStringList inserts;
    for (int i = 0; i < order.size(); ++i)
        inserts << QStringLiteral("INSERT INTO MAIN (NUM_MAIN, FAM) VALUES (%1, %2)")
                       .arg(order.size() - i)
                       .arg(SearchConditions::quoted(order[i]));
    db.exec(inserts);
    auto dm = db.openCopy();
    const QString sql = gridSql(*dm, QStringLiteral("FAM"), QString());
    QVERIFY2(plan(*dm, sql).contains("ORDER IDX_MAIN_FAM"), qPrintable(plan(*dm, sql)));
    QCOMPARE(column(dm->TabMain, "FAM"), order);

    // A search finds a name whatever the case of its letters.
    gridSql(*dm, QStringLiteral("FAM"),
            SearchConditions::contactCondition(dm->TabMain, QStringLiteral("müll")));
    QCOMPARE(column(dm->TabMain, "FAM"), (QStringList{"Müller", "MÜLLER"}));
    gridSql(*dm, QStringLiteral("FAM"),
            SearchConditions::contactCondition(dm->TabMain, QStringLiteral("ελέ")));
    QCOMPARE(column(dm->TabMain, "FAM"), QStringList{"Ελένη"});
}

void TestIndexes::letterRows_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QStringList>("surnames");
    // An organisation with the letter brings its contact whatever the surname;
    // Е and Ё are different letters; case does not matter.
    QTest::newRow("К") << "К" << QStringList{"", "кондитерская", "Кондитерская", "Ясень"};
    QTest::newRow("Е") << "Е" << QStringList{"елка", "Елка"};
    QTest::newRow("Ё") << "Ё" << QStringList{"ёлка", "Ёлка"};
    QTest::newRow("А") << "А" << QStringList{"Zebra", "а", "абв", "Абв"};
    QTest::newRow("none") << "Ы" << QStringList{};
}

void TestIndexes::letterRows()
{
    QFETCH(QString, letter);
    QFETCH(QStringList, surnames);
    gridSql(*dm_, QStringLiteral("FAM"), SearchConditions::letterCondition(letter));
    QCOMPARE(column(dm_->TabMain, "FAM"), surnames);
}

void TestIndexes::oldDatabaseUpgradedOnce()
{
    ScriptedPrompts prompts;
    OldDb old;
    const QString everything = QStringLiteral("SELECT * FROM MAIN ORDER BY NUM_MAIN");
    QStringList before;
    {
        auto dm = std::make_unique<TDM>();
        dm->IBPhones.databaseName = old.path();
        dm->IBPhones.params = {"user_name=SYSDBA", "lc_ctype=WIN1251"};
        dm->IBPhones.open();
        before = rows(*dm, everything);
        QVERIFY(!plan(*dm, gridSql(*dm, "FAM", QString())).contains("IDX_MAIN_FAM"));
    }
    QCOMPARE(before.size(), int(std::size(kContacts)));

    auto dm = old.connect();
    QVERIFY(dm->TabMain.active());
    QVERIFY(prompts.messages.empty());
    // The same collations and indexes as a new database of its kind, every
    // value kept.
    TestDb legacy(false, Schema::Charset::Windows1251);
    auto fresh = legacy.openCopy();
    QCOMPARE(schemaFacts(*dm), schemaFacts(*fresh));
    QCOMPARE(rows(*dm, everything), before);
    gridSql(*dm, QStringLiteral("FAM"), QString());
    QCOMPARE(column(dm->TabMain, "FAM"), kAlphabetical);
    const QString p = plan(*dm, gridSql(*dm, "JOB_ORG", SearchConditions::letterCondition("К")));
    QVERIFY2(p.contains("ORDER IDX_MAIN_JOB_ORG") && p.contains("IDX_MAIN_UPPER_FAM"),
             qPrintable(p));

    // The next connection finds nothing to do.
    const int formats = formatsOfMain(*dm);
    dm.reset();
    dm = old.connect();
    const SchemaUpgrade::Result again = SchemaUpgrade::run(dm->IBPhones, Schema::script());
    QVERIFY2(again.done.isEmpty() && again.failed.isEmpty(),
             qPrintable((again.done + again.failed).join('\n')));
    QCOMPARE(formatsOfMain(*dm), formats);
    QCOMPARE(rows(*dm, everything), before);
}

void TestIndexes::userWithoutRightStillConnects()
{
    // A user who may read and write the contacts but not alter the tables.
    ScriptedPrompts prompts;
    OldDb old;
    {
        dac::Connection c;
        c.databaseName = old.path();
        c.params = {"user_name=SYSDBA", "lc_ctype=WIN1251"};
        c.open();
        dac::Transaction t(&c, {}, dac::Transaction::EndAction::Commit);
        for (const char* table : {"MAIN", "GROUPS", "SCHEDULER", "JORNAL", "\"BusinessLine\"",
                                  "\"OrgRightForm\"", "\"JobPost\""})
            c.executeImmediate(QStringLiteral("GRANT ALL ON %1 TO PUBLIC").arg(table), &t);
        t.commit();
        c.close();
    }
    auto dm = old.connect(QStringLiteral("CLERK"));
    QVERIFY(dm->IBPhones.connected());
    QVERIFY(dm->TabMain.active());
    QVERIFY2(prompts.messages.empty(), qPrintable(prompts.texts().join('\n')));
    QVERIFY(!dm->TabMain.isEmpty());

    const SchemaUpgrade::Result result = SchemaUpgrade::run(dm->IBPhones, Schema::script());
    QVERIFY(result.done.isEmpty());
    QVERIFY(!result.failed.isEmpty());
    // Nothing half-made is left: no index, no domain.
    QCOMPARE(rows(*dm, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_MAIN_FAM'"),
             QStringList{"0"});
    QCOMPARE(rows(*dm, "SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH "
                       "'PXW_CYRL_'"),
             QStringList{"0"});
}

QTEST_GUILESS_MAIN(TestIndexes)
#include "tst_indexes.moc"
