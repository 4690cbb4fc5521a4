#pragma once

#include <QDialog>

class QWidget;
class RefBookStore;
class TDBGridEh;
class TDBNavigator;

namespace dac {
class DataSource;
class Table;
} // namespace dac

// The three reference books and what serves each.
enum class RefBook
{
    BusinessLine,
    OrgRightForm,
    JobPost
};

struct RefBookInfo
{
    dac::Table* table;
    dac::DataSource* source;
    QString textField;
    QString titleKey; // "M004", "M005", "M006"
};
RefBookInfo refBookInfo(RefBookStore& books, RefBook book);

// Shows a book's text column in `grid` and its title on `window`.
void showBookIn(TDBGridEh* grid, QWidget* window, RefBookStore& books, RefBook book);
// Opens a book's table when it is closed; a failure is reported.
void openBook(RefBookStore& books, RefBook book);

// The editor of one book: an editable grid, a navigator, "&Ok" and "Отмена".
class TFormReferenceBook : public QDialog
{
    Q_OBJECT
public:
    explicit TFormReferenceBook(RefBookStore& books, QWidget* parent = nullptr);
    ~TFormReferenceBook() override;

    // Binds the grid to the book and sets the caption.
    void bindBook(RefBook book);
    RefBook book() const { return book_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Opens the book and points the navigator at it.
    void openForEditing();
    void saveAndClose();
    void cancelAndClose();

    RefBookStore& books_;
    TDBGridEh* grid;
    TDBNavigator* navigator;
    RefBook book_ = RefBook::JobPost;
};

// Opens the editor of a book modally (the main window's reference-book commands).
void RefBookShow(RefBookStore& books, RefBook book);

extern TFormReferenceBook* FormReferenceBook;
