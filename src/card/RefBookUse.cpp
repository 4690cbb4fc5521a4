#include "card/RefBookUse.h"

#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "platform/Prompt.h"
#include "ui/DBGrid.h"

#include <QVBoxLayout>

TFormRefBookUse* FormRefBookUse = nullptr;

TFormRefBookUse::TFormRefBookUse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRefBookUse"));
    resize(360, 320);
    const RefBookInfo info = refBookInfo(book_);
    DBGridEh1 =
        new TDBGridEh(QStringLiteral("DBGridEh1"), info.table, {GridColumn(info.textField)}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh1);
    connect(DBGridEh1, &TDBGridEh::gridDblClick, this, &TFormRefBookUse::DBGridEh1DblClick);
}

TFormRefBookUse::~TFormRefBookUse()
{
    if (FormRefBookUse == this)
        FormRefBookUse = nullptr;
}

void TFormRefBookUse::bindBook(RefBook book)
{
    book_ = book;
    showBookIn(DBGridEh1, this, book);
}

void TFormRefBookUse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormRefBookUse::FormShow()
{
    openBook(book_);
    update();
}

void TFormRefBookUse::DBGridEh1DblClick()
{
    dac::Table* t = refBookInfo(book_).table;
    if (t->active() && t->recNo() >= 0 && t->fieldCount() > 1)
        PickedValue = t->field(1)->asString();
    accept();
}

void TFormRefBookUse::done(int result)
{
    // A change still pending on the book is saved as the picker closes.
    dac::Table* t = refBookInfo(book_).table;
    try {
        if (t->editing())
            t->post();
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
    QDialog::done(result);
}
