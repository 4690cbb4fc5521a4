#pragma once

#include <QDialog>

class QAction;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TFilenameEdit;

// The tools window "Tools": the backup of the database into a backup file and
// its restore from one, through the database server's services.
class TFormTools : public QDialog
{
    Q_OBJECT
public:
    explicit TFormTools(QWidget* parent = nullptr);
    ~TFormTools() override;

    // Pages: "Backup" and "Restore ".
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;

    // Backup page: the database to back up, the backup file, the command.
    TFilenameEdit* edtDataBaseName;
    TFilenameEdit* edtBackUpName;
    QPushButton* BitBtnBackUp;

    // Restore page: the database to create or replace, the backup file, the command.
    TFilenameEdit* edtResDataBaseName;
    TFilenameEdit* edtResBackUpName;
    QPushButton* BitBtnRestore;

    // The service's output as it comes, below the pages.
    QPlainTextEdit* MemoOutput;

    // Bottom panel with the close button, and the status bar.
    QWidget* PanelBottom;
    QPushButton* BitBtnClose;
    QStatusBar* StatusBar1;

    // Commands.
    QAction* acBackup;
    QAction* acRestore;

    void acBackupExecute();
    void acRestoreExecute();

    // The double-click dialogs: the database file, and the backup file. Each
    // writes the confirmed name into `field` as it is.
    void OpenSourceDBDialog(TFilenameEdit* field);
    void OpenDestimationDBDialog(TFilenameEdit* field);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows a line of the service's output and keeps the window painted.
    void showOutput(const QString& line);
    // Disables the commands while a service runs.
    void setBusy(bool busy, const QString& status);
};

extern TFormTools* FormTools;
