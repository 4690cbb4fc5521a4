/*
 * Checks the two text passes that SQL goes through before it is run: replacing named parameters
 * with question marks, and cutting a script into statements. Both must recognise literals and
 * comments, since a colon or a semicolon inside them has no special meaning. The parameter cases
 * are a table of input, expected SQL and expected names; the script case is one text that mixes
 * all the traps.
 */
#include "dataaccess/ScriptRunner.h"
#include "dataaccess/Statement.h"

#include <QtTest>

class TestSqlParams : public QObject
{
    Q_OBJECT
private slots:
    void namedParams_data();
    void namedParams();
    void scriptSplitting();
};

void TestSqlParams::namedParams_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "select * from groups where Parent_group=:ParentGroupID"
                           << "select * from groups where Parent_group=?"
                           << QStringList{"ParentGroupID"};
    // A name used twice is listed twice: names run parallel to the question marks, so the position
    // in the list is the position of the parameter.
    QTest::newRow("repeated") << "where a=:x or b=:x"
                              << "where a=? or b=?" << QStringList{"x", "x"};
    QTest::newRow("in literal") << "where a=':no' and b=:yes"
                                << "where a=':no' and b=?" << QStringList{"yes"};
    QTest::newRow("doubled quote") << "where a='it''s :no' and b=:yes"
                                   << "where a='it''s :no' and b=?" << QStringList{"yes"};
    QTest::newRow("quoted name") << "select \":no\" from t where c=:p"
                                 << "select \":no\" from t where c=?" << QStringList{"p"};
    QTest::newRow("comments") << "select 1 -- :no\nfrom t /* :no */ where c=:p"
                              << "select 1 -- :no\nfrom t /* :no */ where c=?" << QStringList{"p"};
    // An unclosed literal runs to the end of the text, so :x stays as it is and no name is listed.
    QTest::newRow("unterminated literal") << "where a='abc :x"
                                          << "where a='abc :x" << QStringList{};
}

void TestSqlParams::namedParams()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(QStringList, names);
    const dac::ParsedSql parsed = dac::parseNamedParams(sql);
    QCOMPARE(parsed.sql, expected);
    QCOMPARE(parsed.names, names);
}

void TestSqlParams::scriptSplitting()
{
    // SET TERM changes the terminator to ^, which lets the semicolons in the procedure body pass,
    // and then changes it back.
    const QString script = "create table t (a varchar(5)); -- comment; here\n"
                           "insert into t values ('a;b');\n"
                           "SET TERM ^ ;\n"
                           "create procedure p as begin insert into t values ('x'); end^\n"
                           "SET TERM ; ^\n"
                           "/* ; */ commit;";
    const QStringList stmts = dac::splitScript(script);
    // Table, insert, procedure and commit make 4. The SET TERM lines are obeyed and not returned,
    // and the comments before the insert and the commit are dropped.
    QCOMPARE(stmts.size(), 4);
    QCOMPARE(stmts[1], QStringLiteral("insert into t values ('a;b')"));
    QVERIFY(stmts[2].startsWith("create procedure p"));
    QVERIFY(stmts[2].endsWith("end"));
    QCOMPARE(stmts[3], QStringLiteral("commit"));
}

QTEST_GUILESS_MAIN(TestSqlParams)
#include "tst_sqlparams.moc"
