// Address labels: the marks in the database, the layout by the stored
// language, and where each text box stands on the printed sheet.

#include "Fixture.h"
#include "Widgets.h"
#include "main/Main.h"
#include "output/LabelLayout.h"
#include "platform/IniFile.h"
#include "ui/DBGrid.h"

#include <QAction>
#include <QDir>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

namespace {

// Checks label printing from the marks on contacts to the place of the words on paper. init()
// fills a database and opens the main window; printLabels() triggers the menu action and catches
// the preview, optionally letting it write a PDF. The tests then read the marks through another
// copy of the program, or read the PDF back with pdftotext and compare word boxes with
// LabelLayout. A separate recording paint device takes one label directly from the layout, so its
// frame and line breaks can be checked at several resolutions without a printer.
constexpr int kContacts = 26;
// The layout is in millimetres and the PDF in points: 10 mm is about 28.3 points.
constexpr double kPt = 72.0 / 25.4; // points per millimetre

struct Word
{
    // Counted from 0, to match the label index divided by the labels per page.
    int page;
    QRectF box; // points from the page's top left corner
    QString text;
};

// The words of a PDF with their boxes, through pdftotext -bbox.
std::vector<Word> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // If the tool is missing or fails, the output is empty and so is the list; the test then stops
    // at the first word it cannot find.
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Word> words;
    // The first page tag raises this to 0 before any of that page's words are read.
    int page = -1;
    // One pattern matches either a page tag, which fills group 1, or a word, which fills groups 2
    // to 6 with its corners and text. Matches come in document order, so a word belongs to the
    // page tag last seen.
    static const QRegularExpression re(
        R"re((<page )|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            continue;
        }
        const QPointF tl(m.captured(2).toDouble(), m.captured(3).toDouble());
        const QPointF br(m.captured(4).toDouble(), m.captured(5).toDouble());
        words.push_back({page, QRectF(tl, br), m.captured(6)});
    }
    return words;
}

// Takes the first exact match, so the texts looked for must be unique in the PDF. The pointer
// leads into the caller's vector and holds only while that vector is unchanged; null means the
// word was not printed.
const Word* find(const std::vector<Word>& words, const QString& text)
{
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// A page of a given resolution that keeps what is drawn on it: the pens of
// the rectangles, and each piece of text with its box (device pixels).
class Recorder : public QPaintDevice
{
public:
    struct Text
    {
        QRectF box;
        QString text;
    };

    explicit Recorder(int dpi) : dpi_(dpi) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

    std::vector<QPen> rectPens() const { return engine_.rectPens; }
    std::vector<Text> texts() const { return engine_.texts; }

protected:
    // Describes a page of 300 by 300 mm. At 300 dpi that is int(300 * 300 / 25.4) = 3543 pixels a
    // side, at 1200 dpi 14173. The pixel size, the millimetre size and the resolution must agree,
    // or millimetres would turn into pixels differently depending on which of them is asked.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return int(300 * dpi_ / 25.4);
        case PdmHeight:
            return int(300 * dpi_ / 25.4);
        case PdmWidthMM:
        case PdmHeightMM:
            return 300;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio as a scaled integer, and the scale itself stands for 1.0: one
            // unit is one device pixel.
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    struct Engine : QPaintEngine
    {
        // Claiming every feature makes QPainter hand over its drawing calls as they are instead of
        // emulating some of them by other means.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState& s) override
        {
            // The painter sends only what has changed, so the pen is kept here for the rectangles
            // that follow.
            if (s.state() & QPaintEngine::DirtyPen)
                pen = s.pen();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // One pen is stored for each call, however many rectangles it carries. Both overloads
        // record, since the painter may use integer or floating-point rectangles.
        void drawRects(const QRectF*, int) override { rectPens.push_back(pen); }
        void drawRects(const QRect*, int) override { rectPens.push_back(pen); }
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            // The point given is on the baseline, so the box starts one ascent above it: baseline
            // 100, ascent 20 and descent 5 give a box from 80 to 105. The painter's transform is
            // not applied, so these are device pixels only while the label is painted without one.
            texts.push_back(
                {QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()),
                 item.text()});
        }

        QPen pen;
        std::vector<QPen> rectPens;
        std::vector<Text> texts;
    };
    int dpi_;
    // Mutable because paintEngine() is const yet has to return a pointer through which the painter
    // changes the engine.
    mutable Engine engine_;
};

} // namespace

class TestLabels : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void threeSelectedThenOneCurrent();
    void emptyGridMarksNothing();
    void labelWithoutAddressHoldsTheBlanks();
    void layoutByStoredLanguage_data();
    void layoutByStoredLanguage();
    void boxesStandWhereTheLayoutPutsThem_data();
    void boxesStandWhereTheLayoutPutsThem();
    void frameAndWholeLinesAtAnyResolution_data();
    void frameAndWholeLinesAtAnyResolution();

