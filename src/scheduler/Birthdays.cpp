#include "Birthdays.h"

#include "Icons.h"
#include "IniLang.h"
#include "Message.h"
#include "servis.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFormBirthdays* FormBirthdays = nullptr;

namespace {

enum Column
{
    NameColumn,
    DateColumn,
    AgeColumn,
    DialColumn,
    ColumnCount
};

QString text(const char* fallback, const char* key)
{
    return GetMiscText(QString::fromUtf8(fallback), QString::fromLatin1(key));
}

QTableWidgetItem* item(const QString& value, bool bold)
{
    auto* i = new QTableWidgetItem(value);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (bold) {
        QFont f = i->font();
        f.setBold(true);
        i->setFont(f);
    }
    return i;
}

} // namespace

TFormBirthdays::TFormBirthdays(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBirthdays"));
    setWindowTitle(QStringLiteral("Дни рождения"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(440, 260);

    ListBirthdays = new QTableWidget(0, ColumnCount, this);
    ListBirthdays->setObjectName(QStringLiteral("ListBirthdays"));
    ListBirthdays->setAccessibleName(QStringLiteral("Дни рождения"));
    ListBirthdays->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListBirthdays->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBirthdays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBirthdays->verticalHeader()->hide();
    ListBirthdays->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int c : {DateColumn, AgeColumn, DialColumn})
        ListBirthdays->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = new QPushButton(QStringLiteral("Закрыть"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormBirthdays::BitBtn1Click);
    auto* strip = new QHBoxLayout(Panel1);
    strip->addStretch();
    strip->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBirthdays, 1);
    layout->addWidget(Panel1);
}

TFormBirthdays::~TFormBirthdays()
{
    if (FormBirthdays == this)
        FormBirthdays = nullptr;
}

void TFormBirthdays::showList(const std::vector<Birthday>& list, const QDate& today)
{
    list_ = list;
    ListBirthdays->clearContents();
    ListBirthdays->setRowCount(int(list_.size()));
    // The titles follow the language loaded now.
    ListBirthdays->setHorizontalHeaderLabels(
        {text("Контакт", "M1731"), text("Дата", "M1734"), text("Возраст", "M1732"), QString()});
    const QLocale locale = QLocale::system();
    for (int row = 0; row < int(list_.size()); ++row) {
        const Birthday& b = list_[std::size_t(row)];
        const bool isToday = b.date == today;
        ListBirthdays->setItem(row, NameColumn, item(b.name, isToday));
        ListBirthdays->setItem(row, DateColumn,
                               item(locale.toString(b.date, QLocale::ShortFormat), isToday));
        ListBirthdays->setItem(row, AgeColumn,
                               item(b.age > 0 ? QString::number(b.age) : QString(), isToday));
        if (b.numbers.isEmpty())
            continue;
        auto* dial = new QToolButton(ListBirthdays);
        dial->setObjectName(QStringLiteral("Dial%1").arg(row + 1));
        dial->setIcon(Icons::themed(QStringLiteral("call-start")));
        dial->setAccessibleName(text("Позвонить: %1", "M1735").arg(b.name));
        dial->setToolTip(b.numbers.front());
        dial->setAutoRaise(true);
        const QString first = b.numbers.front();
        connect(dial, &QToolButton::clicked, this, [first] { servis::DialNumber(first); });
        if (b.numbers.size() > 1) {
            auto* menu = new QMenu(dial);
            for (const QString& number : b.numbers)
                connect(menu->addAction(number), &QAction::triggered, this,
                        [number] { servis::DialNumber(number); });
            dial->setMenu(menu);
            dial->setPopupMode(QToolButton::MenuButtonPopup);
        }
        ListBirthdays->setCellWidget(row, DialColumn, dial);
    }
    if (list_.empty()) {
        hide();
        return;
    }
    show();
    raise();
}

QToolButton* TFormBirthdays::dialButton(int row) const
{
    return qobject_cast<QToolButton*>(ListBirthdays->cellWidget(row, DialColumn));
}

void TFormBirthdays::BitBtn1Click()
{
    close();
}

void showBirthday(TFormMessage& window, const Birthday& b)
{
    TranslateForms({&window}, LangFile);
    window.setWindowTitle(text("День рождения", "M1730"));
    window.Label1->setText(text("Контакт", "M1731"));
    window.Label3->setText(text("Возраст", "M1732"));
    window.Label4->setText(text("Телефон", "M1733"));
    window.lbTask->setText(b.name);
    window.lbDate->setText(QLocale::system().toString(b.date, QLocale::ShortFormat));
    window.lbTime->setText(b.age > 0 ? QString::number(b.age) : QString());
    window.lbDesc->setText(b.numbers.join(QLatin1Char('\n')));
}
