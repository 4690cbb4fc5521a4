#pragma once

#include <QDialog>
#include <memory>

class FormStorage;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The twin field-search dialogs: one box for a word or number, "Поиск" and
// "&Закрыть". A search sets the table's filter and closes the dialog.
class TSearchDialog : public QDialog
{
    Q_OBJECT
public:
    TSearchDialog(const QString& name, QWidget* parent);
    ~TSearchDialog() override;

    QWidget* Panel2;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* EditSchStr;
    QWidget* Panel1;
    QPushButton* BitBtn4;
    QPushButton* BitBtn3;
    std::unique_ptr<FormStorage> FormStorage1;

    // Builds the condition from the typed text and applies it.
    virtual void BitBtn3Click() = 0;

protected:
    void showEvent(QShowEvent* event) override;
    virtual void FormShow();
    void done(int result) override;

private:
    bool placed_ = false;
};
