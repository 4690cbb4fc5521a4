/*
 * Binds edit boxes, date boxes, memos and lookup lists to one field of a dataset's current row.
 * Each control owns a FieldLink: dataset signals run through refresh() into the control's show
 * callback, and the user's input runs through userChanged() into the field, putting the row into
 * editing first. The controls must tell the two directions apart, or showing a value would write
 * it back. The date box can also hold text that is no date yet; refuseUnreadDate finds such text
 * in a window and takes the user to it.
 */
#include "ui/DBControls.h"

#include "dataaccess/DataSource.h"
#include "dataaccess/Dataset.h"
#include "dataaccess/DbError.h"
#include "lang/Language.h"
#include "lang/Texts.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "ui/DatasetModel.h"
#include "ui/DateInput.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>

namespace {
const char* const kTagProperty = "communicationTag";
// The button beside a box, laid out in one row with it; the box takes the focus.
QToolButton* sideButton(QWidget* owner, QWidget* box, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(owner);
    // The name comes from the owner's, so the owner must be named before this call: "Born" gives
    // "BornButton".
    b->setObjectName(owner->objectName() + QStringLiteral("Button"));
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(box, 1);
    row->addWidget(b);
    owner->setFocusProxy(box);
    return b;
}

} // namespace

// Climbs from an inner box to the combo or date control around it and no further, so a tag on an
// ordinary container is not picked up. The first tag found ends the climb, 0 included; a control
// without one gives 0.
int controlTag(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant tag = w->property(kTagProperty);
        if (tag.isValid())
            return tag.toInt();
        if (!qobject_cast<const TDBComboEdit*>(w->parentWidget()) &&
            !qobject_cast<const TDBDateEdit*>(w->parentWidget()))
            break;
    }
    return 0;
}

void setControlTag(QWidget* control, int tag)
{
    control->setProperty(kTagProperty, tag);
}

// Gives the text as it stands in the box, which for a date may be text that has not reached the
// field. Other kinds of widget give an empty string.
QString controlText(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* c = qobject_cast<const TDBComboEdit*>(control))
        return c->text();
    if (auto* d = qobject_cast<const TDBDateEdit*>(control))
        return d->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(control))
        return m->toPlainText();
    if (auto* b = qobject_cast<const QComboBox*>(control))
        return b->currentText();
    return {};
}

// ---------------------------------------------------------------------------

FieldLink::FieldLink(QWidget* control, dac::DataSource* source, QString fieldName,
                     std::function<void(const QVariant&)> show)
    : QObject(control), control_(control), source_(source), fieldName_(std::move(fieldName)),
      show_(std::move(show))
{
    dac::Dataset* ds = dataset();
    // The signals are connected once, to the dataset the source has now; with none, the control
    // gets no refreshes from a dataset. Nothing is shown yet either, because the show callbacks
    // use the owner's link_, which is set only when this constructor has returned. The owner makes
    // the first refresh itself.
    if (!ds)
        return;
    using D = dac::Dataset;
    connect(ds, &D::currentRowChanged, this, &FieldLink::refresh);
    connect(ds, &D::layoutReset, this, &FieldLink::refresh);
    connect(ds, &D::stateChanged, this, &FieldLink::refresh);
    // Changes to rows other than the current one do not concern the control.
    connect(ds, &D::rowChanged, this, [this](int row) {
        if (dataset() && row == dataset()->recNo())
            refresh();
    });
}

dac::Dataset* FieldLink::dataset() const
{
    return source_ ? source_->dataset() : nullptr;
}

dac::Field* FieldLink::field() const
{
    dac::Dataset* ds = dataset();
    // Null for a closed dataset as well as for an unknown field, so callers need only one check.
    return ds && ds->active() ? ds->findField(fieldName_) : nullptr;
}

void FieldLink::refresh()
{
    // The control's own write makes the dataset signal a change; showing the value then would
    // rewrite the box under the user's cursor.
    if (writing_)
        return;
    dac::Field* f = field();
    dac::Dataset* ds = dataset();
    // A field implies a dataset, so ds needs no check of its own. Without a current row the
    // control is shown empty.
    show_(f && ds->recNo() >= 0 ? f->value() : QVariant());
}

void FieldLink::userChanged(const QVariant& value)
{
    dac::Dataset* ds = dataset();
    dac::Field* f = field();
    // Input without a field or a current row is dropped.
    if (!ds || !f || ds->recNo() < 0)
        return;
    writing_ = true;
    try {
        if (!ds->editing())
            ds->edit();
        f->setValue(value);
    } catch (const dac::DbError& e) {
        // Must be cleared before refresh(), which would otherwise return at once and leave the
        // refused input in the box.
        writing_ = false;
        refresh();
        Prompt::error(e.text());
        return;
    }
    writing_ = false;
}

