// The exports of the active grid: the classic and the current Excel workbook
// and the web page, read back by xlrd, LibreOffice and an HTML parser.

#include "Fixture.h"
#include "Widgets.h"
#include "formats/TableWriter.h"
#include "main/Main.h"
#include "output/GridExport.h"
#include "output/LongWork.h"
#include "output/XlsWriter.h"
#include "platform/AppInfo.h"
#include "ui/DBGrid.h"
#include "ui/IniLang.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

namespace {

// A fixed path comes first, because another python3 on the search path may not have the modules
// the reader script needs.
QString python()
{
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                             : QStringLiteral("python3");
}

// What the reader script finds in a written file.
QJsonObject readBack(const char* kind, const QString& path)
{
    QProcess p;
    p.start(python(), {QStringLiteral(TELVARI_READ_TABLE), QString::fromLatin1(kind), path});
    // Also covers an interpreter that could not be started. A failure gives an empty object, so
    // the callers find no sheets or rows and their size checks fail; the script's message is in
    // the log.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The rows of one sheet as text, "" for an empty cell; numbers as "#<value>".
QList<QStringList> sheetRows(const QJsonObject& book, int sheet)
{
    QList<QStringList> out;
    // The script gives each cell as a pair of type and value. A sheet that does not exist yields
    // an empty array and so no rows.
    const QJsonArray rows = book["sheets"].toArray()[sheet].toObject()["rows"].toArray();
    for (const QJsonValue& r : rows) {
        QStringList cells;
        for (const QJsonValue& c : r.toArray()) {
            const QJsonArray cell = c.toArray();
            const int type = cell[0].toInt();
            // The "#" keeps numbers apart from text: the number 2 becomes "#2", the text "2" stays
            // "2". QString::number() gives six significant digits here, enough for the 70000 of
            // the largest test, while 1000000 would read "#1e+06".
            if (type == 0)
                cells << QString(); // empty
            else if (type == 2)
                cells << QStringLiteral("#") + QString::number(cell[1].toDouble());
            else
                cells << cell[1].toString();
        }
        out << cells;
    }
    return out;
}

// A file that cannot be opened looks like an empty one, so the callers check for contents.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestExport : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void excelFromAFilteredPage_data();
    void excelFromAFilteredPage();
    void cancelledDialogWritesNothing();
    void largeGridGoesOnToFurtherSheets();
    void workbookPastSevenMegabytes();
    void libreOfficeReadsTheWorkbook();
    void htmlHoldsEveryRowEscaped();
    void cancelOrFailureKeepsTheEarlierFile();
    void longWorkShowsProgressAndCancels();

private:
    QStringList visibleTitles(TDBGridEh* grid) const;

    // Owned by the test: made in init() and deleted in cleanup(), while the data module it refers
    // to still exists.
    TFormMain* w_ = nullptr;
};

void TestExport::init()
{
    // The three contacts cover the awkward cases: markup and an ampersand in the values, quotes in
    // the notes, fields left NULL, and a date. Two of them are in group 3, which the filter test
    // relies on.
    setUpProgram(
        {"insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, JOB_ORG, GR_NUM, BITHDAY) values "
         "(1, 'Кузнецов', 'Пётр', 'Альфа', 2, '1980-01-02')",
         "insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM, NOTES) values "
         "(2, '<b>', 'Smith & Co', 3, 'a \"quote\" & <i>')",
         "insert into MAIN (NUM_MAIN, FAM, JOB_TEL1, GR_NUM) values (3, 'Ёлкин', '+7 495', 3)"});
    w_ = new TFormMain(*dm_);
    FormMain = w_;
}

void TestExport::cleanup()
{
    // The window goes before tearDown(), because it holds a reference to the data module. FormMain
    // is cleared too, so that it does not point to a deleted window.
    delete w_;
    w_ = nullptr;
    FormMain = nullptr;
    tearDown();
}

// Goes by the position on screen and asks the header for the model's column, so moved columns come
// out in the order the user sees. With column 0 moved to the end, its title is the last one.
QStringList TestExport::visibleTitles(TDBGridEh* grid) const
{
    QStringList out;
    for (int v = 0; v < grid->columnCount(); ++v) {
        const int logical = grid->horizontalHeader()->logicalIndex(v);
        if (grid->columnVisible(logical))
            out << grid->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

void TestExport::excelFromAFilteredPage_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << "out.xls";
    QTest::newRow("xlsx") << "out.xlsx";
    QTest::newRow("typed without a suffix") << "out";
}

void TestExport::excelFromAFilteredPage()
{
    QFETCH(QString, file);
    // Page "Работа", the group filter on group 3, the key column shown and
    // moved to the end, the organisation hidden.
    child<QTabWidget>(w_, "PageControl1")->setCurrentIndex(1);
    TDBGridEh* grid = child<TDBGridEh>(w_, "DBGridEh2");
    // Column 0 is the key, hidden by default. moveSection() takes positions on screen, and since
    // nothing has been moved yet they equal the model's columns.
    grid->setColumnVisible(0, true);
    grid->horizontalHeader()->moveSection(0, grid->columnCount() - 1);
    grid->setColumnVisible(grid->columnOf("JOB_ORG"), false);
    dm_->TabMain.applyFilter("GR_NUM = 3");

    const QString path = QDir(db_->folder()).filePath(file);
    prompts_->fileAnswers.push_back(path);
    child<QAction>(w_, "acToExcel")->trigger();
    // A name typed without a suffix is saved as .xls; a suffix that was typed decides the format
    // and stays.
    const QString written = QFileInfo(path).suffix().isEmpty() ? path + ".xls" : path;
    QVERIFY(QFile::exists(written));
    QCOMPARE(prompts_->texts(), QStringList{GetMiscText("M003", "M003")});
    QCOMPARE(prompts_->messages[0].icon, Prompt::Icon::Information);
    QCOMPARE(prompts_->messages[0].caption, AppInfo::title());

    const QJsonObject book = readBack("xls", written);
    QCOMPARE(book["sheets"].toArray().size(), 1);
    const QList<QStringList> rows = sheetRows(book, 0);
    // Taken from the grid as it stands now, so the expected titles already reflect the hidden and
    // the moved column.
    const QStringList titles = visibleTitles(grid);
    QCOMPARE(rows.size(), 3); // titles and the two contacts of group 3
    QCOMPARE(rows[0], titles);
    const int fam = titles.indexOf(dm_->TabMain.fieldByName("FAM")->displayLabel());
    const int tel = titles.indexOf(dm_->TabMain.fieldByName("JOB_TEL1")->displayLabel());
    // Without this, a title that is not found would give -1, for which value() returns an empty
    // string, and the check for the NULL telephone would pass for nothing.
    QVERIFY(fam >= 0 && tel >= 0);
    QCOMPARE(rows[1].value(fam), QString("<b>"));
    QCOMPARE(rows[2].value(fam), QString("Ёлкин"));
    QCOMPARE(rows[2].value(tel), QString("+7 495"));
    QCOMPARE(rows[1].value(tel), QString());                   // NULL: an empty cell
    QCOMPARE(rows[1].value(titles.size() - 1), QString("#2")); // the key is a number
    QCOMPARE(rows[2].value(titles.size() - 1), QString("#3"));
}

void TestExport::cancelledDialogWritesNothing()
{
    // No file answer has been prepared, so both dialogs end as cancelled. Neither a file nor a
    // message may follow.
    child<QAction>(w_, "acToExcel")->trigger();
    child<QAction>(w_, "acToHTML")->trigger();
    QVERIFY(prompts_->messages.empty());
    QCOMPARE(QDir(db_->folder()).entryList({"*.xls", "*.html"}, QDir::Files), QStringList());
}

void TestExport::largeGridGoesOnToFurtherSheets()
{
    // 70,000 generated rows: one sheet of titles and 65,535 rows, a second
    // sheet of titles and the 4,465 left.
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    // The recursion stops at 1000 rows, below Firebird's limit of 1024 levels, and the join
    // multiplies them: a.i from 0 to 69 and b.i from 0 to 999 give 1 to 70000. The last is 69 *
    // 1000 + 999 + 1.
    q.sql = "with recursive n (i) as (select 0 from rdb$database union all "
            "select i + 1 from n where i < 999) "
            "select a.i * 1000 + b.i + 1 as num, 'Ряд ' || (a.i * 1000 + b.i + 1) as txt "
            "from n a cross join n b where a.i < 70 order by 1";
    q.open();
    // The grid stands on the query alone, without a main window. The titles are the column names,
    // which Firebird turns to capitals when they are not quoted.
    TDBGridEh grid("GridLarge", &q, {GridColumn("NUM"), GridColumn("TXT")});
    const QString path = QDir(db_->folder()).filePath("large.xls");
    QVERIFY(GridExport::writeFile(&grid, path, GridExport::Format::Xls));

    const QJsonObject book = readBack("xls", path);
    const QJsonArray sheets = book["sheets"].toArray();
    QCOMPARE(sheets.size(), 2);
    const QList<QStringList> first = sheetRows(book, 0);
    const QList<QStringList> second = sheetRows(book, 1);
    // 65536 rows are the most a sheet of the classic format holds, so the titles leave room for
    // 65535. They are repeated on the second sheet, which has 4465 + 1 rows.
    QCOMPARE(first.size(), 65536);
    QCOMPARE(second.size(), 70000 - 65535 + 1);
    QCOMPARE(first[0], (QStringList{"NUM", "TXT"}));
    QCOMPARE(second[0], (QStringList{"NUM", "TXT"}));
    QCOMPARE(first[1], (QStringList{"#1", "Ряд 1"}));
    QCOMPARE(first.last(), (QStringList{"#65535", "Ряд 65535"}));
    QCOMPARE(second[1], (QStringList{"#65536", "Ряд 65536"}));
    QCOMPARE(second.last(), (QStringList{"#70000", "Ряд 70000"}));
}

void TestExport::workbookPastSevenMegabytes()
{
    // Past 109 sectors of the allocation table the compound file lists the
    // rest in extension sectors.
    const QString path = QDir(db_->folder()).filePath("wide.xls");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Declared after the file and so destroyed before it. The block ends before the size is
        // taken, so the file is closed and complete by then.
        XlsWriter w(&f);
        QStringList titles;
        for (int c = 0; c < 20; ++c)
            titles << QString("Столбец %1").arg(c);
        w.begin(titles);
        QVector<OutputCell> cells(20);
        // 120000 cells of 30 characters. Cyrillic text takes two bytes a character, about 7.2
        // million bytes in all, and each text is different, so sharing equal strings cannot shrink
        // the file.
        for (int r = 1; r <= 6000; ++r) {
            for (int c = 0; c < 20; ++c)
                cells[c].setText(QString("Строка %1, столбец %2: ")
                                     .arg(r)
                                     .arg(c)
                                     .leftJustified(30, QChar(0x0416)));
            w.writeRow(cells);
        }
        w.finish();
    }
    // 109 sectors with 128 entries each, for sectors of 512 bytes, reach 7143424 bytes. A smaller
    // file would not need the extension sectors, and the test would prove nothing.
    QVERIFY(QFileInfo(path).size() > 109 * 128 * 512);
    const QList<QStringList> rows = sheetRows(readBack("xls", path), 0);
    QCOMPARE(rows.size(), 6001);
    QCOMPARE(rows[0][19], QString("Столбец 19"));
    QCOMPARE(rows[6000][19], QString("Строка 6000, столбец 19: ").leftJustified(30, QChar(0x0416)));
}

void TestExport::libreOfficeReadsTheWorkbook()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: the LibreOffice check of the workbook "
              "is skipped; scripts/install-deps.sh installs it");
    TDBGridEh* grid = child<TDBGridEh>(w_, "DBGridEh5");
    const QString path = QDir(db_->folder()).filePath("lo.xls");
    QVERIFY(GridExport::writeFile(grid, path, GridExport::Format::Xls));

    // A profile of its own keeps the conversion apart from a LibreOffice that is already running,
    // which would otherwise take over the call, and from the user's settings.
    QTemporaryDir profile;
    QProcess p;
    p.start(soffice,
            {"-env:UserInstallation=file://" + profile.path(), "--headless", "--convert-to",
             "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", db_->folder(), path});
    QVERIFY(p.waitForFinished(180000));
    const QByteArray csv = readFile(QDir(db_->folder()).filePath("lo.csv"));
    QVERIFY2(!csv.isEmpty(), p.readAllStandardError().constData());
    const QStringList lines =
        QString::fromUtf8(csv).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    // The titles and three contacts. Dropping empty parts removes the one after the final line
    // break.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0].split(',').first(), visibleTitles(grid).first());
    QVERIFY(lines[1].startsWith("Кузнецов,Пётр,"));
    // The birthday 1980-01-02 has to appear as day, month and year.
    QVERIFY(lines[1].contains("02.01.1980"));
    // CSV puts a value with quotes in quotes and doubles those inside it, so this is the plain
    // text a "quote" & <i>.
    QVERIFY(lines[2].contains("\"a \"\"quote\"\" & <i>\""));
    QVERIFY(lines[3].startsWith("Ёлкин,"));
}

