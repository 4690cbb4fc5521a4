/*
 * Shows the coming birthdays in a table and dials the chosen contact. showList copies the list
 * into the model, chooses the first row and shows or hides the window. A change of the current row
 * runs chosenChanged, which rebuilds the dial button and its menu from that contact's numbers. The
 * function at the end uses neither table nor model: it puts one birthday into the rows of a
 * reminder window.
 */
#include "scheduler/Birthdays.h"

#include "comm/servis.h"
#include "scheduler/Message.h"
#include "ui/FormHelpers.h"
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

    // Read directly by TFormBirthdays::chosen, which returns a pointer into it; that pointer holds
    // only until the next reset.
    std::vector<Birthday> rows;

    void reset(const std::vector<Birthday>& list, const QDate& today)
    {
        // A reset makes the view forget its current row without a currentRowChanged signal, so
        // showList has to choose a row and update the button itself.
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
        // Only the weight is set; the view takes the family and size from its own font.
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
            // An age of 0 leaves the cell blank. It stands for an unknown birth year, and also
            // comes out for a contact born in the year of the listed day.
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
    // Three empty titles from the start, because columnCount counts them: the form's constructor
    // sets the resize modes of columns 0 to 2 before the first reset, and those columns must exist
    // by then.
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
    listView = new QTableView(this);
    listView->setObjectName(QStringLiteral("ListBirthdays"));
    FormHelpers::nameByMessage(listView, QStringLiteral("M1836"), QStringLiteral("Дни рождения"));
    listView->setModel(model_);
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView->setSelectionMode(QAbstractItemView::SingleSelection);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->verticalHeader()->hide();
    listView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    listView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    listView->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The selection model comes with setModel, so this connection has to follow that call; a
    // second setModel would leave it on the old one.
    connect(listView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFormBirthdays::chosenChanged);
    connect(listView, &QTableView::doubleClicked, this, &TFormBirthdays::dialChosen);

    auto* buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("Panel1"));
    dialButton = new QToolButton(buttonPanel);
    dialButton->setObjectName(QStringLiteral("BtnDial"));
    dialButton->setText(QStringLiteral("Позвонить"));
    dialButton->setAccessibleName(QStringLiteral("Позвонить"));
    dialButton->setIcon(Icons::themed(QStringLiteral("call-start")));
    dialButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dialButton->setMenu(new QMenu(dialButton));
    connect(dialButton, &QToolButton::clicked, this, &TFormBirthdays::dialChosen);
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"), buttonPanel);
    closeButton->setObjectName(QStringLiteral("BitBtn1"));
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto* strip = new QHBoxLayout(buttonPanel);
    strip->addWidget(dialButton);
    strip->addStretch();
    strip->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listView, 1);
    layout->addWidget(buttonPanel);
    // No row is chosen yet, so this starts the dial button disabled.
    chosenChanged();
}

TFormBirthdays::~TFormBirthdays()
{
    // Destroying another instance must not clear the pointer to the start-up one.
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
    listView->setCurrentIndex(model_->index(0, 0));
    // The line above may have run this already through the signal; a repeat gives the same result,
    // as everything is rebuilt from the current row.
    chosenChanged();
    show();
    raise();
}

const Birthday* TFormBirthdays::chosen() const
{
    const int row = listView->currentIndex().row();
    // With nothing chosen the index is invalid and its row is -1.
    return row >= 0 && row < int(model_->rows.size()) ? &model_->rows[std::size_t(row)] : nullptr;
}

void TFormBirthdays::chosenChanged()
{
    const Birthday* b = chosen();
    const QStringList numbers = b ? b->numbers : QStringList();
    dialButton->setEnabled(!numbers.isEmpty());
    // value(0) of an empty list is an empty string, which removes the previous contact's tip.
    dialButton->setToolTip(numbers.value(0));
    QMenu* menu = dialButton->menu();
    // clear() deletes the actions the menu owns together with their connections, so an earlier
    // contact's numbers cannot be dialled from it.
    menu->clear();
    for (const QString& number : numbers)
        connect(menu->addAction(number), &QAction::triggered, this,
                [number] { servis::DialNumber(number); });
    // The button itself dials the first number, so the arrow that opens the menu appears only from
    // two numbers on.
    dialButton->setPopupMode(numbers.size() > 1 ? QToolButton::MenuButtonPopup
                                                : QToolButton::DelayedPopup);
}

void TFormBirthdays::dialChosen()
{
    // A double click gets here even for a contact without numbers, when the button is disabled.
    if (const Birthday* b = chosen(); b && !b->numbers.isEmpty())
        servis::DialNumber(b->numbers.front());
}

void showBirthday(TFormMessage& window, const Birthday& b)
{
    // Translated first, so that the birthday's own title and captions are set last and stay.
    TranslateForms({&window}, LangFile);
    window.setWindowTitle(text("День рождения", "M1730"));
    // The null second caption tells showRows to keep the window's own caption for the date. The
    // numbers go into the description row, one to a line, where a long set can scroll.
    window.showRows(
        {text("Контакт", "M1731"), QString(), text("Возраст", "M1732"), text("Телефон", "M1733")},
        {b.name, QLocale::system().toString(b.date, QLocale::ShortFormat),
         b.age > 0 ? QString::number(b.age) : QString(), b.numbers.join(QLatin1Char('\n'))});
}
