#pragma once

#include "lang/Language.h"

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
// the update buttons. Two alphabets share the bar, one shown at a time: the
// Cyrillic letters, and the Latin A-Z (with Ä, Ö, Ü in German); a toggle
// button beside "ВСЁ" shows the other. The language decides which comes
// first. Buttons are as wide as their captions; what does not fit the
// window's width folds onto a further row. The user can collapse it to a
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

    // Shows the language's alphabet (Latin for English and German) and its
    // texts; the other alphabet stays a click away.
    void setLanguage(Language language);
    bool showsLatin() const { return showsLatin_; }
    void setShowsLatin(bool latin);

signals:
    // "ВСЁ" or a letter was clicked.
    void letterClicked();
    // Update: read the contacts again; Update All: reconnect and read all.
    void updateClicked();
    void updateAllClicked();

private:
    QToolButton* allButton;            // ToolButtonAll
    QList<QToolButton*> letterButtons; // ToolButton96 .. ToolButton126
    QToolButton* alphabetToggle;       // LatinLetters
    QList<QToolButton*> latinButtons;  // LatinLetterA .. LatinLetterZ
    QList<QToolButton*> umlautButtons; // LatinLetterAE, LatinLetterOE, LatinLetterUE
    QToolButton* updateButton;         // tlButtonUpdates
    QToolButton* updateAllButton;      // tlButtonUpdateAll
    QButtonGroup* letterGroup;
    QWidget* content_;
    QToolButton* toggle_;
    bool maximized_ = true;
    bool showsLatin_ = false;
    Language language_ = Language::Russian;
};
