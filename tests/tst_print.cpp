// The printed list of the active grid: rendered to PDF and read back with
// pdftotext. And the strip a grid shows while it waits for its rows.

#include "Fixture.h"
#include "Widgets.h"
#include "dataaccess/Reader.h"
#include "main/Main.h"
#include "output/GridPrinter.h"
#include "ui/BusyPanel.h"
#include "ui/DBGrid.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The text of a PDF in the order it was printed, pages separated by form feeds.
QString pdfText(const QString& pdf)
{
    // The "-" argument sends the text to standard output, so it is read straight from the process
    // and no text file is left behind.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // False when the program could not be started as well as when it ran past 60 seconds; both
    // give an empty text, which the callers' checks then report as a failed print.
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word as pdftotext cuts it: blanks separate words and are in none of them, so a title or
// value with a blank becomes several entries.
struct Word
{
    // y grows downwards, so of two words the one lower on the page has the larger top().
    QRectF box; // points from the page's top left corner
    QString text;
};

struct Page
{
    QSizeF size; // points
    // In the order of pdftotext's output; pdfPages() fills it and nothing changes it afterwards,
    // which keeps the pointers from find() valid as long as the page lives.
    std::vector<Word> words;

    // Compares the whole word, case included, and returns the first match; a text printed more
    // than once on the page gives the earliest entry only. Null when the page lacks it, so callers
    // check before they use the box.
    const Word* find(const QString& text) const
    {
        for (const Word& w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
};

// The pages of a PDF with their words' boxes, through pdftotext -bbox.
std::vector<Page> pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Page> pages;
    // One pattern with two alternatives: a page tag fills groups 1 and 2, a word tag fills groups
    // 3 to 7. For <page width="595" height="842"> group 1 is "595"; for a word it stays empty, and
    // the loop tells the two apart by that.
    static const QRegularExpression re(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        // A word needs a page to belong to: back() on an empty vector is undefined.
        if (pages.empty())
            continue;
        const QPointF tl(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF br(m.captured(5).toDouble(), m.captured(6).toDouble());
        // The output lists each page tag before its words, so the page added last is the one this
        // word is on.
        pages.back().words.push_back({QRectF(tl, br), m.captured(7)});
    }
    return pages;
}

// A note of `count` words нота01, нота02 ..., 7 characters each with its blank.
QString longNote(int count = 43)
{
    // The default of 43 words makes 43 * 7 - 1 = 300 characters, the last word having no blank
    // after it; a count of 30 makes 209. Two digits keep the words equally long and stop one from
    // being the beginning of another.
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QString("нота%1").arg(i, 2, 10, QChar('0'));
    return words.join(' ');
}

// A condition that takes the server practically forever.
const QString kEndless =
    QStringLiteral("(SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D, "
                   "RDB$FIELDS E) < 0");

// Goes by position on the screen and translates each position to the model's column, so columns
// moved by the user come out as seen; hidden ones are left out.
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

// Qt Test calls init() before and cleanup() after each test function, and for each data row again,
// so every case gets a new window over freshly inserted contacts. QObject stays the first base, as
// moc requires; db_, dm_ and prompts_ come from Fixture.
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
    void longValuesWrapWithinThePage();
    void previewOffersFitToPageWidth();
    void busyStripClearOfTheScrollBar();

private:
    // Prints the active page through the preview; returns the PDF's text.
    QString printActivePage(const QDateTime& at);

    // Made in init() and deleted in cleanup(); null between tests.
    TFormMain* w_ = nullptr;
    // Numbers the PDF files. It is not reset between tests, so two prints within one test go to
    // list1.pdf and list2.pdf, or later numbers, and never to the same name.
    int printed_ = 0;
};

// Two contacts are enough to tell the pages apart: both surnames must be printed on each page
// tested, while only the first contact has a note.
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
    // The window was built on *dm_, so it is deleted before tearDown(), not after it.
    delete w_;
    w_ = nullptr;
    FormMain = nullptr;
    tearDown();
}

// Triggers the program's own print action with the clock set to `at`, catches the preview in the
// onExec hook, and turns its printer to a PDF file. The result is empty when no preview came up,
// and also when the hook refused the margins, because then no PDF was written.
QString TestPrint::printActivePage(const QDateTime& at)
{
    installClock(at);
    const QString pdf = QDir(db_->folder()).filePath(QString("list%1.pdf").arg(++printed_));
    bool previewed = false;
    // The hook captures local variables by reference, so it has to be taken out again before this
    // method returns.
    prompts_->onExec = [&](QObject* window) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(window);
        if (!preview)
            return 0;
        previewed = true;
        QPrinter* printer = preview->printer();
        // The page the user sees: 2 mm margins all round.
        const QMarginsF m = printer->pageLayout().margins(QPageLayout::Millimeter);
        // The margins are compared with a tolerance because they pass through unit conversions.
        // Leaving here skips the painting, and the caller sees an empty text.
        if (qAbs(m.left() - 2) > 0.01 || qAbs(m.top() - 2) > 0.01)
            return 0;
        // Format and file name must be set before the painting begins; a printer does not take
        // them over while it is active.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        // The preview dialog emits this signal when it wants its pages. Emitting it here makes the
        // program paint them into the PDF with its real painting code.
        emit preview->paintRequested(printer);
        return 0;
    };
    // The preview is expected to run inside trigger(): `previewed` is read right after it, with no
    // waiting.
    child<QAction>(w_, "acPrint")->trigger();
    prompts_->onExec = nullptr;
    return previewed ? pdfText(pdf) : QString();
}

