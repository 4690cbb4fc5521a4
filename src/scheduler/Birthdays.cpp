#include "scheduler/Birthdays.h"

#include "comm/servis.h"
#include "scheduler/Message.h"
#include "ui/Icons.h"
#include "ui/IniLang.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFormBirthdays* FormBirthdays = nullptr;

namespace {

QString text(const char* fallback, const char* key)
{
    return GetMiscText(QString::fromUtf8(fallback), QString::fromLatin1(key));
}

} // namespace

// The rows of the list, read from the birthdays as the view asks for them, so
// that a long list costs no more than the rows on screen.
class BirthdayModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    std::vector<Birthday> rows;

    void reset(const std::vector<Birthday>& list, const QDate& today)
    {
        beginResetModel();
        rows = list;
        today_ = today;
        locale_ = QLocale::system();
        // The titles follow the language loaded now.
        titles_ = {text("Контакт", "M1731"), text("Дата", "M1734"), text("Возраст", "M1732")};
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(titles_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Birthday& b = rows[std::size_t(index.row())];
        if (role == Qt::FontRole && b.date == today_) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return b.name;
        case 1:
            return locale_.toString(b.date, QLocale::ShortFormat);
        default:
            return b.age > 0 ? QVariant(b.age) : QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < titles_.size())
            return titles_[section];
        return {};
    }

private:
    QDate today_;
    QLocale locale_;
    QStringList titles_{QString(), QString(), QString()};
};

TFormBirthdays::TFormBirthdays(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBirthdays"));
    setWindowTitle(QStringLiteral("Дни рождения"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(420, 260);

    model_ = new BirthdayModel(this);
    ListBirthdays = new QTableView(this);
    ListBirthdays->setObjectName(QStringLiteral("ListBirthdays"));
    ListBirthdays->setAccessibleName(QStringLiteral("Дни рождения"));
    ListBirthdays->setModel(model_);
    ListBirthdays->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListBirthdays->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBirthdays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBirthdays->verticalHeader()->hide();
    ListBirthdays->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListBirthdays->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ListBirthdays->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    connect(ListBirthdays->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFormBirthdays::chosenChanged);
    connect(ListBirthdays, &QTableView::doubleClicked, this,
            &TFormBirthdays::ListBirthdaysDblClick);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BtnDial = new QToolButton(Panel1);
    BtnDial->setObjectName(QStringLiteral("BtnDial"));
    BtnDial->setText(QStringLiteral("Позвонить"));
    BtnDial->setAccessibleName(QStringLiteral("Позвонить"));
    BtnDial->setIcon(Icons::themed(QStringLiteral("call-start")));
    BtnDial->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtnDial->setMenu(new QMenu(BtnDial));
    connect(BtnDial, &QToolButton::clicked, this, &TFormBirthdays::BtnDialClick);
    BitBtn1 = new QPushButton(QStringLiteral("Закрыть"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormBirthdays::BitBtn1Click);
    auto* strip = new QHBoxLayout(Panel1);
    strip->addWidget(BtnDial);
    strip->addStretch();
    strip->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBirthdays, 1);
    layout->addWidget(Panel1);
    chosenChanged();
}

TFormBirthdays::~TFormBirthdays()
{
    if (FormBirthdays == this)
        FormBirthdays = nullptr;
}

void TFormBirthdays::showList(const std::vector<Birthday>& list, const QDate& today)
{
    model_->reset(list, today);
    if (list.empty()) {
        chosenChanged();
        hide();
        return;
    }
    ListBirthdays->setCurrentIndex(model_->index(0, 0));
    chosenChanged();
    show();
    raise();
}

const std::vector<Birthday>& TFormBirthdays::list() const
{
    return model_->rows;
}

const Birthday* TFormBirthdays::chosen() const
{
    const int row = ListBirthdays->currentIndex().row();
    return row >= 0 && row < int(model_->rows.size()) ? &model_->rows[std::size_t(row)] : nullptr;
}

void TFormBirthdays::chosenChanged()
{
    const Birthday* b = chosen();
    const QStringList numbers = b ? b->numbers : QStringList();
    BtnDial->setEnabled(!numbers.isEmpty());
    BtnDial->setToolTip(numbers.value(0));
    QMenu* menu = BtnDial->menu();
    menu->clear();
    for (const QString& number : numbers)
        connect(menu->addAction(number), &QAction::triggered, this,
                [number] { servis::DialNumber(number); });
    BtnDial->setPopupMode(numbers.size() > 1 ? QToolButton::MenuButtonPopup
                                             : QToolButton::DelayedPopup);
}

void TFormBirthdays::BtnDialClick()
{
    if (const Birthday* b = chosen(); b && !b->numbers.isEmpty())
        servis::DialNumber(b->numbers.front());
}

void TFormBirthdays::ListBirthdaysDblClick()
{
    BtnDialClick();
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
