#pragma once

#include "card/RefBook.h"

#include <QDialog>
#include <QVariant>

#include <memory>
#include <vector>

class FormStorage;
class QLabel;
class QMenu;
class QTabWidget;
class TDM;

namespace dac {
class Table;
}

// The contact card "Редактирование": every box bound to the current row of
// the contact table, four pages, the photo, the navigator, copy, save and cancel.
class TFormEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFormEdit(TDM& dm, QWidget* parent = nullptr);
    ~TFormEdit() override;

    // Offers the card that was being edited when the program last closed
    // under it, and opens it with what was typed when the user agrees.
    void offerDraft();
    // Cancel, Escape and the window's close button; at the session's end the
    // draft stays.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPhoto(QWidget* page);
    void createButtons();
    void buildPages();
    // Loads the photo named by FOTOLINK; a file that cannot be opened is reported.
    void loadPhoto();
    void showPhoto();
    void choosePhoto();
    void removePhoto();
    void save();
    // Writes the card's edit in progress to the draft.
    void keepDraft();
    QString database() const;
    void cancelEdit();
    void duplicate();
    // Appends a copy of the current record (all fields but the first) and
    // leaves the table in insert state on it.
    void appendCopy(dac::Table& table);
    // Puts the picked text of a book into the box whose picker was pressed
    // (the focused box when none is named).
    void pickFromBook(RefBook book, QWidget* box = nullptr);
    void useBook(RefBook book, QWidget* box);
    // Double click on a box: RunCommunication with it.
    void communicate(QWidget* control);
    std::vector<QVariant> currentValues(const dac::Table& table) const;
    void appendWithValues(dac::Table& table, const std::vector<QVariant>& values);

    TDM& dm_;
    QTabWidget* pages;
    QWidget *mainPage, *workPage, *homePage, *otherPage;
    QLabel* photo;
    QMenu* photoMenu;
    QWidget* buttonPanel;
    std::unique_ptr<FormStorage> placement;
    bool placed_ = false;
};

extern TFormEdit* FormEdit;
