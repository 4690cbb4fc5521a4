#include "data/SchemaUpgrade.h"

#include "data/Schema.h"
#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Field.h"
#include "dataaccess/Query.h"
#include "dataaccess/ScriptRunner.h"
#include "dataaccess/Transaction.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

Q_LOGGING_CATEGORY(lcSchemaUpgrade, "telvari.schema")

namespace SchemaUpgrade {

namespace {

const QString kName = QStringLiteral("(\"(?:[^\"]|\"\")+\"|\\w+)");

// A name as the system tables keep it: a quoted name as written, any other in
// upper case.
QString storedName(const QString& name)
{
    if (name.startsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return name.toUpper();
}

struct CollatedColumn
{
    QString table;  // as written in the script
    QString column; // as written in the script
    QString collation;
};

struct IndexDef
{
    QString name; // as stored
    QString statement;
};

struct Wanted
{
    std::vector<CollatedColumn> columns;
    std::vector<IndexDef> indexes;
};

// What the script asks for: the text columns it gives a collation and the
// indexes it creates.
Wanted readScript(const QString& script)
{
    static const QRegularExpression table(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+") + kName +
                                              QStringLiteral("\\s*\\("),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(
        QStringLiteral("^\\s*") + kName +
            QStringLiteral("\\s+(?:VAR)?CHAR\\s*\\(\\s*\\d+\\s*\\)\\s+COLLATE\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression index(
        QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|DESC)(?:ENDING)?\\s+)?INDEX\\s+") +
            kName + QStringLiteral("\\s+ON\\s"),
        QRegularExpression::CaseInsensitiveOption);
    Wanted wanted;
    for (const QString& stmt : dac::splitScript(script)) {
        if (const QRegularExpressionMatch t = table.match(stmt); t.hasMatch()) {
            const QString body = stmt.mid(t.capturedEnd());
            for (auto it = column.globalMatch(body); it.hasNext();) {
                const QRegularExpressionMatch c = it.next();
                wanted.columns.push_back({t.captured(1), c.captured(1), c.captured(2).toUpper()});
            }
        } else if (const QRegularExpressionMatch i = index.match(stmt); i.hasMatch()) {
            wanted.indexes.push_back({storedName(i.captured(1)), stmt});
        }
    }
    return wanted;
}

// No further change can succeed now: the user lacks a right (no_priv,
// dyn_no_priv, no_write_user_priv), the database is read-only, or the
// connection is gone.
bool stopsTheUpgrade(const dac::DbError& e)
{
    if (e.isConnectionLost())
        return true;
    for (std::intptr_t code : {335544352, 335545094, 335544742, 335544765})
        if (e.hasCode(code))
            return true;
    return false;
}

struct ColumnNow
{
    int type = 0; // 14 CHAR, 37 VARCHAR
    int length = 0;
    QString charset;
    QString collation;
};

QHash<QString, ColumnNow> textColumns(dac::Transaction& t)
{
    dac::Query q;
    q.setTransaction(&t);
    // A column's collation is its own or else its domain's; 0 is the
    // character set's default, named after the set.
    q.sql = QStringLiteral(
        "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
        "f.RDB$CHARACTER_LENGTH, TRIM(cs.RDB$CHARACTER_SET_NAME), TRIM(co.RDB$COLLATION_NAME) "
        "FROM RDB$RELATION_FIELDS rf "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
        "LEFT JOIN RDB$COLLATIONS co ON co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
        "AND co.RDB$COLLATION_ID = COALESCE(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0) "
        "WHERE f.RDB$FIELD_TYPE IN (14, 37) AND COALESCE(rf.RDB$SYSTEM_FLAG, 0) = 0");
    q.open();
    QHash<QString, ColumnNow> out;
    for (; !q.eof(); q.next()) {
        ColumnNow c{q.field(2)->asInteger(), q.field(3)->asInteger(), q.field(4)->asString(),
                    q.field(5)->asString()};
        out.insert(q.field(0)->asString() + QLatin1Char('.') + q.field(1)->asString(), c);
    }
    return out;
}

QSet<QString> names(dac::Transaction& t, const QString& sql)
{
    dac::Query q;
    q.setTransaction(&t);
    q.sql = sql;
    q.open();
    QSet<QString> out;
    for (; !q.eof(); q.next())
        out.insert(q.field(0)->asString());
    return out;
}

class Upgrade
{
public:
    explicit Upgrade(dac::Connection& c)
        : connection_(c), t_(&c,
                             {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                              QStringLiteral("nowait")},
                             dac::Transaction::EndAction::Rollback)
    {
    }

    void collate(const std::vector<CollatedColumn>& wanted);
    void createIndexes(const std::vector<IndexDef>& wanted);

    Result result;

private:
    // Runs the statements in one transaction; true when it committed.
    bool commit(const QStringList& statements, const QString& what);

    dac::Connection& connection_;
    dac::Transaction t_;
    // After a refusal that every change would meet, none is tried.
    bool stopped_ = false;
};

bool Upgrade::commit(const QStringList& statements, const QString& what)
{
    try {
        for (const QString& s : statements)
            connection_.executeImmediate(s, &t_);
        t_.commit();
        result.done << what;
        qCInfo(lcSchemaUpgrade).noquote() << "Schema upgrade:" << what;
        return true;
    } catch (const dac::DbError& e) {
        if (t_.inTransaction()) {
            try {
                t_.rollback();
            } catch (const dac::DbError&) {
            }
        }
        if (stopsTheUpgrade(e))
            stopped_ = true;
        result.failed << what + QStringLiteral(": ") + e.text();
        qCWarning(lcSchemaUpgrade).noquote()
            << "Schema upgrade refused:" << what << "-" << e.text();
        return false;
    }
}

void Upgrade::collate(const std::vector<CollatedColumn>& wanted)
{
    const QHash<QString, ColumnNow> now = textColumns(t_);
    // Firebird 3 changes a column's collation only by giving it a domain that
    // carries the collation; the stored values stay as they are, and the
    // indexes on the column are rebuilt with the new order when it commits.
    struct Alter
    {
        QString column;
        QString domain;
        QString statement;
    };
    std::vector<Alter> alters;
    QMap<QString, QString> domains; // name -> its CREATE DOMAIN
    QStringList columns;
    for (const CollatedColumn& w : wanted) {
        const QString key = storedName(w.table) + QLatin1Char('.') + storedName(w.column);
        const auto it = now.constFind(key);
        if (it == now.cend())
            continue;
        // An older Windows-1251 database keeps its own counterpart of the
        // Unicode collation.
        const bool legacy = it->charset.compare(QLatin1String("WIN1251"), Qt::CaseInsensitive) == 0;
        const QString collation = legacy && w.collation == Schema::kNamesCollation
                                      ? Schema::kLegacyNamesCollation
                                      : w.collation;
        if (it->collation.compare(collation, Qt::CaseInsensitive) == 0)
            continue;
        if (!legacy && it->charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0) {
            // Another character set would need its texts converted: left as it is.
            result.failed << QStringLiteral("%1 keeps its character set %2").arg(key, it->charset);
            qCWarning(lcSchemaUpgrade).noquote()
                << "Schema upgrade skips" << key << "in character set" << it->charset;
            continue;
        }
        const QString type = it->type == 14 ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR");
        const QString domain = QStringLiteral("%1_%2_%3").arg(collation, type).arg(it->length);
        domains.insert(domain,
                       QStringLiteral("CREATE DOMAIN %1 AS %2(%3) CHARACTER SET %4 COLLATE %5")
                           .arg(domain, type)
                           .arg(it->length)
                           .arg(it->charset.toUpper(), collation));
        alters.push_back({key, domain,
                          QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
                              .arg(w.table, w.column, domain)});
        columns << key;
    }
    if (alters.empty())
        return;
    const QSet<QString> existing = names(
        t_, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$FIELDS WHERE RDB$SYSTEM_FLAG = 0 "
                           "OR RDB$SYSTEM_FLAG IS NULL"));
    for (auto d = domains.begin(); d != domains.end();)
        d = existing.contains(d.key()) ? domains.erase(d) : std::next(d);
    // One transaction makes one new record format of the table, and a user
    // who may not alter the table leaves no domain behind. If the database
    // refuses, each column is tried alone.
    QStringList all = domains.values();
    for (const Alter& a : alters)
        all << a.statement;
    if (commit(all, QStringLiteral("collation of ") + columns.join(QStringLiteral(", "))))
        return;
    for (const Alter& a : alters) {
        if (stopped_)
            return;
        QStringList one;
        if (domains.contains(a.domain))
            one << domains.value(a.domain);
        one << a.statement;
        if (commit(one, QStringLiteral("collation of ") + a.column))
            domains.remove(a.domain);
    }
}

void Upgrade::createIndexes(const std::vector<IndexDef>& wanted)
{
    const QSet<QString> existing =
        names(t_, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES"));
    for (const IndexDef& i : wanted)
        if (!stopped_ && !existing.contains(i.name))
            commit({i.statement}, QStringLiteral("index ") + i.name);
}

} // namespace

Result run(dac::Connection& connection, const QString& script)
{
    const Wanted wanted = readScript(script);
    Upgrade upgrade(connection);
    try {
        // The collations first, so that new indexes are built once, in the
        // order they keep.
        upgrade.collate(wanted.columns);
        upgrade.createIndexes(wanted.indexes);
    } catch (const dac::DbError& e) {
        // Even the system tables could not be read: nothing more is tried.
        upgrade.result.failed << e.text();
        qCWarning(lcSchemaUpgrade).noquote() << "Schema upgrade not checked:" << e.text();
    }
    return upgrade.result;
}

} // namespace SchemaUpgrade
