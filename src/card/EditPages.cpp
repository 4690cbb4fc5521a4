// The card's four pages: each box under its label, bound to its field.

#include "card/Edit.h"

#include "comm/servis.h"
#include "contact/MainColumns.h"
#include "data/DMUnit.h"
#include "ui/DBControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// What buildPages() creates for a box. Edit, Picker and Memo pass a double click on to
// communicate(); Lookup and Date do not.
enum class Kind
{
    Edit,
    Picker,
    Lookup,
    Date,
    Memo
};

// One box of a page, as an entry of the tables below. The members after `field` have defaults, so
// an ordinary box needs only five values.
struct Box
{
    // Counts rows of boxes from 1, not grid rows. Boxes of one row must stand together in the
    // table, because buildPages() goes back to the first column whenever the number changes.
    int row;
    const char* label;
    Kind kind;
    const char* name;
    MainCol::Id field;
    // Handed to the control. Boxes of one sort share a value, as the e-mail boxes do with 200; it
    // is 0 where the table gives none.
    int tag = 0;
    // Read for a Picker only; the other kinds carry the default without effect. A Picker entry has
    // to spell out its tag, even 0, to reach this member.
    RefBook book = RefBook::JobPost;
};

// A field may stand on several pages: FAM is DBEdit32 here, DBEdit2 on the work page and DBEdit19
// on the home page. These boxes are bound through DSMain to the same row, so they differ in object
// name but edit one value.
const Box kMainPage[] = {
    {1, "Фамилия", Kind::Edit, "DBEdit32", MainCol::FAM},
    {1, "Имя", Kind::Edit, "DBEdit33", MainCol::FIRST_NAME},
    {1, "Отчество", Kind::Edit, "DBEdit34", MainCol::MID_NAME},
    {2, "Организация", Kind::Edit, "DBEdit35", MainCol::JOB_ORG},
    {2, "Род деятельности", Kind::Picker, "RxDBComboEdit5", MainCol::OCCUPATION, 0,
     RefBook::BusinessLine},
    {3, "Должность", Kind::Picker, "RxDBComboEdit4", MainCol::JOB_POST, 0, RefBook::JobPost},
    {3, "Подразделение", Kind::Edit, "DBEdit53", MainCol::DEPARTAMENT},
    {4, "Группа", Kind::Lookup, "DBLookupComboBox1", MainCol::GR_NUM},
    {4, "Страна", Kind::Edit, "DBEdit47", MainCol::COUNTRY},
    {4, "Рабочий адрес", Kind::Edit, "DBEdit48", MainCol::JOB_ADDRESS},
    {5, "Код", Kind::Edit, "DBEdit37", MainCol::AREA_CODE},
    {5, "Рабочий тел", Kind::Edit, "DBEdit38", MainCol::JOB_TEL1, 100},
    {5, "Рабочий тел 2", Kind::Edit, "DBEdit39", MainCol::JOB_TEL2, 100},
    {6, "Факс р.", Kind::Edit, "DBEdit44", MainCol::JOB_FAX, 100},
    {6, "Домашний тел", Kind::Edit, "DBEdit45", MainCol::HOME_TEL1, 100},
    {6, "Факс д.", Kind::Edit, "DBEdit46", MainCol::HOME_FAX, 100},
    {7, "Сотовый", Kind::Edit, "DBEdit41", MainCol::CELLULAR, 100},
    {7, "Пэйджер", Kind::Edit, "DBEdit42", MainCol::PAGER},
    {8, "Рабочий e-mail", Kind::Edit, "DBEdit40", MainCol::JOB_EMAIL, 200},
    {8, "Домашний e-mail", Kind::Edit, "DBEdit43", MainCol::HOME_EMAIL, 200},
    {9, "День рожденья", Kind::Date, "DBDateEdit2", MainCol::BITHDAY},
};

