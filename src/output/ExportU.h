#pragma once

#include <QDialog>

class QPushButton;
class QToolButton;

// The export window "FormExport": writes every contact to a comma-separated
// file for a mail client's address book.
class TFormExport : public QDialog
{
    Q_OBJECT
public:
    explicit TFormExport(QWidget* parent = nullptr);
    ~TFormExport() override;

    // The large export button, picture above caption.
    QToolButton* BitBtnExport;
    // Closes the window.
    QPushButton* BitBtn2;
    // The save dialog's current file name: the last one chosen, if any.
    QString SaveDialog1FileName;

    // Asks for the file and writes it; reports success or "Export Error ".
    void Button1Click();
};

extern TFormExport* FormExport;
