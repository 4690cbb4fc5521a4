// The merge of two contacts keeps each value's type: a date stays a date and a
// key a number, so the merged contact can be stored as it is; a differing date
// is noted as yyyy-MM-dd.

#include "formats/Duplicates.h"

#include <QtTest>

// QTest::addColumn and QFETCH carry the enum through the meta-type system, so this declaration has
// to stand before the class that uses them.
Q_DECLARE_METATYPE(MainCol::Id)

class TestContactMerge : public QObject
{
    Q_OBJECT
private slots:
    void valuesKeepTheirType_data()
    {
        QTest::addColumn<MainCol::Id>("column");
        QTest::addColumn<QVariant>("kept");
        QTest::addColumn<QVariant>("other");
        QTest::addColumn<QVariant>("merged");
        QTest::addColumn<QString>("notes");
        // Only the other contact has a date, so it moves over and there is no loser to note.
        QTest::newRow("date taken") << MainCol::BITHDAY << QVariant() << QVariant(QDate(1970, 5, 1))
                                    << QVariant(QDate(1970, 5, 1)) << QString();
        // Both dates are set and differ: the first contact's 1970-05-01 stays, and 1971-01-02 goes
        // to the notes under the field's label.
        QTest::newRow("date noted")
            << MainCol::BITHDAY << QVariant(QDate(1970, 5, 1)) << QVariant(QDate(1971, 1, 2))
            << QVariant(QDate(1970, 5, 1)) << QStringLiteral("<BITHDAY>: 1971-01-02");
        QTest::newRow("group taken, never noted")
            << MainCol::GR_NUM << QVariant() << QVariant(5) << QVariant(5) << QString();
        // Unlike a differing date, the losing group number 5 leaves no trace in the notes.
        QTest::newRow("group kept")
            << MainCol::GR_NUM << QVariant(2) << QVariant(5) << QVariant(2) << QString();
        QTest::newRow("text trimmed") << MainCol::JOB_ORG << QVariant() << QVariant(" Ромашка ")
                                      << QVariant(QStringLiteral("Ромашка")) << QString();
    }
    void valuesKeepTheirType()
    {
        QFETCH(MainCol::Id, column);
        QFETCH(QVariant, kept);
        QFETCH(QVariant, other);
        QFETCH(QVariant, merged);
        QFETCH(QString, notes);
        Contact a, b;
        // Equal names keep the names from adding anything to the notes, which are compared whole.
        a.setName({QStringLiteral("Иванов"), QStringLiteral("Пётр"), QString()});
        b.setName(a.name());
        a.set(column, kept);
        b.set(column, other);
        QString error;
        // The callback supplies the label of a field in the notes; the brackets show that the
        // merge really used it.
        const Contact m =
            Duplicates::merge(a, b, &error, [](const QString& f) { return "<" + f + ">"; });
        QVERIFY(error.isEmpty());
        // Checked apart from the value, because QVariant can call two numbers of different types
        // equal.
        QCOMPARE(m.value(column).typeId(), merged.typeId());
        QCOMPARE(m.value(column), merged);
        QCOMPARE(m.text(MainCol::NOTES), notes);
    }
};

QTEST_GUILESS_MAIN(TestContactMerge)
#include "tst_contactmerge.moc"
