// The packed row store against a plain list of rows: every operation leaves
// the same rows, views stay valid until the store is cleared.

#include "dataaccess/RowStore.h"

#include <QtTest>

#include <vector>

// Runs scripted operations on a dac::RowStore and on a plain vector side by side and compares the
// two after each step. The data method supplies the scripts, and the script test decodes them word
// by word, giving each script a new store and empty lists. A second test holds on to rows read
// early and checks them after they are replaced or removed and thousands more are appended.
class TestRowStore : public QObject
{
    Q_OBJECT
private slots:
    void matchesAPlainList_data();
    void matchesAPlainList();
    void viewsOutliveLaterChanges();
};

// A script of operations, one a word: "a<text>" appends, "i<n><text>" inserts
// at n, "r<n><text>" replaces row n, "d<n>" removes row n, "s<text>" stages,
// "S" commits the staged rows, "D" drops them, "c" clears, "*<n>" appends n
// long rows (past a block's size). A text "-" stands for an empty row.
void TestRowStore::matchesAPlainList_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("appends") << "aone atwo a- athree";
    QTest::newRow("insert at each end and inside") << "ab i0a i2c i3d i1-";
    QTest::newRow("replace longer, shorter, empty") << "ashort along r0muchlongertext r1l r0-";
    QTest::newRow("remove first, last, only") << "a1 a2 a3 d0 d1 d0 a4";
    QTest::newRow("staged rows count once committed") << "a1 sx sy S s- S";
    // Appending a2 drops the staged y as well, so the last S adds nothing and the rows end as 1,
    // 2.
    QTest::newRow("staged rows dropped") << "a1 sx D S sy a2 S";
    QTest::newRow("clear and reuse") << "a1 a2 c a3 i0z";
    // After d0 and i1000y there are 3000 rows again, so *10 makes 3010 and d2999 removes the last
    // row of the first batch, just before the ten new ones.
    QTest::newRow("rows across many blocks") << "*3000 r5x d0 i1000y *10 d2999";
}

namespace {

QByteArray longRow(int n)
{
    // The number at the end keeps any two rows different: longRow(27) is 927 times 'b' followed by
    // 27.
    return QByteArray(900 + n % 300, char('a' + n % 26)) + QByteArray::number(n);
}

QByteArray textOf(const QString& word, int from)
{
    const QString t = word.mid(from);
    return t == QLatin1String("-") ? QByteArray() : t.toLatin1();
}

} // namespace

void TestRowStore::matchesAPlainList()
{
    QFETCH(QString, script);
    dac::RowStore store;
    std::vector<QByteArray> model;
    std::vector<QByteArray> staged;
    for (const QString& word : script.split(QLatin1Char(' '))) {
        const QChar op = word.at(0);
        int digits = 1;
        // Digits after the operation give the position: in "r0-" n is 0 and the text starts at
        // index 2. For a and s the text starts at index 1, so digits there belong to the row.
        while (digits < word.size() && word.at(digits).isDigit())
            ++digits;
        const int n = word.mid(1, digits - 1).toInt();
        if (op == QLatin1Char('a')) {
            store.append(textOf(word, 1));
            model.push_back(textOf(word, 1));
        } else if (op == QLatin1Char('i')) {
            store.insert(n, textOf(word, digits));
            model.insert(model.begin() + n, textOf(word, digits));
        } else if (op == QLatin1Char('r')) {
            store.replace(n, textOf(word, digits));
            model[std::size_t(n)] = textOf(word, digits);
        } else if (op == QLatin1Char('d')) {
            store.remove(n);
            model.erase(model.begin() + n);
        } else if (op == QLatin1Char('s')) {
            store.stage(textOf(word, 1));
            staged.push_back(textOf(word, 1));
        } else if (op == QLatin1Char('S')) {
            store.commitStaged();
            model.insert(model.end(), staged.begin(), staged.end());
        } else if (op == QLatin1Char('D')) {
            store.dropStaged();
        } else if (op == QLatin1Char('c')) {
            store.clear();
            model.clear();
        } else if (op == QLatin1Char('*')) {
            for (int k = 0; k < n; ++k) {
                store.append(longRow(k));
                model.push_back(longRow(k));
            }
        }
        // Any operation but staging must leave no staged rows: S has just moved them, the others
        // drop them.
        if (op != QLatin1Char('s'))
            staged.clear();
        QCOMPARE(store.staged(), int(staged.size()));
        QCOMPARE(store.size(), int(model.size()));
        QCOMPARE(store.empty(), model.empty());
        // Added up afresh from the model, so bytes() must also shrink when rows are replaced,
        // removed or cleared.
        qint64 bytes = 0;
        for (std::size_t k = 0; k < model.size(); ++k) {
            QCOMPARE(store.at(int(k)), model[k]);
            bytes += model[k].size();
        }
        QCOMPARE(store.bytes(), bytes);
    }
}

void TestRowStore::viewsOutliveLaterChanges()
{
    dac::RowStore store;
    store.append("first");
    store.append("second");
    const QByteArray first = store.at(0);
    const QByteArray second = store.at(1);
    store.replace(0, "1st");
    store.remove(1);
    for (int k = 0; k < 5000; ++k)
        store.append(longRow(k));
    QCOMPARE(first, QByteArray("first"));
    QCOMPARE(second, QByteArray("second"));
    QCOMPARE(store.at(0), QByteArray("1st"));
}

QTEST_APPLESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
