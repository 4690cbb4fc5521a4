#include "card/RefBook.h"

#include "data/DMUnit.h"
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

RefBookInfo refBookInfo(RefBook book)
{
    switch (book) {
    case RefBook::BusinessLine:
        return {&DM->TabBusinessLine, &DM->DSBusinessLine, QStringLiteral("BusinessLineDesc"),
                QStringLiteral("M004")};
    case RefBook::OrgRightForm:
        return {&DM->TabOrgRightForm, &DM->DSOrgRightForm, QStringLiteral("OrgRightForm"),
                QStringLiteral("M005")};
    case RefBook::JobPost:
        break;
    }
    return {&DM->TabJobPost, &DM->DSJobPost, QStringLiteral("JpDesc"), QStringLiteral("M006")};
}

void showBookIn(TDBGridEh* grid, QWidget* window, RefBook book)
{
    const RefBookInfo info = refBookInfo(book);
    grid->rebind(info.table, {GridColumn(info.textField)});
    window->setWindowTitle(GetMiscText(info.titleKey, info.titleKey));
}

void openBook(RefBook book)
{
    try {
        dac::Table* t = refBookInfo(book).table;
        if (!t->active())
            t->open();
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
}

TFormReferenceBook::TFormReferenceBook(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormReferenceBook"));
    setWindowTitle(QStringLiteral("Справочник"));
    resize(420, 360);
    const RefBookInfo info = refBookInfo(book_);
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
    book_ = book;
    showBookIn(grid, this, book);
}

void TFormReferenceBook::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    openForEditing();
}

void TFormReferenceBook::openForEditing()
{
    openBook(book_);
    navigator->setDataSource(refBookInfo(book_).source);
}

void TFormReferenceBook::saveAndClose()
{
    dac::Table* t = refBookInfo(book_).table;
    if (t->editing())
        t->post();
    accept();
}

void TFormReferenceBook::cancelAndClose()
{
    try {
        refBookInfo(book_).table->cancel();
    } catch (const dac::DbError&) {
    }
    reject();
}

void RefBookShow(RefBook book)
{
    if (!FormReferenceBook)
        FormReferenceBook = new TFormReferenceBook;
    // A failure (a database out of reach) is reported and the window not shown.
    try {
        FormReferenceBook->bindBook(book);
        Prompt::exec(FormReferenceBook);
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
}
