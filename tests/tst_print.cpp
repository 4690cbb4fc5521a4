// The printed list of the active grid: rendered to PDF and read back with
// pdftotext.

#include "Fixture.h"
#include "Widgets.h"
#include "main/Main.h"
#include "output/GridPrinter.h"
#include "ui/DBGrid.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

namespace {

// The text of a PDF, pages separated by form feeds.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList visibleTitles(TDBGridEh* grid)
{
    QStringList out;
    for (int v = 0; v < grid->columnCount(); ++v) {
        const int logical = grid->horizontalHeader()->logicalIndex(v);
        if (grid->columnVisible(logical))
            out << grid->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

} // namespace

class TestPrint : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void previewOfTheActivePage_data();
    void previewOfTheActivePage();
    void secondPrintShowsItsOwnTime();
    void everyRowOverAsManyPagesAsItTakes();

private:
    // Prints the active page through the preview; returns the PDF's text.
    QString printActivePage(const QDateTime& at);

    TFormMain* w_ = nullptr;
    int printed_ = 0;
};

void TestPrint::init()
{
    setUpProgram(
        {"insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, JOB_ORG, GR_NUM, NOTES) values "
         "(1, 'Кузнецов', 'Пётр', 'Альфа', 2, 'заметка')",
         "insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM) values (2, 'Ёлкин', 'Бета', 3)"});
    w_ = new TFormMain(*dm_);
    FormMain = w_;
}

void TestPrint::cleanup()
{
    delete w_;
    w_ = nullptr;
    FormMain = nullptr;
    tearDown();
}

QString TestPrint::printActivePage(const QDateTime& at)
{
    installClock(at);
    const QString pdf = QDir(db_->folder()).filePath(QString("list%1.pdf").arg(++printed_));
    bool previewed = false;
    prompts_->onExec = [&](QObject* window) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(window);
        if (!preview)
            return 0;
        previewed = true;
        QPrinter* printer = preview->printer();
        // The page the user sees: 2 mm margins all round.
        const QMarginsF m = printer->pageLayout().margins(QPageLayout::Millimeter);
        if (qAbs(m.left() - 2) > 0.01 || qAbs(m.top() - 2) > 0.01)
            return 0;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        emit preview->paintRequested(printer);
        return 0;
    };
    child<QAction>(w_, "acPrint")->trigger();
    prompts_->onExec = nullptr;
    return previewed ? pdfText(pdf) : QString();
}

void TestPrint::previewOfTheActivePage_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Основные") << 0;
    QTest::newRow("Разное") << 4;
    QTest::newRow("Всё") << 5;
}

void TestPrint::previewOfTheActivePage()
{
    QFETCH(int, page);
    child<QTabWidget>(w_, "PageControl1")->setCurrentIndex(page);
    TDBGridEh* grid = child<TDBGridEh>(w_, QStringLiteral("DBGridEh%1").arg(page + 1));
    const QString text = printActivePage(QDateTime(QDate(2026, 3, 4), QTime(9, 5)));
    QVERIFY(!text.isEmpty());
    const QString flat = text.simplified();
    for (const QString& title : visibleTitles(grid))
        QVERIFY2(flat.contains(title.simplified()), qPrintable(title));
    QVERIFY(text.contains("Кузнецов"));
    QVERIFY(text.contains("Ёлкин"));
    // Notes are a column of "Разное" only.
    QCOMPARE(text.contains("заметка"), grid == child<TDBGridEh>(w_, "DBGridEh5"));
}

void TestPrint::secondPrintShowsItsOwnTime()
{
    const QDateTime first(QDate(2026, 3, 4), QTime(9, 5));
    const QDateTime second(QDate(2026, 3, 4), QTime(17, 45));
    QVERIFY(printActivePage(first).contains(GridPrinter::dateTimeLine(first)));
    const QString text = printActivePage(second);
    QCOMPARE(text.count(GridPrinter::dateTimeLine(second)), text.count(QChar('\f')));
    QVERIFY(!text.contains(GridPrinter::dateTimeLine(first)));
    QVERIFY(GridPrinter::dateTimeLine(second).endsWith("17:45"));
}

void TestPrint::everyRowOverAsManyPagesAsItTakes()
{
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    q.sql = "with recursive n (i) as (select 1 from rdb$database union all "
            "select i + 1 from n where i < 250) select i as num, 'Ряд' || i as txt from n";
    q.open();
    TDBGridEh grid("GridLong", &q, {GridColumn("NUM"), GridColumn("TXT")});
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QDir(db_->folder()).filePath("long.pdf");
    printer.setOutputFileName(pdf);
    GridPrinter list(&grid);
    list.setFooterText("подвал");
    QVERIFY(list.print(&printer));
    const QString text = pdfText(pdf);
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    QVERIFY(pages.size() > 2);
    for (const QString& p : pages) {
        QVERIFY(p.contains("TXT"));
        QCOMPARE(p.count("подвал"), 1);
    }
    for (int i = 1; i <= 250; ++i)
        QCOMPARE(text.count(QRegularExpression(QString("Ряд%1(?!\\d)").arg(i))), 1);
    // A cancel stops the layout.
    QVERIFY(!list.print(&printer, [](int n) { return n < 10; }));
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
