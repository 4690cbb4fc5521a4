// Grid.ini: the column layout format and its tolerant reading.

#include "platform/IniFile.h"
#include "ui/GridLayout.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Layouts pass through a real file here: a save is checked by reading its text back with a second
// IniFile, a restore by comparing the GridLayout that results from a file written by put(). The
// tests share path_, which init() clears so that none sees another's file.
class TestGridLayout : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void saveWritesSevenNumbersAndOneDefault();
    void restore_data();
    void restore();
    void missingSectionKeepsTheDesign();
    void damagedNumbersAreKeptWithinBounds();

private:
    GridLayout design() const;
    QString order(const GridLayout& g) const;
    void put(const QByteArray& text);

    QTemporaryDir dir_;
    QString path_;
};

// Qt Test calls this before each test function and each data row. The directory lives as long as
// the test object, so a leftover Grid.ini has to be removed here.
void TestGridLayout::init()
{
    path_ = dir_.filePath("Grid.ini");
    QFile::remove(path_);
}

// The starting point of the tests: seven columns, each 64 wide, with NUM_MAIN hidden. A width of
// 64 in an expected result therefore means that the file did not change it.
GridLayout TestGridLayout::design() const
{
    GridLayout g;
    g.gridName = "DBGridEh1";
    for (const char* f :
         {"NUM_MAIN", "JOB_ORG", "FAM", "FIRST_NAME", "MID_NAME", "GROUP_NAME", "DEPARTAMENT"}) {
        GridColumnLayout c;
        c.fieldName = f;
        c.width = 64;
        g.columns.push_back(c);
    }
    g.columns[0].visible = false;
    return g;
}

QString TestGridLayout::order(const GridLayout& g) const
{
    QStringList names;
    for (const GridColumnLayout& c : g.columns)
        names << c.fieldName;
    return names.join(' ');
}

