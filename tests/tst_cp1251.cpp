/*
 * Checks Cp1251 in both directions: byte by byte against Qt's own decoder, on Cyrillic text with
 * known byte values, and on text it must refuse. The tests share no state. A refusal shows as an
 * empty result from encode, with the offending character in its second argument, and as false from
 * canEncode.
 */
#include "platform/Cp1251.h"

#include <QStringDecoder>
#include <QtTest>

class TestCp1251 : public QObject
{
    Q_OBJECT
private slots:
    void agreesWithQtOnEveryDefinedByte();
    void roundTripsCyrillic();
    void refusesWhatItCannotHold_data();
    void refusesWhatItCannotHold();
};

void TestCp1251::agreesWithQtOnEveryDefinedByte()
{
    QStringDecoder qt("windows-1251");
    if (!qt.isValid())
        QSKIP("Qt has no windows-1251 decoder here");
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue; // the one byte the code page leaves undefined
        const char byte = char(b);
        const QString ours = Cp1251::decode(&byte, 1);
        QCOMPARE(ours, qt.decode(QByteArray(1, byte)));
        QCOMPARE(Cp1251::encode(ours).value(), QByteArray(1, byte));
    }
}

void TestCp1251::roundTripsCyrillic()
{
    const QString text = QStringLiteral("Ёлкин ёжик: Щука, «ГОСТ» № 5 — €");
    const std::optional<QByteArray> bytes = Cp1251::encode(text);
    QVERIFY(bytes);
    // One byte for each QChar holds because no character here needs a surrogate pair.
    QCOMPARE(bytes->size(), text.size());
    // Compared as uchar, since a signed char would hold 0xA8 as a negative number.
    QCOMPARE(uchar(bytes->at(0)), uchar(0xA8)); // Ё
    QCOMPARE(uchar(bytes->at(6)), uchar(0xB8)); // ё
    QCOMPARE(Cp1251::decode(*bytes), text);
}

void TestCp1251::refusesWhatItCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bad");
    QTest::newRow("umlaut") << QStringLiteral("Müller") << QStringLiteral("ü");
    // This character takes two UTF-16 units, and both must be reported, not half of it.
    QTest::newRow("emoji") << QStringLiteral("Иван 😀") << QStringLiteral("😀");
    QTest::newRow("chinese") << QStringLiteral("中") << QStringLiteral("中");
    QTest::newRow("replacement char") << QStringLiteral("\uFFFD") << QStringLiteral("\uFFFD");
}

void TestCp1251::refusesWhatItCannotHold()
{
    QFETCH(QString, text);
    QFETCH(QString, bad);
    QString found;
    QVERIFY(!Cp1251::encode(text, &found));
    QCOMPARE(found, bad);
    QVERIFY(!Cp1251::canEncode(text));
}

QTEST_GUILESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
