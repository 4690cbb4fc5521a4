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
    p.drawRect(QRectF(book.right() - 10, book.top() + 6, 8, book.height() - 12));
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
    p.drawText(book.adjusted(0, 0, -10, 0), Qt::AlignCenter, QStringLiteral("T"));
    return pm;
}

} // namespace

TFormSplash::TFormSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(215, 368);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 215, 368);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(55, 9, 105, 262);
    Image1->setPixmap(productPicture());
    Image1->setAccessibleName(QStringLiteral("Telvari"));

    Label1 = new QLabel(QStringLiteral("Telvari\nEnterprise Edition"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setPixelSize(13);
    Label1->setFont(f);
    Label1->setGeometry(50, 288, 115, 40);

    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setOrientation(Qt::Vertical);
    ProgressBar1->setGeometry(176, 10, 10, 256);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("Loading"));

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormSplash::advance(int step)
{
    ProgressBar1->setValue(qMin(ProgressBar1->maximum(), ProgressBar1->value() + step));
}
