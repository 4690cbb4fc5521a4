#pragma once

#include <QDialog>

class QLabel;

// The about box: the product name with its edition and version, the licence,
// where the settings and the database live, and a close button.
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
    ~TFormAbout() override;

    // Shows the version and licence in the chosen language, the settings file
    // and the database (`server` empty for this computer).
    void showFacts(const QString& settingsFile, const QString& server, const QString& database);

private:
    QLabel* version_;
    QLabel* licence_;
    QLabel* settings_;
    QLabel* database_;
};

extern TFormAbout* FormAbout;
