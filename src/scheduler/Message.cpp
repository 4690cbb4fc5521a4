/*
 * Builds a window that stays on top and shows four rows of caption and value, the last of them in
 * a scroll area. showReminder translates the window and passes a task's texts to showRows, which
 * other callers can also use with captions of their own. Each filling lets the window grow to the
 * height the texts need. Captions and values sit in two arrays where the index is the row, so both
 * must keep the same order.
 */
#include "scheduler/Message.h"

#include "scheduler/Reminders.h"
#include "ui/FormStorage.h"
#include "ui/IniLang.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

TFormMessage* FormMessage = nullptr;

namespace {

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Top alignment keeps the text at the first line when the label is taller than it needs.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

TFormMessage::TFormMessage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMessage"));
    setWindowTitle(QStringLiteral("Задача"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    auto* picturePanel = new QFrame(this);
    picturePanel->setObjectName(QStringLiteral("Panel1"));
    picturePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picturePanel->setFixedSize(89, 97);
    auto* picture = new QLabel(picturePanel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // The panel has no layout, so the picture is centred by hand: (89 - 32) / 2 = 28 from the left
    // and (97 - 32) / 2 = 32 from the top, in whole pixels.
    picture->setGeometry((89 - 32) / 2, (97 - 32) / 2, 32, 32);

    captions_ = {label("Label1", QStringLiteral("Задача"), this),
                 label("Label2", QStringLiteral("Дата"), this),
                 label("Label3", QStringLiteral("Время"), this),
                 label("Label4", QStringLiteral("Описание"), this)};
    // A long description scrolls below its caption's row.
    auto* descriptionScroller = new QScrollArea(this);
    descriptionScroller->setObjectName(QStringLiteral("DescriptionScroller"));
    descriptionScroller->setFrameShape(QFrame::NoFrame);
    // The label follows the width of the scroll area, so the description wraps and needs scrolling
    // only downwards.
    descriptionScroller->setWidgetResizable(true);
    descriptionScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The names given as texts are placeholders until showRows replaces all four.
    values_ = {label("lbTask", QStringLiteral("lbTask"), this),
               label("lbDate", QStringLiteral("lbDate"), this),
               label("lbTime", QStringLiteral("lbTime"), this),
               label("lbDesc", QStringLiteral("lbDesc"), descriptionScroller)};
    for (QLabel* value : values_) {
        // Left to itself, QLabel guesses the format, and a text that looks like HTML would lose
        // its tags.
        value->setTextFormat(Qt::PlainText); // task texts are shown as typed
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // A long title wraps onto further lines.
    values_[0]->setWordWrap(true);
    QLabel* description = values_[3];
    description->setWordWrap(true);
    // The scroll area takes the label over as its child, which is why row 3 of the grid below gets
    // the scroll area and not the label.
    descriptionScroller->setWidget(description);
    const int line = fontMetrics().lineSpacing();
    descriptionScroller->setMinimumHeight(4 * line);
    descriptionScroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The captions in a column as wide as the widest of them, the values
    // beside them in the rest.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(12);
    rows->setVerticalSpacing(line / 2);
    for (int i = 0; i < kRows; ++i) {
        rows->addWidget(captions_[std::size_t(i)], i, 0);
        rows->addWidget(
            i == 3 ? static_cast<QWidget*>(descriptionScroller) : values_[std::size_t(i)], i, 1);
    }
    rows->setColumnStretch(1, 1);
    // Spare height goes to the description, so enlarging the window shows more of it.
    rows->setRowStretch(3, 1);
    for (QLabel* caption : captions_)
        caption->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(16, 16, 16, 8);
    middle->setSpacing(14);
    middle->addWidget(picturePanel, 0, Qt::AlignTop);
    middle->addLayout(rows, 1);

    auto* buttonPanel = new QFrame(this);
    buttonPanel->setObjectName(QStringLiteral("Panel2"));
    auto* okButton = new QPushButton(QStringLiteral("OK"), buttonPanel);
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    okButton->setDefault(true);
    okButton->setMinimumWidth(90);
    auto* buttons = new QHBoxLayout(buttonPanel);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addStretch(1);
    connect(okButton, &QPushButton::clicked, this, &QWidget::close);
    auto* statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    statusLine->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(middle, 1);
    layout->addWidget(buttonPanel);
    layout->addWidget(statusLine);

    // Wide enough for a title of a few words on a line, never wider than
    // a third of a small screen.
    const int valueWidth = fontMetrics().averageCharWidth() * 32;
    for (QLabel* value : values_)
        value->setMaximumWidth(valueWidth);
    // A wrapping label can be squeezed very narrow, so the title keeps at least half of the
    // greatest width.
    values_[0]->setMinimumWidth(fontMetrics().averageCharWidth() * 16);
    // Never smaller than 319 by 223 at the start, and larger when the font makes the layout need
    // it.
    resize(qMax(319, sizeHint().width()), qMax(223, sizeHint().height()));
}

TFormMessage::~TFormMessage()
{
    if (FormMessage == this)
        FormMessage = nullptr;
}

void TFormMessage::showReminder(const Reminder& r)
{
    // A reminder speaks the language the windows speak now.
    TranslateForms({this}, LangFile);
    // An empty caption list keeps the captions just translated: value(i) past its end is a null
    // string, which showRows skips.
    showRows({}, {r.task, QLocale::system().toString(r.date, QLocale::ShortFormat),
                  reminderTimeText(r.hour, r.minute), r.description});
}

// A null caption leaves the label as it is, while an empty one that is not null clears it. Values
// have no such exception: a missing one blanks its row, so nothing of an earlier reminder remains.
void TFormMessage::showRows(const QStringList& captions, const QStringList& values)
{
    for (int i = 0; i < kRows; ++i) {
        if (!captions.value(i).isNull())
            captions_[std::size_t(i)]->setText(captions.value(i));
        values_[std::size_t(i)]->setText(values.value(i));
    }
    // The window takes the height the new texts need, within the screen.
    if (QLayout* l = layout())
        l->activate();
    // The layout was activated first so that sizeHint() already counts the new texts. The height
    // only grows: a window 223 high whose texts need 300 becomes 300, and stays so when shorter
    // texts follow.
    resize(width(), qMax(height(), sizeHint().height()));
    // Has to follow the resize, which takes no account of the screen.
    FormStorage::fitToScreen(this);
}
