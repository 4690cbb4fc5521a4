#pragma once

#include "card/RefBook.h"

#include <QDialog>

class TDBGridEh;

// The picker of one book: a double click on a row picks its text.
class TFormRefBookUse : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRefBookUse(RefBookStore& books, QWidget* parent = nullptr);
    ~TFormRefBookUse() override;

    // Binds the grid to the book, with nothing picked yet.
    void bindBook(RefBook book);
    RefBook book() const { return book_; }
    // The text of the row picked by a double click, or empty.
    QString pickedValue() const { return pickedValue_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void openBookShown();
    void pickCurrent();

    RefBookStore& books_;
    TDBGridEh* grid;
    QString pickedValue_;
    RefBook book_ = RefBook::JobPost;
};

extern TFormRefBookUse* FormRefBookUse;
