/*
 * Builds the bar of letter buttons that starts a quick search, and makes those buttons usable
 * through accessibility tools. Both alphabets are created once and put in one exclusive group with
 * "ВСЁ"; setShowsLatin only changes which of them are visible. setLanguage picks the alphabet to
 * begin with, and the toggle button changes it afterwards. A click reaches the owner as
 * letterClicked, which carries no letter, so the owner reads it from downCaption.
 */
#include "main/LetterBar.h"

#include "lang/Texts.h"
#include "ui/FlowLayout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QHBoxLayout>

namespace {

constexpr int kButtonHeight = 21;

// The accessible face of a letter button: named by its caption, checkable,
// and both of its actions click it.
class LetterButtonAccessible : public QAccessibleWidget
{
public:
    explicit LetterButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::CheckBox) {}

    // The cast holds because the factory makes this class only for TLetterButton objects, which
    // are tool buttons.
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the button wins over the caption. The Cyrillic buttons set
        // none and are therefore read by their caption.
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        if (!button()->isEnabled())
            return {};
        return {toggleAction(), pressAction()};
    }
    void doAction(const QString& name) override
    {
        // Checks the enabled state again, since the button may have been disabled after the action
        // names were listed. Going through click() checks the button and emits the same signals as
        // the mouse.
        if (button()->isEnabled() && (name == toggleAction() || name == pressAction()))
            button()->click();
    }
};

// Qt asks the installed factories in turn by class name; null means that this one does not handle
// the object and lets the search go on.
QAccessibleInterface* letterButtonFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TLetterButton") && object && object->isWidgetType())
        return new LetterButtonAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

QToolButton* textButton(QToolButton* b, const QString& name, const QString& caption)
{
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setFixedHeight(kButtonHeight);
    b->setMinimumWidth(24);
    return b;
}

} // namespace