private:
    QList<int> markedInDatabase() const;
    int journalRows() const;
    // Runs "Печать наклеек"; returns the preview's name, the PDF written
    // from it in `pdf`.
    QString printLabels(const QString& pdf = QString());

    // Owned by the test: created in init(), deleted in cleanup(), with the global FormMain
    // pointing to the same window in between.
    TFormMain* w_ = nullptr;
};

void TestLabels::init()
{
    QStringList inserts;
    for (int i = 1; i <= kContacts; ++i) {
        // Two digits, so contact 1 gets "Фам01". Every value is then a single word that belongs to
        // one contact, which lets find() identify a label by its text.
        const QString n = QString("%1").arg(i, 2, 10, QChar('0'));
        inserts << QString("insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, MID_NAME, JOB_POST, "
                           "JOB_ORG, JOB_ZIP2, JOB_CITY2, JOB_ADDRESS2, GR_NUM, MARKED) values "
                           "(%1, 'Фам%2', 'Имя%2', 'Отч%2', 'Пост%2', 'Орг%2', 'И%2', 'Гор%2', "
                           "'Ул%2', 2, %3)")
                       .arg(i)
                       .arg(n)
                       .arg(i == kContacts ? 1 : 0);
    }
    // A contact without a second work address.
    inserts << "insert into MAIN (NUM_MAIN, FAM, GR_NUM) values (99, 'Безадреса', 3)";
    setUpProgram(inserts);
    w_ = new TFormMain(*dm_);
    FormMain = w_;
    // The tests address contacts by row number, so all rows are loaded beforehand.
    dm_->TabMain.fetchAll();
}

void TestLabels::cleanup()
{
    // The window holds a reference to the data module and must go before tearDown().
    delete w_;
    w_ = nullptr;
    FormMain = nullptr;
    tearDown();
}

QList<int> TestLabels::markedInDatabase() const
{
    // Read by another copy of the program: what was committed.
    std::unique_ptr<TDM> other = db_->openCopy();
    // Declared after the copy it reads through, so it is destroyed before it.
    dac::Query q;
    q.setTransaction(&other->IBTrMain);
    q.sql = "select NUM_MAIN from MAIN where MARKED = 1 order by NUM_MAIN";
    q.open();
    q.fetchAll();
    QList<int> out;
    for (int i = 0; i < q.recordCount(); ++i)
        out << q.valueAt(i, 0).toInt();
    return out;
}

int TestLabels::journalRows() const
{
    std::unique_ptr<TDM> other = db_->openCopy();
    dac::Query q;
    q.setTransaction(&other->IBTrMain);
    q.sql = "select count(*) from JORNAL where TABLE_NAME = 'MAIN'";
    q.open();
    return q.valueAt(0, 0).toInt();
}

QString TestLabels::printLabels(const QString& pdf)
{
    QString shown;
    // Runs in place of showing a window. For a preview it notes the name and returns 0 as the
    // result of the dialog; other windows also get 0 and leave the name empty.
    prompts_->onExec = [&](QObject* window) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(window);
        if (!preview)
            return 0;
        shown = preview->objectName();
        if (!pdf.isEmpty()) {
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(pdf);
            // The preview is not really shown, so the signal is sent by hand. The program's own
            // painting code answers it and draws on the printer, which has just been switched to
            // PDF output.
            emit preview->paintRequested(preview->printer());
        }
        return 0;
    };
    child<QAction>(w_, "N26")->trigger();
    // The handler refers to local variables of this method and must not outlive the call.
    prompts_->onExec = nullptr;
    return shown;
}

