#pragma once

#include "contact/Contact.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableView;

// The preview window "FormImportPreview": the contacts an import will create,
// a row each, before anything is stored. Ok stores them, Cancel stores
// nothing. The window translates itself into the chosen language.
class TFormImportPreview : public QDialog
{
    Q_OBJECT
public:
    TFormImportPreview(const std::vector<Contact>& records, QWidget* parent = nullptr);

private:
    // How many contacts will be created.
    QLabel* countLabel;
    // The contacts, a row each: names, organisation, telephone, e-mail, group.
    QTableView* previewGrid;
    // Stores the contacts or closes without storing.
    QPushButton* importButton;
    QPushButton* cancelButton;
};
