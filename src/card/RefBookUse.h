#pragma once

#include "card/RefBook.h"

#include <QDialog>

class TDBGridEh;

// The picker of one book: a double click on a row picks its text.
class TFormRefBookUse : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRefBookUse(QWidget* parent = nullptr);
    ~TFormRefBookUse() override;

    TDBGridEh* DBGridEh1;
    QString PickedValue;

    void bindBook(RefBook book);
    RefBook book() const { return book_; }
    void FormShow();
    void DBGridEh1DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    RefBook book_ = RefBook::JobPost;
};

extern TFormRefBookUse* FormRefBookUse;