// The column holds the tab's index. The grids count from one, so index 0 is DBGridEh1, 4 is
// DBGridEh5 and 5 is DBGridEh6.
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
    // A title may wrap within its column: compared without blanks.
    static const QRegularExpression blanks("\\s+");
    const QString flat = QString(text).remove(blanks);
    for (const QString& title : visibleTitles(grid))
        QVERIFY2(flat.contains(QString(title).remove(blanks)), qPrintable(title));
    QVERIFY(text.contains("Кузнецов"));
    QVERIFY(text.contains("Ёлкин"));
    // Notes are a column of "Разное" only.
    QCOMPARE(text.contains("заметка"), grid == child<TDBGridEh>(w_, "DBGridEh5"));
}

// Prints twice in one window, with two times on the same day, so a line kept from the first print
// would be noticed.
void TestPrint::secondPrintShowsItsOwnTime()
{
    const QDateTime first(QDate(2026, 3, 4), QTime(9, 5));
    const QDateTime second(QDate(2026, 3, 4), QTime(17, 45));
    QVERIFY(printActivePage(first).contains(GridPrinter::dateTimeLine(first)));
    const QString text = printActivePage(second);
    // pdftotext ends each page with a form feed, so their number is the number of pages: the line
    // must occur as often as there are pages.
    QCOMPARE(text.count(GridPrinter::dateTimeLine(second)), text.count(QChar('\f')));
    QVERIFY(!text.contains(GridPrinter::dateTimeLine(first)));
    // The other checks use dateTimeLine() on both sides; this one fixes the format itself, 24
    // hours with the minutes last.
    QVERIFY(GridPrinter::dateTimeLine(second).endsWith("17:45"));
}

void TestPrint::everyRowOverAsManyPagesAsItTakes()
{
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    // The recursion starts at 1 and adds one while i is below 250, so it gives the rows 1 to 250
    // without any table of test data.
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
    // The form feed after the last page would leave an empty part at the end; it is skipped so
    // that the checks see real pages only.
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    QVERIFY(pages.size() > 2);
    for (const QString& p : pages) {
        QVERIFY(p.contains("TXT"));
        QCOMPARE(p.count("подвал"), 1);
    }
    // Each row must be there exactly once, so none is lost or repeated where a page ends. The
    // look-ahead keeps "Ряд1" from also matching in "Ряд10" or "Ряд100".
    for (int i = 1; i <= 250; ++i)
        QCOMPARE(text.count(QRegularExpression(QString("Ряд%1(?!\\d)").arg(i))), 1);
    // A cancel stops the layout.
    QVERIFY(!list.print(&printer, [](int n) { return n < 10; }));
}

// Row 1 has the note of 300 characters, row 2 a note with a line break, and the other rows a short
// one. All word positions come from the PDF, not from the printer class.
void TestPrint::longValuesWrapWithinThePage()
{
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    // ascii_char(10) is the line feed. The cast gives the column one type wide enough for the 300
    // characters of the long note.
    q.sql = "with recursive n (i) as (select 1 from rdb$database union all "
            "select i + 1 from n where i < 300) select i as num, 'Ряд' || i as txt, "
            "cast(case i when 1 then '" +
            longNote() +
            "' when 2 then 'первая' || ascii_char(10) || 'вторая' "
            "else 'заметка' || i end as varchar(400)) as note from n";
    q.open();
    TDBGridEh grid("GridNotes", &q, {GridColumn("NUM"), GridColumn("TXT"), GridColumn("NOTE")});
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QDir(db_->folder()).filePath("notes.pdf");
    printer.setOutputFileName(pdf);
    GridPrinter list(&grid);
    QVERIFY(list.print(&printer));
    QVERIFY(list.fitted()); // the note alone is wider than the page

    const std::vector<Page> pages = pdfPages(pdf);
    // One band across: a handful of pages, each with every title.
    QVERIFY(pages.size() >= 2 && pages.size() <= 10);
    // 2 mm are 2 * 72 / 25.4, about 5.67 points. One point of slack allows for rounding, so a word
    // may begin 4.67 points from the paper's edge.
    const double margin = 2 * 72 / 25.4, slack = 1;
    for (const Page& page : pages) {
        for (const char* title : {"NUM", "TXT", "NOTE"})
            QVERIFY2(page.find(title), title);
        const QRectF paper =
            QRectF(QPointF(), page.size)
                .adjusted(margin - slack, margin - slack, slack - margin, slack - margin);
        for (const Word& w : page.words)
            QVERIFY2(paper.contains(w.box), qPrintable(w.text));
    }
    // The long note wraps over several lines of its row.
    const Page& first = pages.front();
    // Tops are rounded to whole points so that words on one line count once.
    QSet<int> lines;
    // Every one of the 43 words has to be found, so a note cut off at the column's edge fails
    // here, before the lines are counted.
    for (int i = 1; i <= 43; ++i) {
        const Word* w = first.find(QString("нота%1").arg(i, 2, 10, QChar('0')));
        QVERIFY2(w, qPrintable(QString::number(i)));
        lines << qRound(w->box.top());
    }
    QVERIFY(lines.size() > 1);
    // A line break starts a new line, and the row grows to hold it.
    const Word* upper = first.find("первая");
    const Word* lower = first.find("вторая");
    const Word* next = first.find("Ряд3");
    QVERIFY(upper && lower && next);
    QVERIFY(lower->box.top() >= upper->box.bottom() - slack);
    // Row 3 must begin below the second line of row 2; with a height of one line the two would
    // overlap.
    QVERIFY(lower->box.bottom() <= next->box.top());
}

