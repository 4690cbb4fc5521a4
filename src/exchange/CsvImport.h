#pragma once

#include "contact/Contact.h"
#include "formats/CsvReader.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TDM;

namespace dac {
class Table;
}

// The window "Импорт из CSV": how a comma-separated file is read and which
// contact field each of its columns fills, with the first rows as a preview.
// The last mapping is kept in the settings and offered again for a file with
// the same headings. The window translates itself into the chosen language;
// its boxes are announced by their labels' texts.
class TFormCsvImport : public QDialog
{
    Q_OBJECT
public:
    TFormCsvImport(TDM& dm, QString path, QWidget* parent = nullptr);

    // The field for each column of the file ("" skips it), and setting it.
    QStringList mapping() const;
    void setMapping(const QStringList& fields);
    // The list box of a column's field.
    QComboBox* fieldBox(int column) const;
    const QStringList& headings() const { return headings_; }

    // Reads the whole file with the chosen settings and mapping; false, with
    // `error` set, when it cannot be read.
    bool readRecords(std::vector<Contact>& records, QString* error) const;
    // Keeps the chosen settings and mapping for the next import.
    void saveSettings() const;

private:
    // Chooses the encoding, separator and headings of the last import.
    void restoreSettings();
    // Announces each box by its label's text, once the labels are translated.
    void nameBoxesByLabels();

    CsvReader::Encoding chosenEncoding() const;
    QChar chosenSeparator() const;
    // A field's title as the grids show it in the chosen language.
    QString fieldTitle(const QString& field) const;
    // Reads the start of the file again with the chosen settings.
    void reload();

    const dac::Table& contacts_;
    QString path_;
    QStringList headings_;
    bool loading_ = false;

    // How the file is read: its name, encoding, separator and whether its
    // first line holds headings.
    QLabel* fileLabel;
    QLabel* encodingLabel;
    QComboBox* encodingBox;
    QLabel* separatorLabel;
    QComboBox* separatorBox;
    QCheckBox* headerBox;
    // A row per column of the file: its heading and a list of the contact
    // fields (or skip).
    QLabel* mappingLabel;
    QTableWidget* mappingGrid;
    // The first rows of the file.
    QLabel* previewLabel;
    QTableWidget* previewGrid;
    // Bottom strip: import and cancel.
    QPushButton* importButton;
    QPushButton* cancelButton;
};

// The command: asks for a file, shows the window and imports through the
// shared import with the duplicate check. False when nothing was stored.
bool CsvImportExecute(TDM& dm, QWidget* parent);