// Rows 3 to 6 fill four columns; the shorter rows start at the left and leave the rest empty.
const Box kWorkPage[] = {
    {1, "Организация", Kind::Edit, "DBEdit1", MainCol::JOB_ORG},
    {1, "Род деятельности", Kind::Picker, "RxDBComboEdit1", MainCol::OCCUPATION, 0,
     RefBook::BusinessLine},
    {1, "Орг. правовая форма", Kind::Picker, "RxDBComboEdit3", MainCol::JOBRIGHTFORM, 0,
     RefBook::OrgRightForm},
    {2, "Фамилия", Kind::Edit, "DBEdit2", MainCol::FAM},
    {2, "Имя", Kind::Edit, "DBEdit3", MainCol::FIRST_NAME},
    {2, "Отчество", Kind::Edit, "DBEdit4", MainCol::MID_NAME},
    {3, "Должность", Kind::Picker, "RxDBComboEdit2", MainCol::JOB_POST, 0, RefBook::JobPost},
    {3, "Подразделение", Kind::Edit, "DBEdit17", MainCol::DEPARTAMENT},
    {3, "Группа", Kind::Lookup, "DBLookupComboBox2", MainCol::GR_NUM},
    {3, "Страна", Kind::Edit, "DBEdit6", MainCol::COUNTRY},
    {4, "Рабочий адрес", Kind::Edit, "DBEdit49", MainCol::JOB_ADDRESS},
    {4, "Город", Kind::Edit, "DBEdit56", MainCol::JOB_CITY},
    {4, "Область", Kind::Edit, "DBEdit57", MainCol::JOB_ST},
    {4, "Индекс", Kind::Edit, "DBEdit58", MainCol::JOB_ZIP},
    {5, "Рабочий адрес 2", Kind::Edit, "DBEdit36", MainCol::JOB_ADDRESS2},
    {5, "Город", Kind::Edit, "DBEdit55", MainCol::JOB_CITY2},
    {5, "Область", Kind::Edit, "DBEdit59", MainCol::JOB_ST2},
    {5, "Индекс", Kind::Edit, "DBEdit60", MainCol::JOB_ZIP2},
    {6, "Код", Kind::Edit, "DBEdit7", MainCol::AREA_CODE},
    {6, "Рабочий тел", Kind::Edit, "DBEdit8", MainCol::JOB_TEL1, 100},
    {6, "Рабочий тел 2", Kind::Edit, "DBEdit9", MainCol::JOB_TEL2, 100},
    {6, "Рабочий тел 3", Kind::Edit, "DBEdit10", MainCol::JOB_TEL3, 100},
    {7, "Рабочий тел 4", Kind::Edit, "DBEdit11", MainCol::JOB_TEL4, 100},
    {7, "Факс р.", Kind::Edit, "DBEdit12", MainCol::JOB_FAX, 100},
    {7, "Сотовый", Kind::Edit, "DBEdit13", MainCol::CELLULAR, 100},
    {8, "Пэйджер", Kind::Edit, "DBEdit14", MainCol::PAGER},
    {8, "Рабочий e-mail", Kind::Edit, "DBEdit15", MainCol::JOB_EMAIL, 200},
    {8, "ICQ", Kind::Edit, "DBEdit18", MainCol::JOB_ICQ, 400},
    {9, "Рабочий www", Kind::Edit, "DBEdit16", MainCol::JOB_WWW, 300},
};

const Box kHomePage[] = {
    {1, "Фамилия", Kind::Edit, "DBEdit19", MainCol::FAM},
    {1, "Имя", Kind::Edit, "DBEdit20", MainCol::FIRST_NAME},
    {1, "Отчество", Kind::Edit, "DBEdit21", MainCol::MID_NAME},
    {2, "Домашний  адрес", Kind::Edit, "DBEdit51", MainCol::HOME_ADDRESS},
    {2, "Город", Kind::Edit, "DBEdit50", MainCol::HOME_CITY},
    {2, "Улица", Kind::Edit, "DBEdit52", MainCol::HOME_ST},
    {2, "Индекс", Kind::Edit, "DBEdit54", MainCol::HOME_ZIP},
    {3, "Код", Kind::Edit, "DBEdit23", MainCol::AREA_CODE},
    {3, "Домашний тел", Kind::Edit, "DBEdit24", MainCol::HOME_TEL1, 100},
    {3, "Домашний тел 2", Kind::Edit, "DBEdit25", MainCol::HOME_TEL2, 100},
    {4, "Факс д.", Kind::Edit, "DBEdit26", MainCol::HOME_FAX, 100},
    {4, "Сотовый", Kind::Edit, "DBEdit27", MainCol::CELLULAR, 100},
    {4, "Пэйджер", Kind::Edit, "DBEdit28", MainCol::PAGER},
    {5, "Домашний e-mail", Kind::Edit, "DBEdit29", MainCol::HOME_EMAIL, 200},
    {5, "ICQ", Kind::Edit, "DBEdit31", MainCol::HOME_ICQ, 400},
    {6, "Домашний www", Kind::Edit, "DBEdit30", MainCol::HOME_WWW, 300},
    {7, "День рожденья", Kind::Date, "DBDateEdit3", MainCol::BITHDAY},
};

