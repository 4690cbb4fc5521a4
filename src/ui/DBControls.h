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

// A date box ("dd.MM.yyyy", empty for none) with a calendar button.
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
signals:
    void doubleClicked();

private:
    QLineEdit* edit_;
    QToolButton* button_;
    FieldLink* link_ = nullptr;
};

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
