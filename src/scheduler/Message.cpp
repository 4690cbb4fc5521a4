#include "scheduler/Message.h"

#include "scheduler/Reminders.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

TFormMessage* FormMessage = nullptr;

namespace {

QLabel* label(const char* name, const QString& text, QWidget* parent, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    return l;
}

} // namespace

TFormMessage::TFormMessage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMessage"));
    setWindowTitle(QStringLiteral("Задача"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(319, 223);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(16, 24, 89, 97);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Image1->setGeometry((89 - 32) / 2, (97 - 32) / 2, 32, 32);

    Label1 = label("Label1", QStringLiteral("Задача"), this, 119, 27);
    Label2 = label("Label2", QStringLiteral("Дата"), this, 119, 54);
    Label3 = label("Label3", QStringLiteral("Время"), this, 119, 80);
    Label4 = label("Label4", QStringLiteral("Описание"), this, 119, 107);
    lbTask = label("lbTask", QStringLiteral("lbTask"), this, 177, 27);
    lbDate = label("lbDate", QStringLiteral("lbDate"), this, 177, 54);
    lbTime = label("lbTime", QStringLiteral("lbTime"), this, 177, 80);
    lbDesc = label("lbDesc", QStringLiteral("lbDesc"), this, 177, 107);
    lbTask->setFixedWidth(319 - 177 - 8);
    for (QLabel* value : {lbTask, lbDate, lbTime, lbDesc})
        value->setTextFormat(Qt::PlainText); // task texts are shown as typed
    lbDesc->setWordWrap(true);
    lbDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbDesc->setFixedSize(130, 223 - 41 - 22 - 107 - 4);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 223 - 22, 319, 22);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 223 - 22 - 41, 319, 41);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry((319 - 90) / 2, 8, 90, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMessage::BitBtn1Click);
}

TFormMessage::~TFormMessage()
{
    if (FormMessage == this)
        FormMessage = nullptr;
}

void TFormMessage::showReminder(const Reminder& r)
{
    lbTask->setText(r.task);
    lbDate->setText(QLocale::system().toString(r.date, QLocale::ShortFormat));
    lbTime->setText(reminderTimeText(r.hour, r.minute));
    lbDesc->setText(r.description);
}

void TFormMessage::BitBtn1Click()
{
    close();
}