// Puts the row into editing without changing a value, for text that cannot be stored yet.
void FieldLink::startEdit()
{
    dac::Dataset* ds = dataset();
    if (!ds || !field() || ds->recNo() < 0 || ds->editing())
        return;
    try {
        ds->edit();
    } catch (const dac::DbError& e) {
        Prompt::error(e.text());
    }
}

// ---------------------------------------------------------------------------

TDBEdit::TDBEdit(const QString& name, dac::DataSource* source, const QString& field, int tag,
                 QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(name);
    setControlTag(this, tag);
    link_ = new FieldLink(this, source, field, [this](const QVariant& v) {
        // The length limit has to be set before the text, because QLineEdit cuts what it is given
        // to its maximum. With an accepted length of 30, a stored text of 40 raises the limit to
        // 40.
        const QString text = DatasetModel::displayText(v);
        // The limit is for typing: a longer stored value is shown whole.
        if (dac::Field* f = link_ ? link_->field() : nullptr)
            setMaxLength(f->size() > 0 ? qMax(f->acceptedLength(), int(text.size())) : 32767);
        // Setting an equal text would still move the cursor to the end.
        if (this->text() != text)
            setText(text);
    });
    link_->refresh();
    // textEdited comes only from the user's typing, not from setText, so a refresh is not written
    // back. An emptied box stores null, not an empty string.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        link_->userChanged(t.isEmpty() ? QVariant() : QVariant(t));
    });
}

void TDBEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

// ---------------------------------------------------------------------------

TDBComboEdit::TDBComboEdit(const QString& name, dac::DataSource* source, const QString& field,
                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    // The inner box carries the whole binding to the field; this control adds only the button and
    // passes on the double click.
    edit_ = new TDBEdit(name + QStringLiteral("Edit"), source, field, 0, this);
    button_ =
        sideButton(this, edit_, QStringLiteral("…"), QStringLiteral("Выбрать из справочника"));
    connect(button_, &QToolButton::clicked, this, [this] {
        edit_->setFocus(); // the picked text goes into the focused box
        emit pickerClicked();
    });
    connect(edit_, &TDBEdit::doubleClicked, this, &TDBComboEdit::doubleClicked);
}

QString TDBComboEdit::text() const
{
    return edit_->text();
}

// ---------------------------------------------------------------------------

TDBDateEdit::TDBDateEdit(const QString& name, dac::DataSource* source, const QString& field,
                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(name + QStringLiteral("Edit"));
    button_ = sideButton(this, edit_, QStringLiteral("▾"), QStringLiteral("Календарь"));

    // Another row, or the edit saved or cancelled, shows the stored value
    // again; these come before the link's own refresh.
    if (dac::Dataset* ds = source ? source->dataset() : nullptr) {
        connect(ds, &dac::Dataset::currentRowChanged, this, [this] { keepTyped_ = false; });
        connect(ds, &dac::Dataset::stateChanged, this, [this, ds] {
            if (!ds->editing())
                keepTyped_ = false;
        });
    }
    // Qt calls slots in the order they were connected, so the link must be created after the two
    // connections above.
    link_ = new FieldLink(this, source, field, [this](const QVariant& v) { showValue(v); });
    // Also makes the link's first refresh.
    applyLanguage();
    connect(edit_, &QLineEdit::textEdited, this, &TDBDateEdit::typed);
    connect(edit_, &QLineEdit::editingFinished, this, &TDBDateEdit::left);

    auto* menu = new QMenu(this);
    auto* calendar = new QCalendarWidget(menu);
    calendar->setObjectName(name + QStringLiteral("Calendar"));
    auto* holder = new QWidgetAction(menu);
    holder->setDefaultWidget(calendar);
    menu->addAction(holder);
    connect(button_, &QToolButton::clicked, this, [this, menu, calendar] {
        // The calendar opens at the date in the box, or at today when the box holds none.
        const QDate current = read(edit_->text());
        calendar->setSelectedDate(current.isValid() ? current : Clock::today());
        menu->popup(button_->mapToGlobal(QPoint(0, button_->height())));
    });
    connect(calendar, &QCalendarWidget::activated, this, [this, menu](const QDate& d) {
        menu->hide();
        pick(d);
    });
}

// The language is asked for at each call, so after a change of language the text is read in the
// new order of day, month and year.
QDate TDBDateEdit::read(const QString& text) const
{
    return DateInput::parse(text, DateInput::orderOf(interfaceLanguage()), Clock::today().year());
}

