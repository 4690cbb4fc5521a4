#pragma once

#include <QPoint>
#include <QWidget>

// A sticky note: a small frameless yellow window above all others, with a
// text box, dragged by the strip above its line and closed by its "X". Its
// text is kept nowhere.
class TFormStickyMarks : public QWidget
{
    Q_OBJECT
public:
    explicit TFormStickyMarks(QWidget* owner = nullptr);
    ~TFormStickyMarks() override;

    // Makes a new note owned by `owner`, in the language loaded now, and shows
    // it centred on the desktop without waiting.
    static TFormStickyMarks* open(QWidget* owner);

protected:
    // The bare surface of the strip acts as a title bar.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool dragging_ = false;
    QPoint dragOffset_;
};

// The note made at start-up, never shown: it takes the language texts.
extern TFormStickyMarks* FormStickyMarks;