// A failed QVERIFY returns from this helper only, and the calling test runs on. Leaving the scope
// closes the file, which flushes the text before the caller opens an IniFile on it.
void TestGridLayout::put(const QByteArray& text)
{
    QFile f(path_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TestGridLayout::saveWritesSevenNumbersAndOneDefault()
{
    // OLD_FIELD matches no column of the design, and its line has to survive both saves unchanged.
    put("[TFormMain]\r\nDBGridEh1.OLD_FIELD=3,10,0,1,0,7,0\r\n");
    IniFile ini(path_);
    GridLayout a = design();
    a.columns[2].width = 120;
    QVERIFY(saveGridLayout(a, ini, "TFormMain"));
    // The (Default) key carries no grid name, so a second grid saved to the same section must
    // replace that line, not add another.
    GridLayout b = design();
    b.gridName = "DBGridEh6";
    b.rowHeight = 0;
    QVERIFY(saveGridLayout(b, ini, "TFormMain"));

    const IniFile back(path_);
    QCOMPARE(back.readString("TFormMain", "DBGridEh1.NUM_MAIN", ""),
             QStringLiteral("0,64,0,0,0,7,0"));
    // FAM is the third column, hence position 2, then width 120, sort marker 0, visible 1 and sort
    // index 0.
    QCOMPARE(back.readString("TFormMain", "DBGridEh1.FAM", ""), QStringLiteral("2,120,0,1,0,7,0"));
    QCOMPARE(back.readString("TFormMain", "DBGridEh1.OLD_FIELD", ""),
             QStringLiteral("3,10,0,1,0,7,0"));
    QCOMPARE(back.readString("TFormMain", "(Default)", ""), QStringLiteral("0,0"));
    QCOMPARE(back.sectionKeys("TFormMain").count("(Default)"), 1);
}

void TestGridLayout::restore_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("famWidth");
    QTest::addColumn<bool>("famVisible");
    const QString design = "NUM_MAIN JOB_ORG FAM FIRST_NAME MID_NAME GROUP_NAME DEPARTAMENT";
    // The position counts from zero in the finished order: five columns stand before FAM when it
    // is moved to 5.
    QTest::newRow("single number moves only")
        << QByteArray("[TFormMain]\nDBGridEh1.FAM=5\n")
        << "NUM_MAIN JOB_ORG FIRST_NAME MID_NAME GROUP_NAME FAM DEPARTAMENT" << 64 << true;
    QTest::newRow("spaces after commas")
        << QByteArray("[TFormMain]\nDBGridEh1.FAM=2, 150, 0, 0, 0, 7, 0\n") << design << 150
        << false;
    // Commas and blanks in a row count as one separator, so 150 is the second number, the width.
    // Section and key are found whatever their case.
    QTest::newRow("runs of separators")
        << QByteArray("[tformmain]\ndbgrideh1.fam=2,,  ,150\n") << design << 150 << true;
    QTest::newRow("not numbers keep values")
        << QByteArray("[TFormMain]\nDBGridEh1.FAM=x,y,z,w\n") << design << 64 << true;
    QTest::newRow("empty value") << QByteArray("[TFormMain]\nDBGridEh1.FAM=\n") << design << 64
                                 << true;
    QTest::newRow("unknown columns ignored")
        << QByteArray("[TFormMain]\nDBGridEh1.NO_SUCH=0,1,0,1\nDBGridEh9.FAM=0,1,0,0\n") << design
        << 64 << true;
    QTest::newRow("swap")
        << QByteArray("[TFormMain]\nDBGridEh1.FAM=1,80,0,1\nDBGridEh1.JOB_ORG=2,90,0,1\n")
        << "NUM_MAIN FAM JOB_ORG FIRST_NAME MID_NAME GROUP_NAME DEPARTAMENT" << 80 << true;
    // Position 99 leaves the order alone, yet the width after it is still taken.
    QTest::newRow("position out of range")
        << QByteArray("[TFormMain]\nDBGridEh1.FAM=99,70,0,1\n") << design << 70 << true;
    QTest::newRow("binary junk") << QByteArray("[TFormMain]\nDBGridEh1.FAM=\x01\x02\xff,\xfe\n")
                                 << design << 64 << true;
}

void TestGridLayout::restore()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, order);
    QFETCH(int, famWidth);
    QFETCH(bool, famVisible);
    // The added line lands in the form's section only because each data row ends inside that
    // section and with a newline.
    put(file + "(Default)=24, 1\n");
    GridLayout g = design();
    restoreGridLayout(g, IniFile(path_), "TFormMain");
    QCOMPARE(this->order(g), order);
    for (const GridColumnLayout& c : g.columns) {
        if (c.fieldName == "FAM") {
            QCOMPARE(c.width, famWidth);
            QCOMPARE(c.visible, famVisible);
        }
    }
    QCOMPARE(g.rowHeight, 24);
    QCOMPARE(g.rowLines, 1);
}

void TestGridLayout::missingSectionKeepsTheDesign()
{
    put("[TFormScheduler]\nDBGridEh1.FAM=5,1,0,0\n(Default)=30,2\n");
    GridLayout g = design();
    g.rowHeight = 17;
    restoreGridLayout(g, IniFile(path_), "TFormMain");
    QCOMPARE(order(g), order(design()));
    // Without a section the columns stay as designed, but the row height does not: the 17 set
    // above is replaced by 0.
    QCOMPARE(g.rowHeight, 0);
    QCOMPARE(g.rowLines, 0);
    QVERIFY(!g.columns[0].visible);
}

void TestGridLayout::damagedNumbersAreKeptWithinBounds()
{
    put("[TFormMain]\nDBGridEh1.FAM=2,100000,7,1,-5\nDBGridEh1.JOB_ORG=1,-40,2,1,3\n"
        "(Default)=100000,-3\n");
    GridLayout g = design();
    restoreGridLayout(g, IniFile(path_), "TFormMain");
    for (const GridColumnLayout& c : g.columns) {
        if (c.fieldName == "FAM") {
            QCOMPARE(c.width, 4000);
            // A marker of 7 falls back to 0 and not to the nearest valid value, since 2 is
            // accepted for JOB_ORG below. Widths are clamped instead, to 0 and 4000.
            QCOMPARE(c.sortMarker, 0);
            QCOMPARE(c.sortIndex, 0);
        } else if (c.fieldName == "JOB_ORG") {
            QCOMPARE(c.width, 0);
            QCOMPARE(c.sortMarker, 2);
            QCOMPARE(c.sortIndex, 3);
        }
    }
    QCOMPARE(g.rowHeight, 400);
    QCOMPARE(g.rowLines, 0);
}

QTEST_GUILESS_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
