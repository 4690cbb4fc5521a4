/*
 * Shows pairs of contacts that look alike and carries out what the user decides about each.
 * TFormDuplicates only displays pairs and records decisions; its callers supply the pairs, the
 * functions that load values and, through onMerge, the merge itself. importCheck works on records
 * not yet stored: merges stay in memory, and the list of records is rewritten only when the window
 * is accepted. findStored works on the database, where each merge takes effect at once. Pairs
 * refer to contacts by their index in the list that was searched, so that list must stay unchanged
 * while the window is open.
 */
#include "exchange/DuplicateReview.h"

#include "data/ContactStore.h"
#include "data/DMUnit.h"
#include "exchange/DuplicateStore.h"
#include "platform/Prompt.h"
#include "ui/FormHelpers.h"
#include "ui/IniLang.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>

namespace {

QString text(const char* fallback, const char* key)
{
    return GetMiscText(QString::fromUtf8(fallback), QString::fromLatin1(key));
}

// The fields' titles as the grids of `contacts` show them in the chosen language.
Duplicates::Labeller fieldTitles(const dac::Table& contacts)
{
    // The table is held by reference and asked at each call, so it must outlive the returned
    // function. A closed table or a field it lacks gives the default label.
    return [&contacts](const QString& field) {
        if (contacts.active())
            if (dac::Field* f = contacts.findField(field))
                return f->displayLabel();
        return Duplicates::defaultLabel(field);
    };
}

QString personName(const Contact& v)
{
    const PersonName n = v.name();
    QStringList parts;
    for (const QString& part : {n.family, n.given, n.middle})
        if (!part.isEmpty())
            parts << part;
    // A contact without any part of a name, such as a firm, is shown by its organisation.
    if (parts.isEmpty())
        parts << v.text(MainCol::JOB_ORG);
    return parts.join(QLatin1Char(' '));
}

// The fields shown side by side, in the contact table's order.
QStringList shownFields()
{
    QStringList out;
    for (const QString& c : DuplicateStore::storedColumns()) {
        // The result of find is used without a test, so each stored column must also be known to
        // MainCol. Group and mark columns are not compared.
        const MainCol::Kind kind = MainCol::find(c)->kind;
        if (kind != MainCol::Kind::Group && kind != MainCol::Kind::Mark)
            out << c;
    }
    return out;
}

} // namespace

