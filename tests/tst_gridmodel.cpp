// The grid's model over the contact table, checked by Qt's model tester while
// rows are fetched, added, removed and re-read.

#include "Fixture.h"
#include "ui/DBGrid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QtTest>

// QObject has to stay the first base class, because moc requires it. Fixture supplies the database
// and the data module that the tests share.
class TestGridModel : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void obeysTheModelRules();
    void viewFetchesRowsAsItScrolls();
    void checkBoxColumnAndTitles();
};

// Runs before each test, so rows added or deleted by one never reach the next. The rows get keys
// 100 to 699, group 2 and a MARKED value alternating 0, 1, 0, 1. They are inserted before the data
// module opens its tables.
void TestGridModel::init()
{
    createDatabase();
    db_->exec({"execute block as declare i integer = 0; begin "
               "while (i < 600) do begin insert into MAIN (NUM_MAIN, FAM, GR_NUM, MARKED) "
               "values (:i + 100, 'Фамилия ' || :i, 2, mod(:i, 2)); i = i + 1; end end"});
    openDataModule();
}

void TestGridModel::cleanup()
{
    tearDown();
}

void TestGridModel::obeysTheModelRules()
{
    DatasetModel model(&dm_->TabMain, {{"NUM_MAIN"}, {"FAM"}, {"GROUP_NAME"}, {"BITHDAY"}});
    // The tester listens to the model's signals until the function ends, so each table operation
    // below is also checked for matching row notifications.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QCOMPARE(model.rowCount(), 600);
    // The row stores only group number 2; the model has to show the group's name.
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("Семья"));

    dac::Table& t = dm_->TabMain;
    t.setRecNo(10);
    t.insert();
    t.fieldByName("FAM")->setValue("Новый");
    t.post();
    QCOMPARE(model.rowCount(), 601);
    // The new record takes row 10, where the cursor stood, and stays current, so deleteRecord()
    // removes it again.
    QCOMPARE(model.data(model.index(10, 1)).toString(), QStringLiteral("Новый"));
    t.deleteRecord();
    QCOMPARE(model.rowCount(), 600);
    t.insert();
    t.cancel();
    // Matches the numbers 1, 10 to 19 and 100 to 199, which is 111 rows.
    t.setFilter("FAM like 'Фамилия 1%'");
    t.setFiltered(true);
    QVERIFY(model.rowCount() < 600);
    t.disableControls();
    t.setOrderFields({"FAM"});
    t.enableControls();
    t.close();
    QCOMPARE(model.rowCount(), 0);
    t.open();
    QVERIFY(model.rowCount() > 0);
}

void TestGridModel::viewFetchesRowsAsItScrolls()
{
    TDBGridEh grid("DBGridEh1", &dm_->TabMain, {{"NUM_MAIN"}, {"FAM"}});
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Rows may arrive through the event loop, so the check is repeated until it holds or times
    // out.
    QTRY_VERIFY(grid.model()->rowCount() > 1);
    QVERIFY(dm_->TabMain.recordCount() < 600); // not everything at once
    grid.scrollToBottom();
    QTRY_VERIFY(dm_->TabMain.recordCount() > 300);
    // The grid's current row follows the table's and back.
    dm_->TabMain.setRecNo(5);
    QCOMPARE(grid.currentIndex().row(), 5);
    grid.setCurrentIndex(grid.model()->index(7, 1));
    QCOMPARE(dm_->TabMain.recNo(), 7);
}

void TestGridModel::checkBoxColumnAndTitles()
{
    GridColumn marked{"MARKED"};
    marked.checkBox = true;
    marked.title = "Пометка";
    DatasetModel model(&dm_->TabMain, {{"FAM"}, marked, {"JOB_CITY2"}});
    // A title comes from the column if it has one, otherwise from the field's label, and for
    // JOB_CITY2 it is the bare field name.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Фамилия"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Пометка"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("JOB_CITY2"));
    model.fetchMore(QModelIndex());
    QCOMPARE(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model.data(model.index(1, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A check box column gives no display text, otherwise the number would be drawn beside the
    // box.
    QVERIFY(model.data(model.index(1, 1)).isNull());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

QTEST_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