void TestExport::htmlHoldsEveryRowEscaped()
{
    // Two rows selected: every row is still written.
    child<QTabWidget>(w_, "PageControl1")->setCurrentIndex(4);
    TDBGridEh* grid = child<TDBGridEh>(w_, "DBGridEh5");
    grid->selectRow(0);
    // Select adds the third row to the first and leaves the middle one unselected; its presence
    // below shows that the selection does not limit the export.
    grid->selectionModel()->select(grid->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString path = QDir(db_->folder()).filePath("page");
    prompts_->fileAnswers.push_back(path);
    child<QAction>(w_, "acToHTML")->trigger();
    QCOMPARE(prompts_->texts(), QStringList{GetMiscText("M003", "M003")});

    const QByteArray bytes = readFile(path + ".html");
    QVERIFY(bytes.contains("<meta charset=\"utf-8\">"));
    // The surname <b> must stand in the page as escaped text, and the writer itself uses no such
    // tag. The parser then turns it back, so the comparison further down expects the original.
    QVERIFY(!bytes.contains("<b>"));
    const QJsonArray rows = readBack("html", path + ".html")["rows"].toArray();
    QCOMPARE(rows.size(), 4);
    QStringList titles;
    for (const QJsonValue& t : rows[0].toArray())
        titles << t.toString();
    QCOMPARE(titles, visibleTitles(grid));
    QCOMPARE(rows[1].toArray()[0].toString(), QString("Кузнецов"));
    QCOMPARE(rows[2].toArray()[0].toString(), QString("<b>"));
    const int notes = titles.indexOf(dm_->TabMain.fieldByName("NOTES")->displayLabel());
    QCOMPARE(rows[2].toArray()[notes].toString(), QString("a \"quote\" & <i>"));
    QCOMPARE(rows[3].toArray()[0].toString(), QString("Ёлкин"));
}

void TestExport::cancelOrFailureKeepsTheEarlierFile()
{
    const QString path = QDir(db_->folder()).filePath("keep.xls");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    // Cancelled after the first row.
    for (GridExport::Format format :
         {GridExport::Format::Xls, GridExport::Format::Xlsx, GridExport::Format::Html})
        QVERIFY(!GridExport::writeFile(child<TDBGridEh>(w_, "DBGridEh1"), path, format,
                                       [](int) { return false; }));
    // Checked once after the three formats: had one of them written to the path, the old contents
    // would be gone.
    QCOMPARE(readFile(path), QByteArray("earlier"));
    // A folder that does not exist: an error, and nothing left behind.
    QVERIFY_THROWS_EXCEPTION(OutputError, GridExport::writeFile(child<TDBGridEh>(w_, "DBGridEh1"),
                                                                db_->folder() + "/none/x.xls",
                                                                GridExport::Format::Xls));
    // The pattern takes in longer names as well, so a partly written file left beside keep.xls
    // under a name starting the same way would be found.
    QCOMPARE(QDir(db_->folder()).entryList({"keep*"}, QDir::Files), QStringList{"keep.xls"});
}

void TestExport::longWorkShowsProgressAndCancels()
{
    // The label is only the placeholder, so the dialog's text is the bare count and can be
    // compared below.
    LongWork work(w_, "%1");
    // Up to this count no dialog may appear, however long the steps take; short work is not to
    // flash a window.
    for (int n = 1; n <= LongWork::kShowAfter; ++n)
        QVERIFY(work.step(n));
    QVERIFY(!w_->findChild<QProgressDialog*>("LongWorkProgress"));
    int n = LongWork::kShowAfter + 1;
    // Further steps until the dialog comes up, which need not be at the first one after the limit.
    // n is raised after each call, so the count last reported is n - 1.
    while (!w_->findChild<QProgressDialog*>("LongWorkProgress"))
        QVERIFY(work.step(n++));
    auto* dialog = w_->findChild<QProgressDialog*>("LongWorkProgress");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->labelText(), QString::number(n - 1));
    dialog->cancel();
    // A cancel need not be noticed at the very next step, but must be within 256; the first step
    // to return false ends the test as passed.
    for (int k = 0; k < 256; ++k)
        if (!work.step(n++))
            return;
    QFAIL("a cancel was not noticed");
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
