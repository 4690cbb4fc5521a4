#include "scheduler/SchedulerEdit.h"

#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "platform/Prompt.h"
#include "ui/DBControls.h"
#include "ui/DBNavigator.h"
#include "ui/FormHelpers.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

TFormSchedulerEdit* FormSchedulerEdit = nullptr;

namespace {

// A click on a label puts the focus into its box.
class LabelClickFocus : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            if (auto* l = qobject_cast<QLabel*>(watched); l && l->buddy())
                l->buddy()->setFocus(Qt::MouseFocusReason);
        return false;
    }
};

} // namespace

TFormSchedulerEdit::TFormSchedulerEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSchedulerEdit"));
    setWindowTitle(QStringLiteral("Задача"));
    setSizeGripEnabled(true);
    setGeometry(330, 109, 427, 419);
    dac::DataSource* src = &DM->dsScheduler;

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setFixedSize(95, 304);
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    Image1->setGeometry((95 - 32) / 2, 16, 32, 32);

    auto* focusOnClick = new LabelClickFocus(this);
    auto label = [this, focusOnClick](const char* name, const QString& text, QWidget* box,
                                      bool clickFocus) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        box->setAccessibleName(text);
        if (clickFocus) {
            l->setBuddy(box);
            l->installEventFilter(focusOnClick);
        }
        return l;
    };
    DBEdit1 = new TDBEdit(QStringLiteral("DBEdit1"), src, QStringLiteral("Contact"), 0, this);
    DBEdit1->setFixedWidth(187);
    DBDateEdit1 =
        new TDBDateEdit(QStringLiteral("DBDateEdit1"), src, QStringLiteral("ContactDate"), this);
    DBEdit3 = new TDBEdit(QStringLiteral("DBEdit3"), src, QStringLiteral("ContactHour"), 0, this);
    DBEdit3->setFixedWidth(67);
    DBEdit4 = new TDBEdit(QStringLiteral("DBEdit4"), src, QStringLiteral("ContactMin"), 0, this);
    DBEdit4->setFixedWidth(67);
    DBEdit2 =
        new TDBEdit(QStringLiteral("DBEdit2"), src, QStringLiteral("NotyfiBehindDays"), 0, this);
    DBEdit5 =
        new TDBEdit(QStringLiteral("DBEdit5"), src, QStringLiteral("NotyfiBehindHours"), 0, this);
    DBEdit6 =
        new TDBEdit(QStringLiteral("DBEdit6"), src, QStringLiteral("NotyfiBehindMin"), 0, this);
    DBMemo1 = new TDBMemo(QStringLiteral("DBMemo1"), src, QStringLiteral("ContactDesc"), this);
    DBMemo1->setFixedSize(185, 35);

    Label1 = label("Label1", QStringLiteral("Задача"), DBEdit1, true);
    Label2 = label("Label2", QStringLiteral("Дата"), DBDateEdit1, false);
    DBDateEdit1->edit()->setAccessibleName(Label2->text());
    Label3 = label("Label3", QStringLiteral("Час"), DBEdit3, true);
    Label4 = label("Label4", QStringLiteral("Минуты"), DBEdit4, true);
    Label5 = label("Label5", QStringLiteral("Сообщать за дней"), DBEdit2, true);
    Label6 = label("Label6", QStringLiteral("Сообщать за часов"), DBEdit5, true);
    Label7 = label("Label7", QStringLiteral("Сообщать за минут"), DBEdit6, true);
    Label8 = label("Label8", QStringLiteral("Описание"), DBMemo1, false);

    // The boxes in a column, the minute beside the hour.
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    int row = 0;
    auto addRow = [&](QLabel* l, QWidget* box) {
        boxes->addWidget(l, row++, 0, 1, 2);
        boxes->addWidget(box, row++, 0, 1, 2, Qt::AlignLeft);
    };
    addRow(Label1, DBEdit1);
    addRow(Label2, DBDateEdit1);
    boxes->addWidget(Label3, row, 0);
    boxes->addWidget(Label4, row++, 1);
    boxes->addWidget(DBEdit3, row, 0, Qt::AlignLeft);
    boxes->addWidget(DBEdit4, row++, 1, Qt::AlignLeft);
    addRow(Label5, DBEdit2);
    addRow(Label6, DBEdit5);
    addRow(Label7, DBEdit6);
    addRow(Label8, DBMemo1);
    boxes->setRowStretch(row, 1);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(16, 12, 16, 4);
    middle->setSpacing(49);
    middle->addWidget(Panel2, 0, Qt::AlignTop);
    middle->addLayout(boxes, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    DBNavigator1 = new TDBNavigator(QStringLiteral("DBNavigator1"), src, Panel1);
    std::tie(BitBtn1, BitBtn2) = FormHelpers::addOkCancelStrip(Panel1, DBNavigator1);
    BitBtn1->setDefault(true);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(middle, 1);
    layout->addWidget(Panel1);
    layout->addWidget(StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormSchedulerEdit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormSchedulerEdit::BitBtn2Click);
}

TFormSchedulerEdit::~TFormSchedulerEdit()
{
    if (FormSchedulerEdit == this)
        FormSchedulerEdit = nullptr;
}

void TFormSchedulerEdit::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Отмена"; the title-bar button only hides the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtn2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormSchedulerEdit::BitBtn1Click()
{
    postPendingTask();
    accept();
}

void TFormSchedulerEdit::BitBtn2Click()
{
    cancelPendingTask();
    reject();
}

void postPendingTask()
{
    dac::Table& t = DM->TabScheduler;
    try {
        if (t.editing())
            t.post();
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
}

void cancelPendingTask()
{
    try {
        DM->TabScheduler.cancel();
    } catch (...) {
    }
}

void SchedulerAddExecute()
{
    dac::Table& t = DM->TabScheduler;
    if (!t.active())
        t.open();
    t.insert(); // the new task takes its key with the new row
    if (FormSchedulerEdit)
        Prompt::exec(FormSchedulerEdit);
}

void SchedulerEditExecute()
{
    dac::Table& t = DM->TabScheduler;
    if (!t.active())
        t.open();
    if (FormSchedulerEdit)
        Prompt::exec(FormSchedulerEdit);
}
