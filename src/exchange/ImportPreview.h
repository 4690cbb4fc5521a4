#pragma once

#include "contact/Contact.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableView;

// The preview window "FormImportPreview": the contacts an import will create,
// a row each, before anything is stored. Ok stores them, Cancel stores
// nothing.
class TFormImportPreview : public QDialog
{
    Q_OBJECT
public:
    TFormImportPreview(const std::vector<Contact>& records, QWidget* parent = nullptr);

    // How many contacts will be created.
    QLabel* LabelCount;
    // The contacts, a row each: names, organisation, telephone, e-mail, group.
    QTableView* GridPreview;
    // Stores the contacts ("BitBtnOk") or closes without storing ("BitBtnCancel").
    QPushButton* BitBtnOk;
    QPushButton* BitBtnCancel;
};
