#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class Maintenance;
class Settings;
class TFilenameEdit;

// The tools window "Tools": the backup of the database into a backup file and
// its restore from one, through the database server's services, and the
// conversion of an older Windows-1251 database to Unicode.
class TFormTools : public QDialog
{
    Q_OBJECT
public:
    // Backs up and restores through `maintenance`; `settings` tells whether
    // a server writes the backup.
    TFormTools(Maintenance& maintenance, const Settings& settings, QWidget* parent = nullptr);
    ~TFormTools() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void backUp();
    void restore();
    void convertToUnicode();
    // The Unicode page tells whether the database stores Unicode text.
    void showUnicodeState();
    // The double-click dialogs: the database file, and the backup file (a
    // file to write for the backup page's box, an existing one for the
    // restore page's). Each writes the confirmed name into `field` as it is.
    void chooseDatabaseFile(TFilenameEdit* field);
    void chooseBackupFile(TFilenameEdit* field);
    // Shows a line of the service's output and keeps the window painted.
    void showOutput(const QString& line);
    // Disables the commands while a service runs.
    void setBusy(bool busy, const QString& status);

    // Backup page: the database to back up and the backup file; restore
    // page: the database to create or replace and the backup file.
    Maintenance& maintenance_;
    const Settings& settings_;
    TFilenameEdit* backupDatabaseBox;
    TFilenameEdit* backupFileBox;
    TFilenameEdit* restoreDatabaseBox;
    TFilenameEdit* restoreFileBox;
    // The service's output as it comes, below the pages.
    QPlainTextEdit* output;
    QPushButton* closeButton;
    QStatusBar* statusLine;
    QAction* backupAction;
    QAction* restoreAction;
    QAction* unicodeAction;
    QLabel* unicodeState;
};

extern TFormTools* FormTools;