void TestLabels::threeSelectedThenOneCurrent()
{
    child<QTabWidget>(w_, "PageControl1")->setCurrentIndex(1);
    TDBGridEh* grid = child<TDBGridEh>(w_, "DBGridEh2");
    dac::Table& t = dm_->TabMain;
    grid->selectRow(2);
    for (int row : {4, 7})
        grid->selectionModel()->select(grid->model()->index(row, 1),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 9 becomes current without joining the selection. With rows 2, 4 and 7 selected it must
    // stay unmarked, and it must still be the current contact after printing.
    grid->selectionModel()->setCurrentIndex(grid->model()->index(9, 1),
                                            QItemSelectionModel::NoUpdate);
    t.setRecNo(9);
    const QVariant current = t.fieldByName("NUM_MAIN")->value();
    const int journal = journalRows();
    const auto keyAt = [&t](int row) {
        return t.valueAt(row, t.fieldByName("NUM_MAIN")->index()).toInt();
    };
    QList<int> expected{keyAt(2), keyAt(4), keyAt(7)};
    // markedInDatabase() returns keys in ascending order, while these follow the order of the
    // grid.
    std::sort(expected.begin(), expected.end());

    QCOMPARE(printLabels(), QString("QRLabelForm"));
    QCOMPARE(markedInDatabase(), expected);
    QCOMPARE(journalRows(), journal + 3); // a journal row for each save
    QCOMPARE(t.fieldByName("NUM_MAIN")->value(), current);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 3);
    QVERIFY(!dm_->IBQueryLables.active());

    // The same labels again: the program's own reset of the marks is no
    // other user's change, so nothing is asked and no label is lost.
    QCOMPARE(printLabels(), QString("QRLabelForm"));
    QCOMPARE(markedInDatabase(), expected);
    QVERIFY(prompts_->messages.empty());

    // No selection: the current contact alone; the grid shows the old marks gone.
    grid->clearSelection();
    t.setRecNo(12);
    printLabels();
    QCOMPARE(markedInDatabase(), QList<int>{keyAt(12)});
    const int marked = t.fieldByName("MARKED")->index();
    // Read from the rows the window already holds, not from the database: the old mark on row 2
    // and the new one on row 12 must both show without reopening the table.
    QCOMPARE(t.valueAt(2, marked).toInt(), 0);
    QCOMPARE(t.valueAt(12, marked).toInt(), 1);
    QVERIFY(prompts_->messages.empty());
}

void TestLabels::emptyGridMarksNothing()
{
    // No key is negative, so the grid is empty. Contact 1 is then marked and committed, beside the
    // last contact marked in init(), so there are two marks to clear.
    dm_->TabMain.applyFilter("NUM_MAIN < 0");
    TestDb::execIn(*dm_, "update MAIN set MARKED = 1 where NUM_MAIN = 1");
    dm_->IBTrMain.commitRetaining();
    QCOMPARE(printLabels(), QString("QRLabelForm")); // the preview opens, with no labels
    // The clearing is saved at once: no copy sees a mark.
    QCOMPARE(markedInDatabase(), QList<int>{});
}

void TestLabels::labelWithoutAddressHoldsTheBlanks()
{
    dm_->TabMain.applyFilter("NUM_MAIN = 99");
    printLabels();
    dac::Query& q = dm_->IBQueryLables;
    q.open();
    QCOMPARE(q.recordCount(), 1);
    // In SQL, joining a null makes the whole result null. The two blanks show that the missing
    // parts count as empty text and only the separators remain; the name below likewise keeps its
    // two blanks after the surname.
    QCOMPARE(q.fieldByName("ADDR")->value().toString(), QString("  "));
    QCOMPARE(q.fieldByName("NAM")->value().toString(), QString("Безадреса  "));
    q.close();
}

void TestLabels::layoutByStoredLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("report");
    // The null string means that no setting is written at all, the state before a language has
    // been chosen. It gets the same form as "CU", which is accepted in any letter case.
    QTest::newRow("none") << QString() << "QRLabelForm";
    QTest::newRow("CU") << "CU"
                        << "QRLabelForm";
    QTest::newRow("cu") << "cu"
                        << "QRLabelForm";
    QTest::newRow("Cu") << "Cu"
                        << "QRLabelForm";
    QTest::newRow("EN") << "EN"
                        << "QRLabelForm2";
    QTest::newRow("GR") << "GR"
                        << "QRLabelForm2";
}

void TestLabels::layoutByStoredLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, report);
    if (!stored.isNull())
        QVERIFY(
            IniFile(db_->folder() + "/Phones.ini").writeString("Language", "Autoloadlng", stored));
    QCOMPARE(printLabels(), report);
}

void TestLabels::boxesStandWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("fields"); // the first word of each box, by its column
    QTest::newRow("Russian: 24 labels a page") << "CU" << QStringList{"ADDR", "DOLGN", "NAM"};
    QTest::newRow("other: 12 labels a page")
        << "EN" << QStringList{"NAM", "JOB_ORG", "JOB_ST", "CIT"};
}

