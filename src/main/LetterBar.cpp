#include "LetterBar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

QToolButton* textButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setFixedSize(56, 21);
    return b;
}

} // namespace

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
    toggle_->setFixedSize(12, 21);
    toggle_->setArrowType(Qt::LeftArrow);
    toggle_->setToolTip(QStringLiteral("Свернуть или развернуть панель"));
    toggle_->setAccessibleName(toggle_->toolTip());
    connect(toggle_, &QToolButton::clicked, this, [this] { setMaximized(!maximized_); });
    outer->addWidget(toggle_);

    content_ = new QWidget(this);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group = new QButtonGroup(this);
    group->setExclusive(true);

    ToolButtonAll = textButton(content_, QStringLiteral("ToolButtonAll"), QStringLiteral("ВСЁ"));
    const QString letters = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЫЭЮЯ");
    QList<QToolButton*> all{ToolButtonAll};
    for (int i = 0; i < letters.size(); ++i) {
        auto* b =
            textButton(content_, QStringLiteral("ToolButton%1").arg(96 + i), letters.mid(i, 1));
        letterButtons << b;
        all << b;
    }
    for (QToolButton* b : all) {
        b->setCheckable(true);
        group->addButton(b);
        row->addWidget(b);
    }
    tlButtonUpdates =
        textButton(content_, QStringLiteral("tlButtonUpdates"), QStringLiteral("Update"));
    tlButtonUpdates->setEnabled(false);
    tlButtonUpdateAll =
        textButton(content_, QStringLiteral("tlButtonUpdateAll"), QStringLiteral("Update All"));
    tlButtonUpdates->setFixedWidth(70);
    tlButtonUpdateAll->setFixedWidth(80);
    row->addWidget(tlButtonUpdates);
    row->addWidget(tlButtonUpdateAll);
    row->addStretch();
    outer->addWidget(content_, 1);
    setFixedHeight(21);
}

void TLetterBar::setMaximized(bool on)
{
    maximized_ = on;
    content_->setVisible(on);
    toggle_->setArrowType(on ? Qt::LeftArrow : Qt::RightArrow);
}

QString TLetterBar::downCaption() const
{
    QString caption;
    for (QAbstractButton* b : group->buttons())
        if (b->isChecked())
            caption = b->text();
    return caption;
}
