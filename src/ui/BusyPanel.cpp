/*
 * Lays a strip with a running bar, a row count and a cancel button over a grid while its reader is
 * busy. The reader's busyChanged starts a one-shot timer, and the strip is placed and shown only
 * when that runs out; the end of the reading stops the timer and hides it. An event filter on the
 * host keeps the strip in position and turns Escape into a cancel. The texts and the list of
 * panels are shared, so setTexts reaches every panel at once.
 */
#include "ui/BusyPanel.h"

#include "dataaccess/Reader.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

namespace {

struct Texts
{
    QString reading = QStringLiteral("Чтение из базы данных…");
    QString cancel = QStringLiteral("Прервать");
    QString rowsRead = QStringLiteral("прочитано строк: %1");
};

Texts& texts()
{
    static Texts t;
    return t;
}

// The panels now alive: the constructor adds each one and its destroyed signal takes it out, so
// setTexts never meets a dead pointer.
QList<TBusyPanel*>& panels()
{
    static QList<TBusyPanel*> all;
    return all;
}

} // namespace

TBusyPanel::TBusyPanel(QWidget* host) : QFrame(host)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 0); // running, with no end known
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(120);
    label_ = new QLabel(this);
    // A narrow grid shortens the text, never the button.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cancel_ = new QToolButton(this);
    cancel_->setIcon(QIcon::fromTheme(QStringLiteral("process-stop")));
    cancel_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(bar_);
    row->addWidget(label_, 1);
    row->addWidget(cancel_);
    connect(cancel_, &QToolButton::clicked, this, [this] {
        if (reader_)
            reader_->cancel();
    });
    delay_ = new QTimer(this);
    delay_->setSingleShot(true);
    delay_->setInterval(kDelayMs);
    connect(delay_, &QTimer::timeout, this, [this] {
        place();
        show();
        raise();
    });
    host->installEventFilter(this);
    if (auto* view = qobject_cast<QAbstractScrollArea*>(host))
        view->viewport()->installEventFilter(this);
    hide();
    panels() << this;
    connect(this, &QObject::destroyed, [this] { panels().removeAll(this); });
    applyTexts();
}

void TBusyPanel::setReader(dac::Reader* reader)
{
    // Without this a former reader would go on driving the strip.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    reader_ = reader;
    // A reader may already be at work when it is handed over, its signal long sent, so its state
    // is asked for here. A null reader counts as idle and hides the strip.
    busyChanged(reader && reader->busy());
    if (!reader)
        return;
    connections_ << connect(reader, &dac::Reader::busyChanged, this, &TBusyPanel::busyChanged);
    connections_ << connect(reader, &dac::Reader::progress, this, &TBusyPanel::showProgress);
}

void TBusyPanel::setTexts(const QString& reading, const QString& cancel, const QString& rowsRead)
{
    texts() = Texts{reading, cancel, rowsRead};
    for (TBusyPanel* p : panels())
        p->applyTexts();
}

void TBusyPanel::applyTexts()
{
    cancel_->setText(texts().cancel);
    cancel_->setToolTip(texts().cancel);
    cancel_->setAccessibleName(texts().cancel);
    cancel_->setAccessibleDescription(texts().reading);
    bar_->setAccessibleName(texts().reading);
    // Builds the label again in the new language without losing the count reached.
    showProgress(rows_);
}

void TBusyPanel::busyChanged(bool busy)
{
    rows_ = 0;
    showProgress(0);
    // A reading that ends within kDelayMs stops the timer before it fires, so the strip does not
    // flash up for short ones.
    if (busy) {
        delay_->start();
        return;
    }
    delay_->stop();
    hide();
}

void TBusyPanel::showProgress(int rows)
{
    rows_ = rows;
    QString text = texts().reading;
    if (rows > 0)
        text += QStringLiteral(" ") + texts().rowsRead.arg(rows);
    label_->setText(text);
    if (isVisible())
        place();
}

QRect TBusyPanel::contentArea() const
{
    const QWidget* host = parentWidget();
    // The viewport is a child of the host, so its geometry is already in the host's coordinates.
    if (const auto* view = qobject_cast<const QAbstractScrollArea*>(host))
        return view->viewport()->geometry();
    return host->rect();
}

void TBusyPanel::place()
{
    // At the foot of the rows, clear of the scroll bars and the headers.
    const QRect area = contentArea();
    const QSize hint = sizeHint();
    // Half the area, or more if the hint needs it, but never wider than the area: a hint of 200
    // gives 300 in an area of 600 and 150 in an area of 150.
    const int width = qMin(area.width(), qMax(hint.width(), area.width() / 2));
    const int height = qMin(area.height(), hint.height());
    // The gap shrinks to nothing when the strip needs the full height. QRect::bottom() is one less
    // than top plus height, hence the + 1 below: top 20, height 100 and a strip of 30 put it at
    // 119 + 1 - 30 - 4 = 86.
    const int gap = qMin(4, area.height() - height);
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() + 1 - height - gap, width,
                height);
}

bool TBusyPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The host or its viewport (which a scroll bar coming or going resizes).
    if (event->type() == QEvent::Resize && isVisible())
        place();
    // Escape in the grid cancels the reading the strip shows.
    if (watched == parentWidget() && isVisible() && reader_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting the ShortcutOverride makes Qt send Escape on as a key press instead of firing
        // a shortcut bound to it. Only that key press cancels, so one stroke cancels once.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            reader_->cancel();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
