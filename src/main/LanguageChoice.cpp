/*
 * Asks for the program language with three picture buttons and an OK button, and reports the
 * answer through languageChosen. The constructor draws the flags, checks the button of the
 * desktop's language and translates the window into it. A click on a picture reports that
 * picture's language at once, while OK reports whichever button is checked; both then accept the
 * dialog. buttonOf and chosen map between languages and buttons in opposite directions.
 */
#include "main/LanguageChoice.h"

#include "lang/Texts.h"
#include "ui/IniLang.h"

#include <QButtonGroup>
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
    // With kSize 48 the stripes start at 0, 16 and 32 and are 17 high. The extra pixel leaves no
    // gap should kSize not divide by three; the next stripe paints over it, and the last is
    // clipped at the edge. Together they cover the whole pixmap, which starts out uninitialised.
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
    // 48 / 2 - 5 is 19, so a bar 10 wide leaves 19 pixels on either side and the cross is centred.
    g.fillRect(kSize / 2 - 5, 0, 10, kSize, red);
    g.fillRect(0, kSize / 2 - 5, kSize, 10, red);
    return p;
}

QToolButton* picture(QWidget* parent, const char* name, const QPixmap& pixmap, const QString& label)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(pixmap);
    b->setIconSize(QSize(kSize, kSize));
    b->setText(label);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(label);
    b->setAccessibleName(label);
    return b;
}

} // namespace

TFormLanguageChoice::TFormLanguageChoice(QWidget* parent, const QLocale& desktop) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLanguageChoice"));
    setWindowTitle(QStringLiteral("Выбор языка"));
    // Asking for just the title bar leaves out the system menu and the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* prompt = new QLabel(QStringLiteral("Выберите язык программы."), this);
    prompt->setObjectName(QStringLiteral("Label5"));
    prompt->setAlignment(Qt::AlignCenter);
    // Each language is named in its own words, whatever the window's language.
    englishButton = picture(this, "ImageLngEng", cross(), QStringLiteral("English"));
    germanButton = picture(this, "ImageLngUSA",
                           stripes(Qt::black, QColor(0xdd, 0x00, 0x00), QColor(0xff, 0xce, 0x00)),
                           QStringLiteral("Deutsch"));
    russianButton = picture(this, "ImageLngRu",
                            stripes(Qt::white, QColor(0x00, 0x39, 0xa6), QColor(0xd5, 0x2b, 0x1e)),
                            QStringLiteral("Русский"));
    auto* choices = new QButtonGroup(this);
    choices->setExclusive(true);
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    okButton->setDefault(true);

    // Makes a click handler for one language. The inner lambda holds the language by value,
    // because it runs long after this call has returned. The signal goes out before accept(), so
    // listeners have the choice before the dialog ends.
    auto choose = [this](Language language) {
        return [this, language] {
            emit languageChosen(language);
            accept();
        };
    };
    connect(englishButton, &QToolButton::clicked, this, choose(Language::English));
    connect(germanButton, &QToolButton::clicked, this, choose(Language::German));
    connect(russianButton, &QToolButton::clicked, this, choose(Language::Russian));
    connect(okButton, &QPushButton::clicked, this, [this] {
        emit languageChosen(chosen());
        accept();
    });

    auto* flags = new QHBoxLayout;
    for (QToolButton* b : {englishButton, germanButton, russianButton}) {
        choices->addButton(b);
        flags->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(flags);
    layout->addWidget(okButton, 0, Qt::AlignCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Until a language is chosen the window speaks the desktop's.
    const Language language = desktopLanguage(desktop);
    // setChecked does not emit clicked, so preselecting a language neither reports it nor closes
    // the window, although the handlers are already connected.
    buttonOf(language)->setChecked(true);
    if (const LangFilePtr texts = OpenLanguageFile(languageInfo(language).languageFile))
        TranslateForms({this}, texts);
    // Runs after the translation so that the accessible names match the captions the buttons
    // finally carry.
    for (QToolButton* b : {englishButton, germanButton, russianButton})
        b->setAccessibleName(b->text());
}

// English also serves as the result for a value outside the three cases, so the pointer returned
// is never null.
QToolButton* TFormLanguageChoice::buttonOf(Language language) const
{
    switch (language) {
    case Language::German:
        return germanButton;
    case Language::Russian:
        return russianButton;
    case Language::English:
        break;
    }
    return englishButton;
}

// The group is exclusive, so at most one button is checked and the order of the search does not
// matter. English is the answer if none is.
Language TFormLanguageChoice::chosen() const
{
    for (Language l : {Language::English, Language::German, Language::Russian})
        if (buttonOf(l)->isChecked())
            return l;
    return Language::English;
}

void TFormLanguageChoice::showEvent(QShowEvent* event)
{
    // For an available area of 1920 by 1080 the centre is (959, 539); a 300 by 200 window has its
    // own centre at (149, 99) and moves to (810, 440). Done here and not in the constructor,
    // because the layout has settled the size by now.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

TFormLanguageChoice::~TFormLanguageChoice()
{
    // Clears the global only if it points to this window, so destroying another instance leaves it
    // valid.
    if (FormLanguageChoice == this)
        FormLanguageChoice = nullptr;
}
