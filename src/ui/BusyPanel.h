#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

namespace dac {
class Reader;
}

// A strip at the foot of a grid's rows, above its scroll bar, while its dataset
// is being read away from the window's thread: a running bar, what is going on
// (with the rows read so far), and a button that cancels the reading (so does
// Escape in the grid). It shows only when the reading lasts more than a moment.
class TBusyPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TBusyPanel(QWidget* host);

    void setReader(dac::Reader* reader);
    QToolButton* cancelButton() const { return cancel_; }

    // The texts of every panel: the reading, the cancel button, and the rows
    // read so far ("%1" the count).
    static void setTexts(const QString& reading, const QString& cancel, const QString& rowsRead);

    // How long a reading runs before the panel shows.
    static constexpr int kDelayMs = 150;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void busyChanged(bool busy);
    void showProgress(int rows);
    void applyTexts();
    void place();
    // Where the host shows its content, in its own coordinates.
    QRect contentArea() const;

    QPointer<dac::Reader> reader_;
    QList<QMetaObject::Connection> connections_;
    QProgressBar* bar_;
    QLabel* label_;
    QToolButton* cancel_;
    QTimer* delay_;
    int rows_ = 0;
};
