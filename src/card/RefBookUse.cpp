/*
 * Lets the user pick one text from a reference book by double-clicking a row of the grid.
 * showEvent opens the table of the book bound last, or JobPost if none was bound. A double click
 * stores the row's text and accepts; done then posts a pending edit before the dialog closes, and
 * pickedValue stays readable afterwards.
 */
#include "card/RefBookUse.h"

#include "data/RefBookStore.h"
#include "dataaccess/DbError.h"
#include "platform/Prompt.h"
#include "ui/DBGrid.h"

#include <QVBoxLayout>

TFormRefBookUse* FormRefBookUse = nullptr;

TFormRefBookUse::TFormRefBookUse(RefBookStore& books, QWidget* parent)
    : QDialog(parent), books_(books)
{
    setObjectName(QStringLiteral("FormRefBookUse"));
    resize(360, 320);
    const RefBookInfo info = refBookInfo(books_, book_);
    grid =
        new TDBGridEh(QStringLiteral("DBGridEh1"), info.table, {GridColumn(info.textField)}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    connect(grid, &TDBGridEh::gridDblClick, this, &TFormRefBookUse::pickCurrent);
}

TFormRefBookUse::~TFormRefBookUse()
{
    if (FormRefBookUse == this)
        FormRefBookUse = nullptr;
}

void TFormRefBookUse::bindBook(RefBook book)
{
    book_ = book;
    pickedValue_.clear();
    showBookIn(grid, this, books_, book);
}

void TFormRefBookUse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    openBookShown();
}

void TFormRefBookUse::openBookShown()
{
    openBook(books_, book_);
    update();
}

void TFormRefBookUse::pickCurrent()
{
    dac::Table* t = refBookInfo(books_, book_).table;
    // Field 1 is the second column, the fields being counted from 0. When a condition fails the
    // dialog is still accepted, with pickedValue_ left as it was.
    if (t->active() && t->recNo() >= 0 && t->fieldCount() > 1)
        pickedValue_ = t->field(1)->asString();
    accept();
}

void TFormRefBookUse::done(int result)
{
    // A change still pending on the book is saved as the picker closes.
    dac::Table* t = refBookInfo(books_, book_).table;
    // A failed post is reported here, and the dialog still closes with the same result.
    try {
        if (t->editing())
            t->post();
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
    QDialog::done(result);
}
