#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;
class QButtonGroup;

// The letter bar: "ВСЁ" and the letter buttons in one exclusive group, then
// the update buttons. The user can collapse it to a small tab and expand it.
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
