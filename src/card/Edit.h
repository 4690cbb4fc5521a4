#pragma once

#include "card/RefBook.h"

#include <QDialog>
#include <QVariant>

#include <memory>
#include <vector>

class FormStorage;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBNavigator;

namespace dac {
class Table;
}

// The contact card "Редактирование": every box bound to the current row of
// the contact table, four pages, the photo, the navigator, copy, save and cancel.
class TFormEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFormEdit(QWidget* parent = nullptr);
    ~TFormEdit() override;

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet5;
    QLabel* ImageFoto;
    QMenu* PopupMenuFotoEdit;
    QAction *AddPhoto1, *EditPhoto, *DelPhoto1;
    QWidget* Panel1;
    TDBNavigator* DBNavigator1;
    QToolButton* btDouble;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    std::unique_ptr<FormStorage> FormStorageMain;

    // Loads the photo named by FOTOLINK; a file that cannot be opened is reported.
    void LoadPhoto();
    void ImageFotoDblClick();
    void AddPhoto1Click();
    void DelPhoto1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void btDoubleClick();
    // Appends a copy of the current record (all fields but the first) and
    // leaves the table in insert state on it.
    void AppendCurrent(dac::Table& table);
    // Puts the picked text of a book into the box whose picker was pressed
    // (the focused box when none is named).
    void RefBookUseProc(RefBook book, QWidget* box = nullptr);
    void BusinessLineUse(QWidget* box = nullptr);
    void OrgRightFormUse(QWidget* box = nullptr);
    void JobPostUse(QWidget* box = nullptr);
    // Double click on a box: RunCommunication with it.
    void DBEdit40DblClick(QWidget* control);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void useBook(RefBook book, QWidget* box);
    bool placed_ = false;
    void FormShow();
    std::vector<QVariant> currentValues(const dac::Table& table) const;
    void appendWithValues(dac::Table& table, const std::vector<QVariant>& values);
};

extern TFormEdit* FormEdit;
