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

    auto* picturePanel = new QFrame(this);
    picturePanel->setObjectName(QStringLiteral("Panel1"));
    picturePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picturePanel->setGeometry(16, 24, 89, 97);
    auto* picture = new QLabel(picturePanel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picture->setGeometry((89 - 32) / 2, (97 - 32) / 2, 32, 32);

    captions_ = {label("Label1", QStringLiteral("Задача"), this, 119, 27),
                 label("Label2", QStringLiteral("Дата"), this, 119, 54),
                 label("Label3", QStringLiteral("Время"), this, 119, 80),
                 label("Label4", QStringLiteral("Описание"), this, 119, 107)};
    values_ = {label("lbTask", QStringLiteral("lbTask"), this, 177, 27),
               label("lbDate", QStringLiteral("lbDate"), this, 177, 54),
               label("lbTime", QStringLiteral("lbTime"), this, 177, 80),
               label("lbDesc", QStringLiteral("lbDesc"), this, 177, 107)};
    QLabel* description = values_[3];
    values_[0]->setFixedWidth(319 - 177 - 8);
    for (QLabel* value : values_)
        value->setTextFormat(Qt::PlainText); // task texts are shown as typed
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setFixedSize(130, 223 - 41 - 22 - 107 - 4);

    auto* statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    statusLine->setSizeGripEnabled(false);
    statusLine->setGeometry(0, 223 - 22, 319, 22);
    auto* buttonPanel = new QFrame(this);
    buttonPanel->setObjectName(QStringLiteral("Panel2"));
    buttonPanel->setGeometry(0, 223 - 22 - 41, 319, 41);
    auto* okButton = new QPushButton(QStringLiteral("OK"), buttonPanel);
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    okButton->setDefault(true);
    okButton->setGeometry((319 - 90) / 2, 8, 90, 25);
    connect(okButton, &QPushButton::clicked, this, &QWidget::close);
}

TFormMessage::~TFormMessage()
{
    if (FormMessage == this)
        FormMessage = nullptr;
}

void TFormMessage::showReminder(const Reminder& r)
{
    showRows({}, {r.task, QLocale::system().toString(r.date, QLocale::ShortFormat),
                  reminderTimeText(r.hour, r.minute), r.description});
}

void TFormMessage::showRows(const QStringList& captions, const QStringList& values)
{
    for (int i = 0; i < kRows; ++i) {
        if (!captions.value(i).isNull())
            captions_[std::size_t(i)]->setText(captions.value(i));
        values_[std::size_t(i)]->setText(values.value(i));
    }
}
