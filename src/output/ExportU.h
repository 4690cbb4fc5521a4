#pragma once

#include <QDialog>

namespace dac {
class Query;
}

// The export window "FormExport": writes every contact to a comma-separated
// file for a mail client's address book.
class TFormExport : public QDialog
{
    Q_OBJECT
public:
    // Reads the contacts through `query`, the data module's export query.
    explicit TFormExport(dac::Query& query, QWidget* parent = nullptr);
    ~TFormExport() override;

private:
    // Asks for the file and writes it; reports success or "Export Error ".
    void exportContacts();

    dac::Query& query_;
    // The save dialog's current file name: the last one chosen, if any.
    QString lastFile_;
};

extern TFormExport* FormExport;
