#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace dac {
class Table;
}

// The strip over the contacts grid that shows while a search keeps only some
// contacts: what was searched for, how many contacts the list holds, and a
// button back to all of them. A letter or a group narrows the list too, but
// the letter bar and the tree show those themselves.
class FilterStrip : public QFrame
{
    Q_OBJECT
public:
    FilterStrip(dac::Table& contacts, QWidget* parent = nullptr);

    // A search for `text` asked the table for `condition`; the strip shows
    // while the table's filter is that condition.
    void setSearch(const QString& text, const QString& condition);
    // Shows or hides the strip and renews its text from the table.
    void refresh();

signals:
    void showAllClicked();

protected:
    // A new language renews the texts.
    void changeEvent(QEvent* event) override;

private:
    void retranslateButton();

    dac::Table& contacts_;
    QLabel* label_;
    QPushButton* showAll_;
    QString text_;
    QString condition_;
};
