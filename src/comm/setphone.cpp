#include "comm/setphone.h"

#include "comm/servis.h"
#include "data/DMUnit.h"
#include "ui/Icons.h"

#include <QPushButton>
#include <QStatusBar>

TFormSelectPhone* FormSelectPhone = nullptr;

TFormSelectPhone::TFormSelectPhone(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelectPhone"));
    setWindowTitle(QStringLiteral("Выбор номера"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedWidth(231);
    resize(231, 348);

    BitBtnPhone = new QPushButton(QStringLiteral("Phone"), this);
    BitBtnPhone->setObjectName(QStringLiteral("BitBtnPhone"));
    BitBtnPhone->setIcon(Icons::themed(QStringLiteral("call-start")));
    BitBtnPhone->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), Panel1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(70, 8, 90, 25);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFormSelectPhone::~TFormSelectPhone()
{
    if (FormSelectPhone == this)
        FormSelectPhone = nullptr;
}

void TFormSelectPhone::showEvent(QShowEvent* event)
{
    CreateControls();
    QDialog::showEvent(event);
}

void TFormSelectPhone::CreateControls()
{
    qDeleteAll(numberButtons);
    numberButtons.clear();
    int y = 10;
    dac::Table* t = DM ? &DM->TabMain : nullptr;
    if (t && t->active() && t->recNo() >= 0) {
        for (int i = 0; i < t->fieldCount(); ++i) {
            const dac::Field* f = t->field(i);
            const QString number = f->asString();
            if (!f->visible() || f->tag() != 100 || number.isEmpty())
                continue;
            auto* b = new QPushButton(BitBtnPhone->icon(), number, this);
            b->setObjectName(QStringLiteral("Phone%1").arg(numberButtons.size() + 1));
            b->setGeometry(20, y, 200, 40);
            b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px;"));
            b->show();
            connect(b, &QPushButton::clicked, this, [this, b] { BitBtnPhoneClick(b); });
            numberButtons << b;
            y += 50;
        }
    }
    // The outer height is y + 100, title bar and border included.
    const int frame = frameGeometry().height() - geometry().height();
    setFixedHeight(qMax(1, y + 100 - frame));
    const int statusHeight = 19;
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    Panel1->setGeometry(0, height() - statusHeight - 41, width(), 41);
}

void TFormSelectPhone::BitBtnPhoneClick(QPushButton* button)
{
    servis::DialNumber(button->text());
}