TFormDuplicates::TFormDuplicates(Duplicates::Labeller fieldTitle, QWidget* parent)
    : QDialog(parent), fieldTitle_(std::move(fieldTitle))
{
    setObjectName(QStringLiteral("FormDuplicates"));
    setWindowTitle(QStringLiteral("Дубликаты"));
    resize(760, 520);

    pairsLabel = new QLabel(QStringLiteral("Вероятные дубликаты"), this);
    pairsLabel->setObjectName(QStringLiteral("LabelPairs"));
    pairList = new QListWidget(this);
    pairList->setObjectName(QStringLiteral("ListPairs"));
    pairsLabel->setBuddy(pairList);
    compareGrid = new QTableWidget(0, 3, this);
    compareGrid->setObjectName(QStringLiteral("GridCompare"));
    compareGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    compareGrid->verticalHeader()->hide();
    compareGrid->horizontalHeader()->setStretchLastSection(true);

    mergeButton = new QPushButton(QStringLiteral("Объединить"), this);
    mergeButton->setObjectName(QStringLiteral("BitBtnMerge"));
    skipButton = new QPushButton(QStringLiteral("Пропустить"), this);
    skipButton->setObjectName(QStringLiteral("BitBtnSkip"));
    keepBothButton = new QPushButton(QStringLiteral("Оставить оба"), this);
    keepBothButton->setObjectName(QStringLiteral("BitBtnKeepBoth"));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("BitBtnOk"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("BitBtnCancel"));
    connect(mergeButton, &QPushButton::clicked, this, [this] { decide(Decision::Merge); });
    connect(skipButton, &QPushButton::clicked, this, [this] { decide(Decision::Skip); });
    connect(keepBothButton, &QPushButton::clicked, this, [this] { decide(Decision::KeepBoth); });
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before any pair is added, so that selecting the first row in setPairs already
    // fills the comparison.
    connect(pairList, &QListWidget::currentRowChanged, this, [this](int row) { showPair(row); });

    auto* left = new QWidget(this);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(pairsLabel);
    leftBox->addWidget(pairList);
    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(compareGrid);
    split->setStretchFactor(1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {mergeButton, skipButton, keepBothButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* all = new QVBoxLayout(this);
    all->addWidget(split);
    all->addLayout(buttons);

    TranslateForms({this}, LangFile);
    // Announced in the chosen language.
    pairList->setAccessibleName(FormHelpers::plainText(pairsLabel->text()));
    compareGrid->setAccessibleName(text("Сравнение контактов", "M1646"));
}

// Starts a new review with every pair undecided. `brief` gives the values for the names in the
// list and `loader` the full values for the comparison. Without `importing` the Skip and Cancel
// buttons are hidden, since merges of stored contacts are already done when clicked.
void TFormDuplicates::setPairs(std::vector<Duplicates::Pair> pairs, Loader brief, Loader loader,
                               bool importing)
{
    brief_ = std::move(brief);
    pairs_ = std::move(pairs);
    decisions_.assign(pairs_.size(), Decision::Undecided);
    loader_ = std::move(loader);
    skipButton->setVisible(importing);
    cancelButton->setVisible(importing);
    pairList->clear();
    for (int i = 0; i < int(pairs_.size()); ++i) {
        // The line is added blank because updateLine writes into an existing item. By now brief_,
        // pairs_ and decisions_ must be set, as it reads all three.
        pairList->addItem(QString());
        updateLine(i);
    }
    if (!pairs_.empty())
        pairList->setCurrentRow(0);
}

void TFormDuplicates::updateLine(int row)
{
    const Duplicates::Pair& p = pairs_[std::size_t(row)];
    // The names come from brief_, so during an import they stay as first found even after a merge
    // has changed the full values.
    QString line =
        personName(brief_(p.kept)) + QStringLiteral("  —  ") + personName(brief_(p.other));
    switch (decisions_[std::size_t(row)]) {
    case Decision::Merge:
        line += QStringLiteral("  [") + text("объединены", "M1638") + QLatin1Char(']');
        break;
    case Decision::Skip:
        line += QStringLiteral("  [") + text("пропущен", "M1639") + QLatin1Char(']');
        break;
    case Decision::KeepBoth:
        line += QStringLiteral("  [") + text("оставлены оба", "M1640") + QLatin1Char(']');
        break;
    case Decision::Undecided:
        break;
    }
    pairList->item(row)->setText(line);
}

void TFormDuplicates::showPair(int row)
{
    compareGrid->clearContents();
    compareGrid->setRowCount(0);
    const bool valid = row >= 0 && row < int(pairs_.size());
    // A pair already decided can still be looked at, but its three buttons are disabled.
    const bool open = valid && decisions_[std::size_t(row)] == Decision::Undecided;
    for (QPushButton* b : {mergeButton, skipButton, keepBothButton})
        b->setEnabled(open);
    if (!valid)
        return;
    // Loaded anew at each showing. During an import a later pair with the same kept contact
    // therefore shows the values left by the earlier merge.
    const Contact a = loader_(pairs_[std::size_t(row)].kept);
    const Contact b = loader_(pairs_[std::size_t(row)].other);
    compareGrid->setHorizontalHeaderLabels(
        {text("Поле", "M1641"), text("Контакт 1", "M1642"), text("Контакт 2", "M1643")});
    for (const QString& f : shownFields()) {
        // Fields empty in both contacts get no row.
        if (a.text(f).isEmpty() && b.text(f).isEmpty())
            continue;
        const int r = compareGrid->rowCount();
        compareGrid->insertRow(r);
        compareGrid->setItem(r, 0, new QTableWidgetItem(fieldTitle_(f)));
        compareGrid->setItem(r, 1, new QTableWidgetItem(a.text(f)));
        compareGrid->setItem(r, 2, new QTableWidgetItem(b.text(f)));
    }
    compareGrid->resizeColumnToContents(0);
}

void TFormDuplicates::choosePair(int row)
{
    pairList->setCurrentRow(row);
}

void TFormDuplicates::decide(Decision decision)
{
    const int row = pairList->currentRow();
    // A decision is final: a second click on a decided pair, or a click with no pair selected,
    // does nothing.
    if (row < 0 || row >= int(pairs_.size()) || decisions_[std::size_t(row)] != Decision::Undecided)
        return;
    // The merge runs before the decision is recorded. When it fails the pair stays undecided, and
    // the user can still skip it or keep both.
    if (decision == Decision::Merge && onMerge && !onMerge(pairs_[std::size_t(row)]))
        return;
    decisions_[std::size_t(row)] = decision;
    updateLine(row);
    // Looks for the next undecided pair, going round past the end: with 4 pairs and row 2 just
    // decided it tries 3, 0, 1 and then 2 itself, which no longer counts.
    for (int i = 1; i <= int(pairs_.size()); ++i) {
        const int next = (row + i) % int(pairs_.size());
        if (decisions_[std::size_t(next)] == Decision::Undecided) {
            pairList->setCurrentRow(next);
            return;
        }
    }
    // With nothing left to decide the selection stays where it is and no signal comes, so the pair
    // is shown again here to disable its buttons.
    showPair(row);
}

namespace DuplicateReview {

namespace {

void tellRefused(const QString& field)
{
    Prompt::show(
        text("Объединение не сделано: поле «%1» не вместит значения обоих контактов.", "M1644")
            .arg(field),
        Prompt::Icon::Warning);
}

// A contact as the import stores it: without the key, the group's key and
// the sticky mark, which the store sets itself.
Contact forStoring(Contact c)
{
    // `c` is a copy, so the caller's contact keeps these columns.
    for (const MainCol::Column& col : MainCol::kTable)
        if (MainCol::isOwn(col.id))
            c.remove(QLatin1String(col.name));
    return c;
}

} // namespace

// Leaves `records` untouched when it returns false. On success it holds the records kept, followed
// by one entry for each stored contact that was merged into.
bool importCheck(TDM& dm, std::vector<Contact>& records, QWidget* parent)
{
    ContactStore& store = dm.contacts();
    const Duplicates::Labeller fieldTitle = fieldTitles(dm.TabMain);
    std::vector<Contact> all = DuplicateStore::loadForCheck(store);
    // Stored contacts come first and the new records after them, so the index alone tells which is
    // which. With 100 stored contacts, index 101 is the second new record, fresh[1].
    const int firstNew = int(all.size());
    all.insert(all.end(), records.begin(), records.end());
    const std::vector<Duplicates::Pair> pairs = Duplicates::find(all, firstNew);
    if (pairs.empty())
        return true;

    // The full values: a stored contact's read when first needed, then
    // changed by each merge into it.
    std::map<int, Contact> stored;
    // Merges change this copy; `records` keeps the original group, picture and origin for the
    // final list.
    std::vector<Contact> fresh = records;
    // Returns a reference that stays valid while other contacts are loaded: a map does not move
    // its elements on insertion, and `fresh` is never resized. The merge below depends on this, as
    // it holds two such references at once.
    auto values = [&](int index) -> Contact& {
        if (index >= firstNew)
            return fresh[std::size_t(index - firstNew)];
        auto it = stored.find(index);
        if (it == stored.end())
            it = stored.emplace(index, DuplicateStore::load(store, all[std::size_t(index)].key()))
                     .first;
        return it->second;
    };
    std::vector<bool> dropped(records.size(), false);
    std::map<int, int> replaced; // stored index -> its key, for those merged into

    TFormDuplicates form(fieldTitle, parent);
    form.setPairs(
        pairs, [&](int index) { return all[std::size_t(index)]; },
        [&](int index) { return values(index); }, true);
    form.onMerge = [&](const Duplicates::Pair& p) {
        QString field;
        const Contact merged =
            Duplicates::merge(values(p.kept), values(p.other), &field, fieldTitle);
        // An empty result means the merge was refused; `field` then names the field that cannot
        // hold both values, and neither contact is changed.
        if (merged.isEmpty()) {
            tellRefused(field);
            return false;
        }
        values(p.kept) = merged;
        // A new record that is kept is already in `fresh`. A stored one must be noted, so that its
        // changed values are added to the list at the end.
        if (p.kept < firstNew)
            replaced[p.kept] = all[std::size_t(p.kept)].key();
        return true;
    };
    if (Prompt::exec(&form) != QDialog::Accepted)
        return false;

    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto d = form.decisions()[i];
        // Both decisions drop the second contact of the pair, which must be a new record for the
        // subtraction to hold: with 100 stored contacts, index 101 clears record 1. Pairs kept or
        // left undecided drop nothing.
        if (d == TFormDuplicates::Decision::Merge || d == TFormDuplicates::Decision::Skip)
            dropped[std::size_t(pairs[i].other - firstNew)] = true;
    }
    std::vector<Contact> out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (dropped[i])
            continue;
        // A merge changes the values; the group, picture and origin stay
        // those of the record.
        Contact r = forStoring(fresh[i]);
        r.group = records[i].group;
        r.photo = records[i].photo;
        r.photoType = records[i].photoType;
        r.origin = records[i].origin;
        r.replaces = 0;
        out.push_back(std::move(r));
    }
    // Each stored contact appears once here, however many records were merged into it. The merge
    // loaded it through values(), so its entry in `stored` exists.
    for (const auto& [index, key] : replaced) {
        Contact r = forStoring(stored[index]);
        r.group.clear();
        r.photo.clear();
        r.photoType.clear();
        // Carries the key of the stored contact these values belong to; records that are new have
        // 0 here. The origin names the key too, so that a value the database cannot hold is
        // reported against that contact.
        r.replaces = key;
        r.origin = MainCol::name(MainCol::NUM_MAIN) + QStringLiteral(" %1").arg(key);
        out.push_back(std::move(r));
    }
    records = std::move(out);
    return true;
}

std::function<bool(std::vector<Contact>&, QWidget*)> importCheckOn(TDM& dm)
{
    // Holds `dm` by reference, so it must outlive the returned function.
    return [&dm](std::vector<Contact>& records, QWidget* parent) {
        return importCheck(dm, records, parent);
    };
}

bool findStored(TDM& dm, QWidget* parent)
{
    ContactStore& store = dm.contacts();
    const Duplicates::Labeller fieldTitle = fieldTitles(dm.TabMain);
    const std::vector<Contact> all = DuplicateStore::loadForCheck(store);
    const std::vector<Duplicates::Pair> pairs = Duplicates::find(all);
    if (pairs.empty()) {
        Prompt::show(text("Вероятных дубликатов не найдено.", "M1645"), Prompt::Icon::Information);
        return false;
    }
    auto key = [&all](int index) { return all[std::size_t(index)].key(); };
    bool changed = false;
    TFormDuplicates form(fieldTitle, parent);
    form.setPairs(
        pairs, [&](int index) { return all[std::size_t(index)]; },
        [&](int index) { return DuplicateStore::load(store, key(index)); }, false);
    form.onMerge = [&](const Duplicates::Pair& p) {
        QString field;
        // A value that does not fit comes back as false with the field named, a database error as
        // an exception. Both are told to the user and leave the pair undecided; the exception is
        // caught here because it must not pass through Qt's signal handling.
        try {
            if (!DuplicateStore::merge(store, key(p.kept), key(p.other), &field, fieldTitle)) {
                tellRefused(field);
                return false;
            }
        } catch (const dac::DbError& e) {
            Prompt::error(e.text());
            return false;
        }
        changed = true;
        return true;
    };
    // The way the window is closed does not matter, since the merges are already in the database;
    // the result only says whether there was one.
    Prompt::exec(&form);
    return changed;
}

} // namespace DuplicateReview
