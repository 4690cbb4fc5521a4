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

    QToolButton* ToolButtonAll;
    QList<QToolButton*> letterButtons; // ToolButton96 .. ToolButton126
    QToolButton* tlButtonUpdates;
    QToolButton* tlButtonUpdateAll;
    QButtonGroup* group;

    bool maximized() const { return maximized_; }
    void setMaximized(bool on);

    // The caption of the button that is down (the last one found), or empty.
    QString downCaption() const;

private:
    QWidget* content_;
    QToolButton* toggle_;
    bool maximized_ = true;
};
