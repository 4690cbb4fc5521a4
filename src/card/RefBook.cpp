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

#include <tuple>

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
    DBGridEh1 =
        new TDBGridEh(QStringLiteral("DBGridEh1"), info.table, {GridColumn(info.textField)}, this);
    DBGridEh1->setEditable(true);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DBNavigator1 = new TDBNavigator(QStringLiteral("DBNavigator1"), info.source, Panel1);
    std::tie(BitBtn1, BitBtn2) = FormHelpers::addOkCancelStrip(Panel1, DBNavigator1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(Panel1);
    layout->addWidget(StatusBar1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormReferenceBook::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormReferenceBook::BitBtn2Click);
}

TFormReferenceBook::~TFormReferenceBook()
{
    if (FormReferenceBook == this)
        FormReferenceBook = nullptr;
}

void TFormReferenceBook::bindBook(RefBook book)
{
    book_ = book;
    showBookIn(DBGridEh1, this, book);
}

void TFormReferenceBook::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormReferenceBook::FormShow()
{
    openBook(book_);
    DBNavigator1->setDataSource(refBookInfo(book_).source);
}

void TFormReferenceBook::BitBtn1Click()
{
    dac::Table* t = refBookInfo(book_).table;
    if (t->editing())
        t->post();
    accept();
}

void TFormReferenceBook::BitBtn2Click()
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
