#pragma once

#include <QToolButton>

// A large command-bar button: its picture above its action's caption, the
// caption broken into two lines where one would not fit, and the button wider
// where a word is longer than its width.
class TSpeedButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
    // Runs `action`, showing its picture and caption.
    void setCommand(QAction* action);

    // The caption with a line break at the blank that best fits `width`.
    static QString wrapped(const QString& caption, const QFontMetrics& fm, int width);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    void updateCaption();
};