void TDBDateEdit::showValue(const QVariant& v)
{
    // Both conditions are needed: typed text that does read as a date may give way to the stored
    // value in its standard form, while unread text would be lost.
    if (keepTyped_ && holdsUnreadText())
        return;
    keepTyped_ = false;
    setMarked(false);
    const QString format = DateInput::displayFormat(DateInput::orderOf(interfaceLanguage()));
    const QString text = v.isNull() ? QString() : v.toDate().toString(format);
    if (edit_->text() != text)
        edit_->setText(text);
}

void TDBDateEdit::typed(const QString& text)
{
    // A date is taken as soon as it reads as one; an empty box clears it.
    // Other text stays in the box, the row is being edited, and the field
    // holds what it held before the typing began, not a date read from a
    // part of the text ("20.12.85" of "20.12.85x").
    if (!keepTyped_) {
        // Taken at the first keystroke only; later ones would find a value that the typing itself
        // has put there.
        const dac::Field* f = link_->field();
        valueBeforeTyping_ = f && link_->dataset()->recNo() >= 0 ? f->value() : QVariant();
    }
    // Must be set before the calls below: startEdit does not hold off refreshes, and one arriving
    // in showValue would wipe the unread text.
    keepTyped_ = true;
    if (text.trimmed().isEmpty()) {
        setMarked(false);
        link_->userChanged(QVariant());
        return;
    }
    const QDate d = read(text);
    if (d.isValid()) {
        setMarked(false);
        link_->userChanged(d);
    } else if (const dac::Field* f = link_->field(); f && f->value() != valueBeforeTyping_) {
        // Typing "20.12.85" stores that date at once; the "x" after it makes the text unreadable,
        // the field differs from the value before typing, and the old value goes back in.
        link_->userChanged(valueBeforeTyping_);
    } else {
        link_->startEdit();
    }
}

// Runs when the user leaves the box or presses Enter. Readable or empty text ends the typing, so
// the next keystroke notes the field's value afresh; unread text stays, marked and with a tooltip.
void TDBDateEdit::left()
{
    if (!holdsUnreadText()) {
        keepTyped_ = false;
        link_->refresh(); // the date in the language's form
        return;
    }
    setMarked(true);
    QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), unreadMessage(), edit_);
}

// An empty or blank box does not count as unread, since it stands for no date.
bool TDBDateEdit::holdsUnreadText() const
{
    return !edit_->text().trimmed().isEmpty() && !read(edit_->text()).isValid();
}

QString TDBDateEdit::unreadMessage() const
{
    return GetMiscText(QStringLiteral("M1781"), QStringLiteral("M1781"))
        .arg(edit_->text().trimmed());
}

void TDBDateEdit::setMarked(bool on)
{
    if (marked_ == on)
        return;
    marked_ = on;
    if (on) {
        // Both colours are set, because a light text colour from a dark theme would be hard to
        // read on the pale background.
        QPalette p = edit_->palette();
        p.setColor(QPalette::Base, QColor(255, 214, 214));
        p.setColor(QPalette::Text, QColor(Qt::black));
        edit_->setPalette(p);
    } else {
        edit_->setPalette(QPalette()); // the window's own again
    }
    edit_->setToolTip(on ? unreadMessage() : QString());
    edit_->setAccessibleDescription(on ? unreadMessage() : QString());
}

void TDBDateEdit::applyLanguage()
{
    edit_->setPlaceholderText(GetMiscText(QStringLiteral("дд.мм.гггг"), QStringLiteral("M1780")));
    // setMarked does nothing when the mark is already on, so the message is put into the new
    // language here.
    if (marked_) {
        edit_->setToolTip(unreadMessage());
        edit_->setAccessibleDescription(unreadMessage());
    }
    link_->refresh();
}

void TDBDateEdit::showEvent(QShowEvent* event)
{
    // The language may have changed while the window was hidden.
    applyLanguage();
    QWidget::showEvent(event);
}

void TDBDateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        applyLanguage();
    QWidget::changeEvent(event);
}

QString TDBDateEdit::text() const
{
    return edit_->text();
}

void TDBDateEdit::pick(const QDate& date)
{
    // With this and the mark cleared, a refused date gives way to the stored value when
    // userChanged refreshes the box.
    keepTyped_ = false;
    setMarked(false);
    // setText does not emit textEdited, so typed() is not run and the date is handed to the link
    // directly.
    edit_->setText(
        date.toString(DateInput::displayFormat(DateInput::orderOf(interfaceLanguage()))));
    link_->userChanged(date);
}

// Looks through the children at every depth, pages of hidden tabs included. Only the box it
// returns is marked; null means that no date is unread.
TDBDateEdit* firstUnreadDate(QWidget* window)
{
    for (TDBDateEdit* d : window->findChildren<TDBDateEdit*>())
        if (d->holdsUnreadText()) {
            d->setMarked(true);
            return d;
        }
    return nullptr;
}

