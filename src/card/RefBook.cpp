/*
 * Edits one reference book at a time in a single reusable window with a grid and a navigator.
 * refBookInfo() maps a book to its table, data source, text column and title key, and the rest of
 * the code looks the book up through it. RefBookShow() binds the book and then runs the window,
 * whose show event opens the table and points the navigator at it; the two buttons post or cancel
 * the row being edited.
 */
#include "card/RefBook.h"

#include "data/RefBookStore.h"
#include "dataaccess/DbError.h"
#include "lang/Texts.h"
#include "platform/Prompt.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"
#include "ui/FormHelpers.h"

#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFormReferenceBook* FormReferenceBook = nullptr;

RefBookInfo refBookInfo(RefBookStore& books, RefBook book)
{
    switch (book) {
    case RefBook::BusinessLine:
        return {&books.businessLines.table, &books.businessLines.source,
                QStringLiteral("BusinessLineDesc"), QStringLiteral("M004")};
    case RefBook::OrgRightForm:
        return {&books.orgRightForms.table, &books.orgRightForms.source,
                QStringLiteral("OrgRightForm"), QStringLiteral("M005")};
    case RefBook::JobPost:
        // Leaves the switch for the return below, which also serves a value outside the
        // enumeration.
        break;
    }
    return {&books.jobPosts.table, &books.jobPosts.source, QStringLiteral("JpDesc"),
            QStringLiteral("M006")};
}

void showBookIn(TDBGridEh* grid, QWidget* window, RefBookStore& books, RefBook book)
{
    const RefBookInfo info = refBookInfo(books, book);
    grid->rebind(info.table, {GridColumn(info.textField)});
    window->setWindowTitle(GetMiscText(info.titleKey, info.titleKey));
}

void openBook(RefBookStore& books, RefBook book)
{
    try {
        dac::Table* t = refBookInfo(books, book).table;
        // A table that is already open is used as it stands, without being opened again.
        if (!t->active())
            t->open();
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
}

TFormReferenceBook::TFormReferenceBook(RefBookStore& books, QWidget* parent)
    : QDialog(parent), books_(books)
{
    setObjectName(QStringLiteral("FormReferenceBook"));
    setWindowTitle(QStringLiteral("Справочник"));
    resize(420, 360);
    const RefBookInfo info = refBookInfo(books_, book_);
    grid =
        new TDBGridEh(QStringLiteral("DBGridEh1"), info.table, {GridColumn(info.textField)}, this);
    grid->setEditable(true);
    auto* buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("Panel1"));
    navigator = new TDBNavigator(QStringLiteral("DBNavigator1"), info.source, buttonPanel);
    const auto [okButton, cancelButton] = FormHelpers::addOkCancelStrip(buttonPanel, navigator);
    auto* statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid, 1);
    layout->addWidget(buttonPanel);
    layout->addWidget(statusLine);
    connect(okButton, &QPushButton::clicked, this, &TFormReferenceBook::saveAndClose);
    connect(cancelButton, &QPushButton::clicked, this, &TFormReferenceBook::cancelAndClose);
}

TFormReferenceBook::~TFormReferenceBook()
{
    if (FormReferenceBook == this)
        FormReferenceBook = nullptr;
}

void TFormReferenceBook::bindBook(RefBook book)
{
    // The show event and both buttons look the book up again through book_, so binding has to come
    // before showing.
    book_ = book;
    showBookIn(grid, this, books_, book);
}

void TFormReferenceBook::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    openForEditing();
}

void TFormReferenceBook::openForEditing()
{
    openBook(books_, book_);
    // bindBook() changes only the grid and the title, so after a change of book the navigator
    // keeps the previous source until this line.
    navigator->setDataSource(refBookInfo(books_, book_).source);
}

void TFormReferenceBook::saveAndClose()
{
    dac::Table* t = refBookInfo(books_, book_).table;
    // Without a row in progress there is nothing to post, and OK simply closes the window.
    if (t->editing())
        t->post();
    accept();
}

void TFormReferenceBook::cancelAndClose()
{
    try {
        // A database error while cancelling is swallowed, so that the window still closes.
        refBookInfo(books_, book_).table->cancel();
    } catch (const dac::DbError&) {
    }
    reject();
}

void RefBookShow(RefBookStore& books, RefBook book)
{
    // Created without a parent on the first call and kept for later ones, which only bind another
    // book to it.
    if (!FormReferenceBook)
        FormReferenceBook = new TFormReferenceBook(books);
    // A failure (a database out of reach) is reported and the window not shown.
    try {
        FormReferenceBook->bindBook(book);
        Prompt::exec(FormReferenceBook);
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
}