TLetterButton::TLetterButton(QWidget* parent) : QToolButton(parent)
{
    // The static initialiser runs once, when the first letter button is created, so the factory is
    // not installed again for each further button.
    static const bool installed = [] {
        QAccessible::installFactory(letterButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setCheckable(true);
}

TLetterBar::TLetterBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dfsToolBar3"));
    setToolTip(QStringLiteral("Панель быстрого поиска"));
    setAccessibleName(QStringLiteral("Панель быстрого поиска"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    toggle_ = new QToolButton(this);
    toggle_->setObjectName(QStringLiteral("dfsToolBar3Toggle"));
    toggle_->setAutoRaise(true);
    toggle_->setFixedSize(12, kButtonHeight);
    toggle_->setArrowType(Qt::LeftArrow);
    toggle_->setToolTip(QStringLiteral("Свернуть или развернуть панель"));
    toggle_->setAccessibleName(toggle_->toolTip());
    connect(toggle_, &QToolButton::clicked, this, [this] { setMaximized(!maximized_); });
    outer->addWidget(toggle_, 0, Qt::AlignTop);

    content_ = new QWidget(this);
    auto* flow = new TFlowLayout(content_);
    letterGroup = new QButtonGroup(this);
    letterGroup->setExclusive(true);

    allButton = textButton(new TLetterButton(content_), QStringLiteral("ToolButtonAll"),
                           QStringLiteral("ВСЁ"));
    letterGroup->addButton(allButton);
    flow->addWidget(allButton);
    alphabetToggle = textButton(new QToolButton(content_), QStringLiteral("LatinLetters"),
                                QStringLiteral("A–Z"));
    alphabetToggle->setCheckable(true);
    flow->addWidget(alphabetToggle);
    // Uses clicked, not toggled: setShowsLatin calls setChecked on this same button, which would
    // emit toggled and call back into it.
    connect(alphabetToggle, &QToolButton::clicked, this,
            [this](bool latin) { setShowsLatin(latin); });
    // Ъ and Ь are left out, as Russian words do not begin with them. The 31 letters get the names
    // ToolButton96 to ToolButton126.
    const QString letters = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЫЭЮЯ");
    for (int i = 0; i < letters.size(); ++i) {
        QToolButton* b = textButton(new TLetterButton(content_),
                                    QStringLiteral("ToolButton%1").arg(96 + i), letters.mid(i, 1));
        letterButtons << b;
        letterGroup->addButton(b);
        flow->addWidget(b);
    }
    // The Latin letters, shown instead of the Cyrillic ones when chosen.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString letter(QLatin1Char{c});
        latinButtons << textButton(new TLetterButton(content_),
                                   QStringLiteral("LatinLetter") + letter, letter);
    }
    const QPair<const char*, QChar> umlauts[] = {
        {"AE", QChar(0x00C4)}, {"OE", QChar(0x00D6)}, {"UE", QChar(0x00DC)}};
    for (const auto& [suffix, letter] : umlauts)
        umlautButtons << textButton(new TLetterButton(content_),
                                    QStringLiteral("LatinLetter") + QLatin1String(suffix),
                                    QString(letter));
    // The Cyrillic letters, the Latin ones and the umlauts all join the same group, so pressing a
    // letter releases one that is down in the alphabet now hidden.
    for (QToolButton* b : latinButtons + umlautButtons) {
        b->setAccessibleName(b->text());
        b->hide();
        letterGroup->addButton(b);
        flow->addWidget(b);
    }
    // Must come after the alphabet toggle and all three button lists exist, because it changes
    // their texts and visibility. The update buttons below are not touched by it.
    setLanguage(Language::Russian);

    updateButton = textButton(new QToolButton(content_), QStringLiteral("tlButtonUpdates"),
                              QStringLiteral("Update"));
    updateButton->setEnabled(false);
    updateAllButton = textButton(new QToolButton(content_), QStringLiteral("tlButtonUpdateAll"),
                                 QStringLiteral("Update All"));
    flow->addWidget(updateButton);
    flow->addWidget(updateAllButton);
    outer->addWidget(content_, 1);
    // The group does not contain the alphabet toggle, so changing the alphabet does not start a
    // search.
    connect(letterGroup, &QButtonGroup::buttonClicked, this, &TLetterBar::letterClicked);
    connect(updateButton, &QToolButton::clicked, this, &TLetterBar::updateClicked);
    connect(updateAllButton, &QToolButton::clicked, this, &TLetterBar::updateAllClicked);
}

// Hides the content widget as a whole. The arrow button lies outside it and stays to bring it
// back, and the checked letter is kept meanwhile.
void TLetterBar::setMaximized(bool on)
{
    maximized_ = on;
    content_->setVisible(on);
    toggle_->setArrowType(on ? Qt::LeftArrow : Qt::RightArrow);
}

// Looks at hidden buttons too, so a letter still counts as down after the other alphabet has been
// brought up.
QString TLetterBar::downCaption() const
{
    QString caption;
    for (QAbstractButton* b : letterGroup->buttons())
        if (b->isChecked())
            caption = b->text();
    return caption;
}

void TLetterBar::chooseAll()
{
    // The exclusive group releases the letter that was down. setChecked emits no click, so
    // letterClicked is not raised and no search starts.
    allButton->setChecked(true);
}

void TLetterBar::setUpdatesWaiting(bool waiting)
{
    updateButton->setEnabled(waiting);
}

// Includes the buttons of the hidden alphabet, so the chain does not depend on which one is shown.
// The collapse arrow is not part of it.
QList<QWidget*> TLetterBar::tabChain() const
{
    QList<QWidget*> chain{allButton, alphabetToggle};
    for (QToolButton* b : letterButtons + latinButtons + umlautButtons)
        chain << b;
    chain << updateButton << updateAllButton;
    return chain;
}

void TLetterBar::setLanguage(Language language)
{
    // Stored before setShowsLatin, which reads it to decide on the umlauts. The call below also
    // replaces an alphabet the user had picked by hand.
    language_ = language;
    alphabetToggle->setToolTip(GetMiscText(QStringLiteral("M1784"), QStringLiteral("M1784")));
    alphabetToggle->setAccessibleName(
        GetMiscText(QStringLiteral("M1783"), QStringLiteral("M1783")));
    setShowsLatin(language != Language::Russian);
}

void TLetterBar::setShowsLatin(bool latin)
{
    showsLatin_ = latin;
    alphabetToggle->setChecked(latin);
    // The caption names the alphabet a click brings.
    alphabetToggle->setText(latin ? QStringLiteral("А–Я") : QStringLiteral("A–Z"));
    for (QToolButton* b : letterButtons)
        b->setVisible(!latin);
    for (QToolButton* b : latinButtons)
        b->setVisible(latin);
    // With Latin letters in English, A to Z show without Ä, Ö and Ü; in German all of them show;
    // with Cyrillic letters none do.
    for (QToolButton* b : umlautButtons)
        b->setVisible(latin && language_ == Language::German);
}
