#pragma once

#include "lang/Language.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

// The start-up language window: a prompt, a picture per language and "OK".
// A click on a picture tells the chosen language and closes the window;
// "OK" closes it with nothing applied.
class TFormLanguageChoice : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLanguageChoice(QWidget* parent = nullptr);
    ~TFormLanguageChoice() override;

    // Prompt.
    QLabel* Label5;
    // Language pictures, left to right: English, German, Russian.
    QToolButton* ImageLngEng;
    QToolButton* ImageLngUSA;
    QToolButton* ImageLngRu;
    // Closes without a choice.
    QPushButton* BitBtn1;

signals:
    // A picture was clicked: the main window applies and stores the language.
    void languageChosen(Language language);

protected:
    // Opens centred on the desktop.
    void showEvent(QShowEvent* event) override;
};

extern TFormLanguageChoice* FormLanguageChoice;
