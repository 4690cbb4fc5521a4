/*
 * Paints the start-up picture in code, lays it out with the name and a vertical bar in a fixed 215
 * by 368 window, and moves the bar as start-up reports its steps. The child widgets belong to the
 * panel and the panel to the window, so deleting the window frees them all.
 */
#include "app/Splash.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>

namespace {

// The product picture: an address book with a telephone receiver.
QPixmap productPicture()
{
    QPixmap pm(105, 262);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF book(8, 40, 89, 130);
    p.setPen(QPen(QColor(40, 60, 110), 2));
    p.setBrush(QColor(70, 110, 180));
    p.drawRoundedRect(book, 6, 6);
    p.setBrush(QColor(235, 240, 250));
    // The book spans x 8 to 97, so this page strip runs from 87 to 95, inside the cover's edge.
    p.drawRect(QRectF(book.right() - 10, book.top() + 6, 8, book.height() - 12));
    // Five index tabs, 22 apart: the first starts at y 54 and the last ends at 154, above the
    // book's bottom at 170.
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(book.right() - 4, book.top() + 14 + i * 22, 8, 12));
    QPainterPath receiver;
    receiver.moveTo(22, 200);
    receiver.cubicTo(22, 250, 83, 250, 83, 200);
    p.setPen(QPen(QColor(40, 60, 110), 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(receiver);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    // Taking 10 off the right centres the letter on the cover left of the page strip.
    p.drawText(book.adjusted(0, 0, -10, 0), Qt::AlignCenter, QStringLiteral("T"));
    return pm;
}

} // namespace

TFormSplash::TFormSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(215, 368);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 215, 368);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image1"));
    // Same size as the pixmap, so nothing is cut off; x 55 centres it, as (215 - 105) / 2 = 55.
    picture->setGeometry(55, 9, 105, 262);
    picture->setPixmap(productPicture());
    picture->setAccessibleName(QStringLiteral("Telvari"));

    auto* name = new QLabel(QStringLiteral("Telvari\nEnterprise Edition"), panel);
    name->setObjectName(QStringLiteral("Label1"));
    name->setAlignment(Qt::AlignCenter);
    QFont f = name->font();
    f.setPixelSize(13);
    name->setFont(f);
    name->setGeometry(50, 288, 115, 40);

    progress = new QProgressBar(panel);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->setOrientation(Qt::Vertical);
    progress->setGeometry(176, 10, 10, 256);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setAccessibleName(QStringLiteral("Loading"));

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormSplash::advance(int step)
{
    // QProgressBar ignores a value beyond its range, so without the cap a step of 20 from 90 would
    // leave the bar at 90 instead of filling it.
    progress->setValue(qMin(progress->maximum(), progress->value() + step));
}
