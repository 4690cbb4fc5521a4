/*
 * Shows a dialog with one dial button for each visible, non-empty field tagged 100 in the current
 * row of the contacts table. The constructor makes the fixed parts, and each show event rebuilds
 * the number buttons and then places the fixed parts to fit. The buttons keep the numbers read at
 * that moment, so a later move to another row shows only after the next show. A click passes the
 * button's text to servis::DialNumber.
 */
#include "comm/setphone.h"

#include "comm/servis.h"
#include "dataaccess/Table.h"
#include "ui/Icons.h"

#include <QPushButton>
#include <QStatusBar>

TFormSelectPhone* FormSelectPhone = nullptr;

TFormSelectPhone::TFormSelectPhone(dac::Table& contacts, QWidget* parent)
    : QDialog(parent), contacts_(contacts)
{
    setObjectName(QStringLiteral("FormSelectPhone"));
    setWindowTitle(QStringLiteral("Выбор номера"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedWidth(231);
    resize(231, 348);

    templateButton = new QPushButton(QStringLiteral("Phone"), this);
    templateButton->setObjectName(QStringLiteral("BitBtnPhone"));
    templateButton->setIcon(Icons::themed(QStringLiteral("call-start")));
    templateButton->hide();

    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    statusLine->setSizeGripEnabled(false);
    buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("Panel1"));
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"), buttonPanel);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setGeometry(70, 8, 90, 25);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

TFormSelectPhone::~TFormSelectPhone()
{
    if (FormSelectPhone == this)
        FormSelectPhone = nullptr;
}

void TFormSelectPhone::showEvent(QShowEvent* event)
{
    createNumberButtons();
    QDialog::showEvent(event);
}

void TFormSelectPhone::createNumberButtons()
{
    // The buttons of the previous showing go first, and their connections with them; otherwise
    // each showing would lay a new set over the old one.
    qDeleteAll(numberButtons_);
    numberButtons_.clear();
    int y = 10;
    const dac::Table& t = contacts_;
    if (t.active() && t.recNo() >= 0) {
        for (int i = 0; i < t.fieldCount(); ++i) {
            const dac::Field* f = t.field(i);
            const QString number = f->asString();
            // Tag 100 is the same tag that servis::RunCommunication dials. A skipped field leaves
            // y alone, so the buttons have no gaps between them.
            if (!f->visible() || f->tag() != 100 || number.isEmpty())
                continue;
            auto* b = new QPushButton(templateButton->icon(), number, this);
            b->setObjectName(QStringLiteral("Phone%1").arg(numberButtons_.size() + 1));
            b->setGeometry(20, y, 200, 40);
            b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px;"));
            b->show();
            connect(b, &QPushButton::clicked, this, [this, b] { dial(b); });
            numberButtons_ << b;
            y += 50;
        }
    }
    // The outer height is y + 100, title bar and border included.
    const int frame = frameGeometry().height() - geometry().height();
    // Two numbers leave y at 10 + 2 * 50 = 110, so the outer height is 210; with a frame of 30 the
    // inner height is 180. qMax keeps the height positive.
    setFixedHeight(qMax(1, y + 100 - frame));
    const int statusHeight = 19;
    statusLine->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // The panel ends where the status line begins: at a height of 180 it runs from 120 to 161, and
    // the status line from 161 to 180.
    buttonPanel->setGeometry(0, height() - statusHeight - 41, width(), 41);
}

void TFormSelectPhone::dial(QPushButton* button)
{
    servis::DialNumber(button->text());
}