const Box kOtherPage[] = {
    {1, "Прозвище", Kind::Edit, "DBEdit5", MainCol::NICKNAME},
    {2, "День рожденья", Kind::Date, "DBDateEdit1", MainCol::BITHDAY},
    {3, "Другие виды связи", Kind::Edit, "DBEdit22", MainCol::OTHER_COMMUN},
    {4, "Примечания", Kind::Memo, "DBMemo1", MainCol::NOTES},
};

} // namespace

void TFormEdit::buildPages()
{
    auto build = [this](QWidget* page, const Box* boxes, std::size_t count) {
        auto* grid = new QGridLayout;
        int column = 0;
        int lastRow = 0;
        // Table order is also the order of creation, which Qt takes as the default tab order, so
        // moving an entry changes how the Tab key walks through the page.
        for (std::size_t i = 0; i < count; ++i) {
            const Box& b = boxes[i];
            if (b.row != lastRow) {
                column = 0;
                lastRow = b.row;
            }
            const QString name = QString::fromLatin1(b.name);
            const QString field = MainCol::name(b.field);
            QWidget* control = nullptr;
            // Each kind must set control: the lines after the switch use it without a test, so a
            // new kind without a case here would crash there.
            switch (b.kind) {
            case Kind::Edit: {
                auto* e = new TDBEdit(name, &dm_.DSMain, field, b.tag, page);
                connect(e, &TDBEdit::doubleClicked, this, [this, e] { communicate(e); });
                control = e;
                break;
            }
            case Kind::Picker: {
                auto* p = new TDBComboEdit(name, &dm_.DSMain, field, page);
                const RefBook book = b.book;
                // The inner edit is named explicitly, so the picked text goes to this box wherever
                // the focus is once its button has been pressed.
                connect(p, &TDBComboEdit::pickerClicked, this,
                        [this, book, p] { useBook(book, p->edit()); });
                connect(p, &TDBComboEdit::doubleClicked, this, [this, p] { communicate(p); });
                control = p;
                break;
            }
            case Kind::Lookup:
                // Works with two tables: the box is bound to the contact's field, while its key
                // and name columns belong to TabContactGroups.
                control =
                    new TDBLookupComboBox(name, &dm_.DSMain, field, &dm_.TabContactGroups,
                                          GroupStore::keyColumn(), GroupStore::nameColumn(), page);
                break;
            case Kind::Date: {
                auto* d = new TDBDateEdit(name, &dm_.DSMain, field, page);
                control = d;
                break;
            }
            case Kind::Memo: {
                auto* m = new TDBMemo(name, &dm_.DSMain, field, page);
                connect(m, &TDBMemo::doubleClicked, this, [this, m] { communicate(m); });
                control = m;
                break;
            }
            }
            setControlTag(control, b.tag);
            const QString text = QString::fromUtf8(b.label);
            auto* label = new QLabel(text, page);
            label->setObjectName(name + QStringLiteral("Label"));
            label->setBuddy(control);
            control->setAccessibleName(text);
            // The combo and date controls hold an inner edit, a widget of its own that needs the
            // accessible name too.
            if (auto* p = qobject_cast<TDBComboEdit*>(control))
                p->edit()->setAccessibleName(text);
            if (auto* d = qobject_cast<TDBDateEdit*>(control))
                d->edit()->setAccessibleName(text);
            // A row of boxes takes two grid rows, the label above the control: row 1 gives 0 and
            // 1, row 3 gives 4 and 5.
            const int row = (b.row - 1) * 2;
            grid->addWidget(label, row, column);
            // A Memo spans four columns, so it has to be the last box of its row; a box after it
            // would land in the next column, inside that span.
            grid->addWidget(control, row + 1, column, 1, b.kind == Kind::Memo ? 4 : 1);
            ++column;
        }
        // rowCount() is the index just past the last used row, so an empty row takes the spare
        // height and the boxes stay together at the top. The main page has nine rows of boxes in
        // grid rows 0 to 17, and row 18 gets the stretch.
        grid->setRowStretch(grid->rowCount(), 1);
        // Only otherPage has a layout by now, the one made by createPhoto(); the grid goes in at
        // index 0 and takes the spare width. On the other pages the cast gives null and the grid
        // becomes the page's own layout.
        auto* outer = qobject_cast<QBoxLayout*>(page->layout());
        if (outer)
            outer->insertLayout(0, grid, 1);
        else
            page->setLayout(grid);
    };
    build(mainPage, kMainPage, std::size(kMainPage));
    build(workPage, kWorkPage, std::size(kWorkPage));
    build(homePage, kHomePage, std::size(kHomePage));
    build(otherPage, kOtherPage, std::size(kOtherPage));
}
