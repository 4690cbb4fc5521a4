#pragma once

#include "lang/Language.h"

#include <QDialog>

// The start-up language window: a prompt, a picture per language and "OK".
// A click on a picture tells the chosen language and closes the window;
// "OK" closes it with nothing applied.
class TFormLanguageChoice : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLanguageChoice(QWidget* parent = nullptr);
    ~TFormLanguageChoice() override;

signals:
    // A picture was clicked: the main window applies and stores the language.
    void languageChosen(Language language);

protected:
    // Opens centred on the desktop.
    void showEvent(QShowEvent* event) override;
};

extern TFormLanguageChoice* FormLanguageChoice;
