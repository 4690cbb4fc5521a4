#pragma once

#include "lang/Language.h"

#include <QDialog>

#include <QLocale>

class QToolButton;

// The start-up language window: a prompt, a picture per language labelled
// with that language's own name, and "OK". It opens in the desktop's language
// with that language chosen; a click on a picture tells the chosen language
// and closes the window, and "OK" tells the one chosen.
class TFormLanguageChoice : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLanguageChoice(QWidget* parent = nullptr,
                                 const QLocale& desktop = QLocale::system());
    ~TFormLanguageChoice() override;

    // The language chosen at the moment (at first the desktop's).
    Language chosen() const;

signals:
    // A picture was clicked: the main window applies and stores the language.
    void languageChosen(Language language);

protected:
    // Opens centred on the desktop.
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* buttonOf(Language language) const;

    QToolButton* englishButton;
    QToolButton* germanButton;
    QToolButton* russianButton;
};

extern TFormLanguageChoice* FormLanguageChoice;
