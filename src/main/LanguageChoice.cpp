#include "main/LanguageChoice.h"

#include "comm/servis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TFormLanguageChoice* FormLanguageChoice = nullptr;

namespace {

constexpr int kSize = 48;

// A flag of three horizontal stripes.
QPixmap stripes(const QColor& top, const QColor& middle, const QColor& bottom)
{
    QPixmap p(kSize, kSize);
    QPainter g(&p);
    const QColor colours[] = {top, middle, bottom};
    for (int i = 0; i < 3; ++i)
        g.fillRect(0, i * kSize / 3, kSize, kSize / 3 + 1, colours[i]);
    return p;
}

// A white field with a red cross.
QPixmap cross()
{
    QPixmap p(kSize, kSize);
    p.fill(Qt::white);
    QPainter g(&p);
    const QColor red(0xc8, 0x10, 0x2e);
    g.fillRect(kSize / 2 - 5, 0, 10, kSize, red);
    g.fillRect(0, kSize / 2 - 5, kSize, 10, red);
    return p;
}

QToolButton* picture(QWidget* parent, const char* name, const QPixmap& pixmap, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(pixmap);
    b->setIconSize(QSize(kSize, kSize));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    return b;
}

} // namespace

TFormLanguageChoice::TFormLanguageChoice(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLanguageChoice"));
    setWindowTitle(QStringLiteral("Сообщение"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* prompt = new QLabel(servis::IsRussianSystem()
                                  ? QStringLiteral("Для первого запуска,\nвыберите язык.")
                                  : QStringLiteral("For first Run,\nplease select language."),
                              this);
    prompt->setObjectName(QStringLiteral("Label5"));
    prompt->setAlignment(Qt::AlignCenter);
    QToolButton* englishButton = picture(this, "ImageLngEng", cross(), QStringLiteral("English"));
    QToolButton* germanButton = picture(
        this, "ImageLngUSA", stripes(Qt::black, QColor(0xdd, 0x00, 0x00), QColor(0xff, 0xce, 0x00)),
        QStringLiteral("Deutsch"));
    QToolButton* russianButton = picture(
        this, "ImageLngRu", stripes(Qt::white, QColor(0x00, 0x39, 0xa6), QColor(0xd5, 0x2b, 0x1e)),
        QStringLiteral("Русский"));
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("BitBtn1"));

    auto choose = [this](Language language) {
        return [this, language] {
            emit languageChosen(language);
            accept();
        };
    };
    connect(englishButton, &QToolButton::clicked, this, choose(Language::English));
    connect(germanButton, &QToolButton::clicked, this, choose(Language::German));
    connect(russianButton, &QToolButton::clicked, this, choose(Language::Russian));
    connect(okButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* flags = new QHBoxLayout;
    for (QToolButton* b : {englishButton, germanButton, russianButton})
        flags->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(flags);
    layout->addWidget(okButton, 0, Qt::AlignCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormLanguageChoice::showEvent(QShowEvent* event)
{
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

TFormLanguageChoice::~TFormLanguageChoice()
{
    if (FormLanguageChoice == this)
        FormLanguageChoice = nullptr;
}
