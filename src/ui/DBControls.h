#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QToolButton;

namespace dac {
class DataSource;
class Dataset;
class Field;
} // namespace dac

// Keeps a control in step with one field of its data source's current row:
// it shows the field's value, and what the user types goes into the field,
// putting a browsed row into edit state. Text the field cannot take is
// refused with a message and the control shows the stored value again.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    FieldLink(QWidget* control, dac::DataSource* source, QString fieldName,
              std::function<void(const QVariant&)> show);

    dac::DataSource* source() const { return source_; }
    dac::Dataset* dataset() const;
    const QString& fieldName() const { return fieldName_; }
    // The field, or nullptr while the dataset is closed.
    dac::Field* field() const;
    // Puts the user's value into the field.
    void userChanged(const QVariant& value);
    // Puts a browsed row into edit state, as typing does, without a value.
    void startEdit();
    void refresh();

private:
    QWidget* control_;
    dac::DataSource* source_;
    QString fieldName_;
    std::function<void(const QVariant&)> show_;
    bool writing_ = false;
};

// The communication tag of a card box: 100 phone, 200 mail, 300 web, 400 ICQ.
int controlTag(const QWidget* control);
void setControlTag(QWidget* control, int tag);
// The text a card box shows.
QString controlText(const QWidget* control);

class TDBEdit : public QLineEdit
{
    Q_OBJECT
public:
    TDBEdit(const QString& name, dac::DataSource* source, const QString& field, int tag = 0,
            QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FieldLink* link_ = nullptr;
};

// An edit box with a picker button beside it.
class TDBComboEdit : public QWidget
{
    Q_OBJECT
public:
    TDBComboEdit(const QString& name, dac::DataSource* source, const QString& field,
                 QWidget* parent = nullptr);
    TDBEdit* edit() const { return edit_; }
    QToolButton* button() const { return button_; }
    QString text() const;
signals:
    void pickerClicked();
    void doubleClicked();

private:
    TDBEdit* edit_;
    QToolButton* button_;
};

// A date box with a calendar button. It shows dates in the order of the
// interface language ("dd.MM.yyyy", "MM/dd/yyyy"; empty for none) and reads
// what is typed in that order or as yyyy-mm-dd (DateInput). Text it cannot
// read is kept, never dropped: leaving the box marks it and says which form
// is expected, and the window's OK asks firstUnreadDate() before saving.
class TDBDateEdit : public QWidget
{
    Q_OBJECT
public:
    TDBDateEdit(const QString& name, dac::DataSource* source, const QString& field,
                QWidget* parent = nullptr);
    QLineEdit* edit() const { return edit_; }
    QToolButton* button() const { return button_; }
    QString text() const;
    // Sets the date as if picked from the calendar.
    void pick(const QDate& date);
    // The box holds text that is no date; marked() once it has been shown so.
    bool holdsUnreadText() const;
    bool marked() const { return marked_; }
    // What the user is told about the text in the box: the forms expected.
    QString unreadMessage() const;
signals:
    void doubleClicked();

protected:
    friend TDBDateEdit* firstUnreadDate(QWidget* window);
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QDate read(const QString& text) const;
    void showValue(const QVariant& value);
    void typed(const QString& text);
    void left();
    void setMarked(bool on);
    void applyLanguage();

    QLineEdit* edit_;
    QToolButton* button_;
    FieldLink* link_ = nullptr;
    // The user's text stays while the row is the one being edited.
    bool keepTyped_ = false;
    QVariant valueBeforeTyping_;
    bool marked_ = false;
};

// The first date box of `window` holding text that is no date, now marked,
// or nullptr.
TDBDateEdit* firstUnreadDate(QWidget* window);
// A window's OK asks this before saving: with a date box holding text that
// is no date, that box is brought forward and focused, the user is told which
// form is expected, and the answer is true (nothing may be saved).
bool refuseUnreadDate(QWidget* window);

class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    TDBMemo(const QString& name, dac::DataSource* source, const QString& field,
            QWidget* parent = nullptr);
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FieldLink* link_ = nullptr;
};

// A drop-down list of another dataset's names that sets this row's key field
// (the group names of GROUPS setting a contact's GR_NUM).
class TDBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    TDBLookupComboBox(const QString& name, dac::DataSource* source, const QString& keyField,
                      dac::Dataset* list, const QString& listKey, const QString& listName,
                      QWidget* parent = nullptr);
    // Reads the list again from its dataset.
    void reload();

protected:
    void showPopup() override;

private:
    FieldLink* link_ = nullptr;
    dac::Dataset* list_;
    QString listKey_;
    QString listName_;
    bool filling_ = false;
};
