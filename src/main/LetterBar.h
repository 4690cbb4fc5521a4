#pragma once

#include <QToolButton>
#include <QWidget>

class QButtonGroup;

// A letter button: a check button sized to its caption whose accessibility
// actions ("Toggle", "Press") act as a click, so a screen reader's user gets
// the same search as a mouse user.
class TLetterButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TLetterButton(QWidget* parent = nullptr);
};

// The letter bar: "ВСЁ" and the letter buttons in one exclusive group, then
// the update buttons. Buttons are as wide as their captions; what does not fit
// the window's width folds onto a further row. The user can collapse it to a
// small tab and expand it.
class TLetterBar : public QWidget
{
    Q_OBJECT
public:
    explicit TLetterBar(QWidget* parent = nullptr);

    bool maximized() const { return maximized_; }
    void setMaximized(bool on);

    // The caption of the button that is down (the last one found), or empty.
    QString downCaption() const;
    // Puts "ВСЁ" down, as after a reading of every contact.
    void chooseAll();
    // Lights Update while another copy's changes wait to be read.
    void setUpdatesWaiting(bool waiting);
    // Every button in the order the keyboard visits them.
    QList<QWidget*> tabChain() const;

signals:
    // "ВСЁ" or a letter was clicked.
    void letterClicked();
    // Update: read the contacts again; Update All: reconnect and read all.
    void updateClicked();
    void updateAllClicked();

private:
    QToolButton* allButton;            // ToolButtonAll
    QList<QToolButton*> letterButtons; // ToolButton96 .. ToolButton126
    QToolButton* updateButton;         // tlButtonUpdates
    QToolButton* updateAllButton;      // tlButtonUpdateAll
    QButtonGroup* letterGroup;
    QWidget* content_;
    QToolButton* toggle_;
    bool maximized_ = true;
};
