// Language files: window texts by component name and message texts by key.

#include "lang/BuiltinTexts.h"
#include "platform/AppInfo.h"
#include "platform/Cp1251.h"
#include "ui/IniLang.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Checks that a language file in a temporary program folder supplies message texts by key and
// window texts by component name. initTestCase points the program at that folder; the tests that
// need a file create it with write(), open it with OpenLanguageFile and keep the result in the
// global LangFile. cleanup drops LangFile after each test, so texts loaded by one test cannot
// answer for the next.
class TestLang : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { AppInfo::setProgramFolder(dir_.path()); }
    void cleanup() { LangFile.reset(); }

    void missingFileGivesKeys();
    void miscText_data();
    void miscText();
    void translatesAWindow();

private:
    void write(const QString& name, const QString& text);
    QTemporaryDir dir_;
};

// The encoder's result is unwrapped with value(), so the text must be one it can encode. The QFile
// closes on return, so the text is on disk before the caller opens the file.
void TestLang::write(const QString& name, const QString& text)
{
    QFile f(dir_.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Cp1251::encode(text).value());
}

void TestLang::missingFileGivesKeys()
{
    // No file loaded: the built-in Russian texts, and the fallback only for a
    // key the program does not know.
    LangFile = OpenLanguageFile("NoSuch.ini");
    QVERIFY(!LangFile);
    QCOMPARE(GetMiscText("M002", "M002"), BuiltinMiscTexts().value("M002"));
    // The comparison above would also hold if both sides were empty, so these two lines rule out
    // an empty text and a bare key.
    QVERIFY(!GetMiscText("M002", "M002").isEmpty());
    QVERIFY(GetMiscText("M002", "M002") != QStringLiteral("M002"));
    QCOMPARE(GetMiscText("m031", "m031"), QStringLiteral("Семья"));
    QCOMPARE(GetMiscText("M999", "M999"), QStringLiteral("M999"));
}

void TestLang::miscText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Удалить запись?"
                           << "Удалить запись?";
    QTest::newRow("two lines") << "Первая*|*Вторая"
                               << "Первая\r\nВторая";
    // Two separators in a row at the start give one line break, not two.
    QTest::newRow("two separators first") << "*|**|*Текст"
                                          << "\r\nТекст";
    QTest::newRow("separator at the end") << "Текст*|*"
                                          << "Текст\r\n";
    // A key that is present without a value gives an empty text; neither the fallback nor the
    // built-in text replaces it, unlike the absent M040 in the test body.
    QTest::newRow("empty value") << ""
                                 << "";
}

void TestLang::miscText()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Section and key are written in small letters while the lookup asks for M002, so the rows
    // also depend on matching that ignores case.
    write("Lang.ini", "[misc]\r\nm002=" + value + "\r\n");
    LangFile = OpenLanguageFile("Lang.ini");
    QVERIFY(LangFile);
    QCOMPARE(GetMiscText("M002", "M002"), expected);
    // A key the loaded file does not give takes the built-in text.
    QCOMPARE(GetMiscText("M040", "M040"), BuiltinMiscTexts().value("M040"));
    QVERIFY(!GetMiscText("M040", "M040").isEmpty());
}

void TestLang::translatesAWindow()
{
    QMainWindow w;
    w.setObjectName("FormMain");
    w.setWindowTitle("Главное");
    auto* add = new QAction("Добавить запись", &w);
    add->setObjectName("acAdd");
    auto* label = new QLabel("Метка", &w);
    label->setObjectName("Label1");
    auto* button = new QToolButton(&w);
    button->setObjectName("ToolButton2");
    auto* memo = new QPlainTextEdit("a\nb\nc", &w);
    memo->setObjectName("Memo1");
    auto* combo = new QComboBox(&w);
    combo->setObjectName("cmbPromt");
    combo->addItems({"да", "нет"});
    auto* tabs = new QTabWidget(&w);
    // The page shows no text of its own, so its caption key has to end up on the tab that holds
    // it.
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    tabs->addTab(page, "Основные");
    auto* ok = new QPushButton("OK", &w);
    ok->setObjectName("BitBtn1");

    write("English.ini", "[FORMMAIN]\r\n"
                         "FormMain.Caption=Main\r\n"
                         "formmain.acadd.caption=Add record\r\n"
                         "FormMain.acAdd.Hint=Adds a contact\r\n"
                         "FormMain.Label1.Caption=Label *|* one\r\n"
                         "FormMain.ToolButton2.Hint=New group\r\n"
                         "FormMain.Memo1.lines[0]=first\r\n"
                         "FormMain.Memo1.lines[1]=\r\n"
                         "FormMain.Memo1.lines[2]=fsdef\r\n"
                         "FormMain.Memo1.lines[5]=never\r\n"
                         "FormMain.cmbPromt.items[0]=yes\r\n"
                         "FormMain.cmbPromt.items[1]=\r\n"
                         "FormMain.TabSheet1.Caption=Main page\r\n"
                         "FormMain.BitBtn1.Caption=\r\n"
                         "FormMain.NoSuch.Caption=ignored\r\n");
    LangFile = OpenLanguageFile("English.ini");
    // The null entry stands for a window that does not exist and must be passed over.
    TranslateForms({&w, nullptr}, LangFile);
    QCOMPARE(w.windowTitle(), QStringLiteral("Main"));
    QCOMPARE(add->text(), QStringLiteral("Add record"));
    QCOMPARE(add->toolTip(), QStringLiteral("Adds a contact"));
    QCOMPARE(label->text(), QStringLiteral("Label *|* one")); // only messages break lines
    QCOMPARE(button->toolTip(), QStringLiteral("New group"));
    QCOMPARE(button->accessibleName(), QStringLiteral("New group"));
    // Traced from "a\nb\nc": lines[0] puts in "first", the empty lines[1] blanks "b", the value
    // fsdef in lines[2] leaves "c" alone, and lines[5] lies past the end and adds nothing.
    QCOMPARE(memo->toPlainText(), QStringLiteral("first\n\nc"));
    QCOMPARE(combo->itemText(0), QStringLiteral("yes"));
    // An empty item keeps the old text, unlike an empty memo line; the empty caption of BitBtn1
    // does the same below.
    QCOMPARE(combo->itemText(1), QStringLiteral("нет"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Main page"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));

    // Components in the order they were created.
    const QList<QObject*> owned = OwnedComponents(&w);
    QVERIFY(owned.indexOf(add) < owned.indexOf(label));
    QVERIFY(owned.indexOf(label) < owned.indexOf(memo));
}

QTEST_MAIN(TestLang)
#include "tst_lang.moc"
