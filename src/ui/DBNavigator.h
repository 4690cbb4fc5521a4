#pragma once

#include <QWidget>

class QToolButton;

namespace dac {
class DataSource;
}

// The record navigator: first, previous, next, last, insert, delete, edit,
// save, cancel and refresh on its data source's dataset.
class TDBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button
    {
        First,
        Prior,
        Next,
        Last,
        Insert,
        Delete,
        Edit,
        Post,
        Cancel,
        Refresh,
        Count
    };

    TDBNavigator(const QString& name, dac::DataSource* source, QWidget* parent = nullptr);
    void setDataSource(dac::DataSource* source);
    dac::DataSource* dataSource() const { return source_; }
    QToolButton* button(Button b) const { return buttons_[b]; }
    // Replaces the ten hints, in button order.
    void setHints(const QStringList& hints);
    void click(Button b);

private:
    void updateButtons();

    dac::DataSource* source_ = nullptr;
    QToolButton* buttons_[Count];
    QMetaObject::Connection stateConnection_, moveConnection_;
};