void TestLabels::boxesStandWhereTheLayoutPutsThem()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, fields);
    QVERIFY(IniFile(db_->folder() + "/Phones.ini").writeString("Language", "Autoloadlng", stored));
    const LabelLayout layout = stored == "CU" ? LabelLayout::russian() : LabelLayout::other();
    // Every contact of group 2 selected: 26 labels.
    TDBGridEh* grid = child<TDBGridEh>(w_, "DBGridEh1");
    dac::Table& t = dm_->TabMain;
    // Group 2 leaves out contact 99, whose empty address fields would give no word to look for.
    t.applyFilter("GR_NUM = 2");
    t.fetchAll();
    grid->selectAll();
    const QString pdf = QDir(db_->folder()).filePath("labels.pdf");
    printLabels(pdf);

    // The labels in the order the query gives them.
    dac::Query& q = stored == "CU" ? dm_->IBQueryLables : dm_->IBQueryLables2;
    // Running the label query again gives the order in which the labels were printed, so row i is
    // label i of the PDF.
    q.open();
    q.fetchAll();
    QCOMPARE(q.recordCount(), kContacts);
    const std::vector<Word> words = pdfWords(pdf);
    for (int i = 0; i < q.recordCount(); ++i) {
        // Labels fill a page cell by cell. Label 25 falls in cell 1 either way: on page 1 with 24
        // labels a page, on page 2 with 12, pages being counted from 0.
        const QRectF cell = layout.labelRect(i % layout.perPage());
        for (const LabelLayout::Box& b : layout.boxes) {
            if (!fields.contains(b.field))
                continue;
            const QString first =
                q.valueAt(i, q.fieldByName(b.field)->index()).toString().split(' ').first();
            const Word* w = find(words, first);
            QVERIFY2(w, qPrintable(first));
            QCOMPARE(w->page, i / layout.perPage());
            // Box positions are relative to their label, so the cell's corner is added before the
            // change to points.
            const QRectF box = b.rect.translated(cell.topLeft());
            // The word starts at the box's left edge and stands inside it.
            QVERIFY2(qAbs(w->box.left() - box.left() * kPt) < 1.5 * kPt, qPrintable(first));
            QVERIFY2(w->box.top() >= box.top() * kPt - 0.5 * kPt, qPrintable(first));
            QVERIFY2(w->box.bottom() <= box.bottom() * kPt + 0.5 * kPt, qPrintable(first));
        }
    }
    // 24 or 12 on the first page, the rest on the second.
    int firstPage = 0;
    // Each label holds one word with this prefix, so counting the words counts the labels. The
    // Russian name box begins with the surname, the other one with the first name.
    for (const Word& w : words)
        firstPage += w.page == 0 && w.text.startsWith(stored == "CU" ? "Фам" : "Имя");
    QCOMPARE(firstPage, layout.perPage());
    QCOMPARE(layout.perPage(), stored == "CU" ? 24 : 12);
    q.close();
}

void TestLabels::frameAndWholeLinesAtAnyResolution_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("russian");
    QTest::newRow("300 dpi, Russian") << 300 << true;
    QTest::newRow("1200 dpi, Russian") << 1200 << true;
    QTest::newRow("1200 dpi, other") << 1200 << false;
}

void TestLabels::frameAndWholeLinesAtAnyResolution()
{
    QFETCH(int, dpi);
    QFETCH(bool, russian);
    const LabelLayout layout = russian ? LabelLayout::russian() : LabelLayout::other();
    // Every box gets more text than it holds.
    const QString longText =
        QString("Длинная строка адреса, которая в рамку не помещается, ").repeated(6);
    QStringList texts;
    for (std::size_t b = 0; b < layout.boxes.size(); ++b)
        texts << longText;
    Recorder page(dpi);
    // The last cell of the page, 23 or 11, so the label's offset within the page takes part in the
    // check.
    const int index = layout.perPage() - 1;
    {
        QPainter painter(&page);
        layout.paintLabel(painter, index, texts);
    }

    // The cutting frame: a dotted line about a quarter of a millimetre wide.
    QCOMPARE(page.rectPens().size(), std::size_t(1));
    const QPen frame = page.rectPens().front();
    QCOMPARE(frame.style(), Qt::DotLine);
    // Converted back to millimetres so one range fits every resolution: a pen of 3 pixels at 300
    // dpi is 0.254 mm, while a pen of 1 pixel at 1200 dpi would be 0.02 mm and fail.
    const double widthMm = frame.widthF() * 25.4 / dpi;
    QVERIFY2(widthMm >= 0.2 && widthMm <= 0.3, qPrintable(QString::number(widthMm)));

    // Each piece of text lies whole inside a box; the last line of each box
    // ends in an ellipsis.
    const double scale = dpi / 25.4;
    const QRectF cell = layout.labelRect(index);
    // Allows 0.05 mm for rounding, about 0.6 pixels at 300 dpi and 2.4 at 1200.
    const double slack = 0.05 * scale;
    int elided = 0;
    for (const Recorder::Text& t : page.texts()) {
        bool inside = false;
        for (const LabelLayout::Box& b : layout.boxes) {
            const QRectF mm = b.rect.translated(cell.topLeft());
            const QRectF box(mm.x() * scale, mm.y() * scale, mm.width() * scale,
                             mm.height() * scale);
            // A piece may lie in any of the boxes, but wholly in one; a line cut by the lower edge
            // of its box fails.
            inside = inside || box.adjusted(-slack, -slack, slack, slack).contains(t.box);
        }
        QVERIFY2(inside, qPrintable(t.text));
        elided += t.text.endsWith(QChar(0x2026));
    }
    // Since every box was given too much text, there must be exactly as many ellipses as boxes.
    QCOMPARE(elided, int(layout.boxes.size()));
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
