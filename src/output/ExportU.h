#pragma once

#include <QDialog>

namespace dac {
class Query;
}
namespace MailCsv {
enum class Encoding;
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
    // Writes every contact to `path`; true once the file is complete.
    bool writeFile(const QString& path, MailCsv::Encoding encoding, bool* cancelled);
    // Whether the file may be written in UTF-8 after all, for `character` of
    // the `contact`-th contact.
    bool askForUtf8(const QString& character, int contact);

    dac::Query& query_;
    // The save dialog's current file name: the last one chosen, if any.
    QString lastFile_;
};

extern TFormExport* FormExport;