void TestPrint::previewOffersFitToPageWidth()
{
    // The note of 209 characters goes to contact 1 only. It is written past TabMain, which is
    // already open, so the table is closed and opened to read it.
    db_->exec({"update MAIN set NOTES = '" + longNote(30) + "' where NUM_MAIN = 1"});
    dm_->TabMain.close();
    dm_->TabMain.open();
    child<QTabWidget>(w_, "PageControl1")->setCurrentIndex(4);
    const QString pdf = QDir(db_->folder()).filePath("fit.pdf");
    QList<bool> checked;
    prompts_->onExec = [&](QObject* window) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(window);
        auto* fit = preview ? preview->findChild<QAction*>("FitPageWidth") : nullptr;
        auto* bar = preview ? preview->findChild<QToolBar*>() : nullptr;
        // A missing action or tool bar leaves `checked` shorter than expected, and the comparison
        // at the end fails.
        if (!fit || !bar || !bar->actions().contains(fit))
            return 0;
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(pdf);
        emit preview->paintRequested(preview->printer());
        // Read after the painting, when the list has been laid out for this preview.
        checked << fit->isChecked();
        // Only the first preview switches the action off. The second must open with it off
        // already, which gives true, then false.
        if (checked.size() == 1)
            fit->trigger(); // the user wants the columns as wide as they are
        return 0;
    };
    // Fitted the first time, as the note is wider than the page; then as the
    // user chose.
    child<QAction>(w_, "acPrint")->trigger();
    child<QAction>(w_, "acPrint")->trigger();
    prompts_->onExec = nullptr;
    QCOMPARE(checked, (QList<bool>{true, false}));
}

void TestPrint::busyStripClearOfTheScrollBar()
{
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    q.sql = "select NUM_MAIN, FAM, FIRST_NAME, JOB_ORG, NOTES from MAIN";
    q.open();
    TDBGridEh grid("GridBusy", &q,
                   {GridColumn("NUM_MAIN"), GridColumn("FAM"), GridColumn("FIRST_NAME"),
                    GridColumn("JOB_ORG"), GridColumn("NOTES")});
    // Too narrow for five columns, so that the horizontal scroll bar appears, which the strip has
    // to leave free.
    grid.resize(260, 160);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QScrollBar* scroll = grid.horizontalScrollBar();
    QTRY_VERIFY(scroll->isVisible());
    // The texts are set for the class, not for this grid; the last line of the test puts the
    // Russian ones back.
    TBusyPanel::setTexts("Reading", "Stop reading", "rows read: %1");
    QToolButton* cancel = grid.busyPanel()->cancelButton();
    dac::Reader* reader = dac::Reader::of(q);
    dac::Reader::Request endless;
    // The condition counts the product of five copies of a system table. While the server is
    // counting, the strip stays up long enough to be measured.
    endless.sql = q.sql + " where " + kEndless;

    // Cancelled through the accessibility interface, then with Escape.
    for (const bool accessible : {true, false}) {
        reader->start(endless);
        QVERIFY(reader->busy());
        QTRY_VERIFY(cancel->isVisible());
        // Button and scroll bar have different parents, so both are mapped to the grid's
        // coordinates before they are compared.
        const QRect button(cancel->mapTo(&grid, QPoint()), cancel->size());
        const QRect bar(scroll->mapTo(&grid, QPoint()), scroll->size());
        QVERIFY(grid.viewport()->geometry().contains(button));
        QVERIFY(!button.intersects(bar));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(cancel);
        QVERIFY(iface && iface->actionInterface());
        QCOMPARE(iface->text(QAccessible::Name), QString("Stop reading"));
        if (accessible)
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        else
            QTest::keyClick(&grid, Qt::Key_Escape);
        // Checked without waiting: either way of cancelling must have ended the reading by the
        // time the call returns. The second round relies on it to start the same request again.
        QVERIFY(!reader->busy());
        QVERIFY(!cancel->isVisible());
    }
    // Both cancelled requests leave the two contacts the query had before.
    QCOMPARE(q.recordCount(), 2);
    TBusyPanel::setTexts("Чтение из базы данных…", "Прервать", "прочитано строк: %1");
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
