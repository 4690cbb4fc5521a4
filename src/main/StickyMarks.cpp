/*
 * Builds the small yellow note window and lets the user drag it. open() creates a note, translates
 * it, centres it on the screen and shows it. A left press on the top strip hands the move to the
 * window system; if that is refused, the press, move and release handlers carry the drag
 * themselves through dragging_ and dragOffset_. A note deletes itself when closed.
 */
#include "main/StickyMarks.h"

#include "ui/FormHelpers.h"
#include "ui/IniLang.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

TFormStickyMarks* FormStickyMarks = nullptr;

namespace {

constexpr int kWidth = 142;
constexpr int kHeight = 116;
// Shared by the layout and the mouse handling: the text box starts at this height, and a press at
// or below it does not drag.
constexpr int kStripHeight = 24;

QFont noteFont(int points)
{
    QFont f(QStringLiteral("MS Sans Serif"), points);
    // Lets Qt pick another sans serif face where the named font is not installed.
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace

TFormStickyMarks::TFormStickyMarks(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormStickyMarks"));
    setWindowTitle(QStringLiteral("Заметка"));
    setFixedSize(kWidth, kHeight);
    // Closing frees the note, so a pointer returned by open() must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::yellow);
    setPalette(p);
    setAutoFillBackground(true);

    auto* stripLine = new QFrame(this);
    stripLine->setObjectName(QStringLiteral("Bevel1"));
    stripLine->setFrameShape(QFrame::HLine);
    stripLine->setFrameShadow(QFrame::Sunken);
    stripLine->setGeometry(3, 23, 137, 2);

    auto* noteText = new QPlainTextEdit(this);
    noteText->setObjectName(QStringLiteral("Memo1"));
    noteText->setGeometry(0, kStripHeight, kWidth, 100);
    noteText->setFrameShape(QFrame::NoFrame);
    noteText->setFont(noteFont(8));
    QPalette mp = noteText->palette();
    mp.setColor(QPalette::Base, Qt::yellow);
    mp.setColor(QPalette::Text, palette().color(QPalette::Highlight));
    noteText->setPalette(mp);
    FormHelpers::nameByMessage(noteText, QStringLiteral("M1837"), QStringLiteral("Текст заметки"));

    auto* closeBox = new QToolButton(this);
    closeBox->setObjectName(QStringLiteral("StaticText1"));
    closeBox->setText(QStringLiteral("X"));
    closeBox->setToolTip(QStringLiteral("Закрыть заметку"));
    closeBox->setAccessibleName(closeBox->toolTip());
    closeBox->setGeometry(120, 2, 20, 20);
    closeBox->setFont(noteFont(10));
    closeBox->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid black; background: yellow; }"));
    connect(closeBox, &QToolButton::clicked, this, &QWidget::close);
}

TFormStickyMarks::~TFormStickyMarks()
{
    // open() does not store its notes in the global pointer, so closing one of them leaves it
    // alone.
    if (FormStickyMarks == this)
        FormStickyMarks = nullptr;
}

TFormStickyMarks* TFormStickyMarks::open(QWidget* owner)
{
    auto* note = new TFormStickyMarks(owner);
    TranslateForms({note}, LangFile);
    // The owner's screen is preferred, and the note's own is used without an owner. With a free
    // area of 1920 by 1040 at the origin, the centre (959, 519) less the note's (70, 57) puts the
    // corner at (889, 462).
    if (QScreen* s = owner ? owner->screen() : note->screen())
        note->move(s->availableGeometry().center() - note->rect().center());
    note->show();
    return note;
}

void TFormStickyMarks::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->position().y() >= kStripHeight) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window system moves the note when it can; otherwise it follows the
    // pointer here.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    dragging_ = true;
    // The distance from the note's corner to the pointer stays fixed during the drag. A press at
    // (510, 305) on a note at (500, 300) stores (10, 5), and a pointer at (560, 355) then moves
    // the note to (550, 350).
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void TFormStickyMarks::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        move(event->globalPosition().toPoint() - dragOffset_);
    else
        QWidget::mouseMoveEvent(event);
}

void TFormStickyMarks::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of any button ends the drag.
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}
