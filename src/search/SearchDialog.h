#pragma once

#include <QDialog>
#include <memory>

class FormStorage;
class QLineEdit;

// The twin field-search dialogs: one box for a word or number, "Поиск" and
// "&Закрыть". A search sets the table's filter and closes the dialog.
class TSearchDialog : public QDialog
{
    Q_OBJECT
public:
    TSearchDialog(const QString& name, QWidget* parent);
    ~TSearchDialog() override;

protected:
    // Builds the condition from the typed text and applies it.
    virtual void search() = 0;
    // Every showing starts with an empty box.
    virtual void prepareShow();
    QLineEdit* textBox() const { return textBox_; }
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QLineEdit* textBox_;
    std::unique_ptr<FormStorage> placement;
    bool placed_ = false;
};