// True when an unread date was found and the user told of it, so the caller can stop what it was
// about to do.
bool refuseUnreadDate(QWidget* window)
{
    TDBDateEdit* box = firstUnreadDate(window);
    if (!box)
        return false;
    // QTabWidget keeps its pages in an inner stack, so a page's tab widget is its grandparent. The
    // climb goes on up to the window, which opens nested tabs at each level; it comes before
    // setFocus because a box on a hidden page cannot take the focus visibly.
    for (QWidget* w = box; w && w != window; w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        if (auto* pages = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
            pages && pages->indexOf(w) >= 0)
            pages->setCurrentWidget(w);
    }
    box->edit()->setFocus();
    Prompt::error(
        GetMiscText(QStringLiteral("M1782"), QStringLiteral("M1782")).arg(box->text().trimmed()));
    return true;
}

// ---------------------------------------------------------------------------

TDBMemo::TDBMemo(const QString& name, dac::DataSource* source, const QString& field,
                 QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(name);
    link_ = new FieldLink(this, source, field, [this](const QVariant& v) {
        const QString text = v.toString();
        // Setting the text again would throw away the cursor position and the undo history.
        if (toPlainText() != text)
            setPlainText(text);
    });
    link_->refresh();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also follows setPlainText, so the focus check keeps a refresh of an
        // unfocused memo from being written back; for a focused one the comparison with the field
        // below does that.
        dac::Field* f = link_->field();
        if (!f || !hasFocus())
            return; // only what the user types
        QString text = toPlainText();
        if (f->size() > 0 && text.size() > f->acceptedLength()) {
            text.truncate(f->acceptedLength());
            // Comes back into this handler with the shortened text, which now fits: with an
            // accepted length of 10, a paste of 12 characters is cut to 10. It also moves the
            // cursor to the start, hence the move to the end.
            setPlainText(text);
            moveCursor(QTextCursor::End);
        }
        if (text != f->asString())
            link_->userChanged(text.isEmpty() ? QVariant() : QVariant(text));
    });
}

void TDBMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

// ---------------------------------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(const QString& name, dac::DataSource* source,
                                     const QString& keyField, dac::Dataset* list,
                                     const QString& listKey, const QString& listName,
                                     QWidget* parent)
    : QComboBox(parent), list_(list), listKey_(listKey), listName_(listName)
{
    setObjectName(name);
    setProperty("dataField", keyField); // bound: language files leave its items alone
    link_ = new FieldLink(this, source, keyField, [this](const QVariant& v) {
        // reload() selects the row's value after filling, so a refresh that arrives halfway can be
        // dropped.
        if (filling_)
            return;
        // The list is filled when first needed. One that came out empty is tried again at each
        // refresh, so it fills once its dataset has been opened.
        if (count() == 0) {
            reload(); // selects the current value itself
            return;
        }
        filling_ = true;
        // A null value, or a key that the list lacks, leaves nothing selected.
        setCurrentIndex(v.isNull() ? -1 : findData(v.toInt()));
        filling_ = false;
    });
    link_->refresh();
    // activated comes only from the user's choice, so the selections made in code do not write to
    // the field.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            link_->userChanged(itemData(index));
    });
    // A list read again (the groups renamed into another language) shows at
    // once, once the reading has ended.
    if (list_)
        connect(
            list_, &dac::Dataset::layoutReset, this,
            [this] {
                // A list not filled yet is left to the next refresh or to the popup.
                if (count() > 0)
                    reload();
            },
            Qt::QueuedConnection);
}

void TDBLookupComboBox::reload()
{
    filling_ = true;
    clear();
    if (list_ && list_->active()) {
        // The loop below goes by recordCount(), so the rows are all fetched first.
        list_->fetchAll();
        dac::Field* key = list_->findField(listKey_);
        dac::Field* name = list_->findField(listName_);
        // If either column is missing the list stays empty. Each item carries its key as an int,
        // the form in which findData looks for it.
        for (int row = 0; key && name && row < list_->recordCount(); ++row)
            addItem(list_->valueAt(row, name->index()).toString(),
                    list_->valueAt(row, key->index()).toInt());
    }
    const dac::Field* f = link_ ? link_->field() : nullptr;
    const QVariant v = f && link_->dataset()->recNo() >= 0 ? f->value() : QVariant();
    // Clearing the list lost the selection, so it is taken again from the field and not from the
    // item chosen before.
    setCurrentIndex(v.isNull() ? -1 : findData(v.toInt()));
    filling_ = false;
}

void TDBLookupComboBox::showPopup()
{
    reload(); // the groups may have changed since
    QComboBox::showPopup();
}
