/*
 * Builds a row of tool buttons that drive the dataset behind a data source. A press goes through
 * click, which calls the matching dataset method and then updateButtons; the dataset's state and
 * row signals lead to updateButtons as well, so the buttons also follow changes made elsewhere.
 * The button number ties everything together: it indexes the buttons, their hints, names and
 * icons.
 */
#include "ui/DBNavigator.h"

#include "dataaccess/DataSource.h"
#include "dataaccess/Dataset.h"
#include "dataaccess/Reader.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"
#include "ui/Icons.h"

#include <QPointer>

#include <QHBoxLayout>
#include <QToolButton>

namespace {
// This table and the two below are indexed by the Button enumeration, so their entries must stay
// in its order and number Count.
const char* const kHints[] = {"Первая запись",          "Предыдущая запись", "Следующая запись",
                              "Последняя запись",       "Добавить запись",   "Удалить запись",
                              "Редактировать запись",   "Сохранить запись",  "Отменить изменения",
                              "Сохранить все изменения"};
const char* const kNames[] = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                              "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};
const char* const kIcons[] = {"go-first",      "go-previous", "go-next",       "go-last",
                              "list-add",      "list-remove", "document-edit", "document-save",
                              "dialog-cancel", "view-refresh"};
} // namespace

TDBNavigator::TDBNavigator(const QString& name, dac::DataSource* source, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < Count; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(name + QLatin1Char('.') + QLatin1String(kNames[i]));
        b->setIcon(Icons::themed(QLatin1String(kIcons[i])));
        b->setAutoRaise(true);
        // The index is captured by value, giving each button its own action.
        connect(b, &QToolButton::clicked, this, [this, i] { click(Button(i)); });
        row->addWidget(b);
        buttons_[i] = b;
    }
    QStringList hints;
    for (const char* h : kHints)
        hints << QString::fromUtf8(h);
    setHints(hints);
    setDataSource(source);
}

// A shorter list changes only the first buttons, and entries beyond Count are ignored.
void TDBNavigator::setHints(const QStringList& hints)
{
    for (int i = 0; i < Count && i < hints.size(); ++i) {
        buttons_[i]->setToolTip(hints[i]);
        buttons_[i]->setAccessibleName(hints[i]);
    }
}

// The old connections are cut first, so the previous dataset no longer updates the buttons. On the
// first call they are empty and disconnecting does nothing. A null source, or one without a
// dataset, is accepted and leaves every button disabled.
void TDBNavigator::setDataSource(dac::DataSource* source)
{
    disconnect(stateConnection_);
    disconnect(moveConnection_);
    source_ = source;
    if (source_ && source_->dataset()) {
        stateConnection_ = connect(source_->dataset(), &dac::Dataset::stateChanged, this,
                                   &TDBNavigator::updateButtons);
        moveConnection_ = connect(source_->dataset(), &dac::Dataset::currentRowChanged, this,
                                  &TDBNavigator::updateButtons);
    }
    updateButtons();
}

// An open, empty dataset that is not being edited offers just Insert and Refresh. During editing,
// moving and Edit are off while Post and Cancel are on, so the edit has to be ended before these
// buttons can leave the row.
void TDBNavigator::updateButtons()
{
    dac::Dataset* ds = source_ ? source_->dataset() : nullptr;
    const bool active = ds && ds->active();
    const bool editing = active && ds->editing();
    const bool any = active && !ds->isEmpty();
    for (Button b : {First, Prior, Next, Last})
        buttons_[b]->setEnabled(any && !editing);
    buttons_[Insert]->setEnabled(active);
    buttons_[Delete]->setEnabled(any);
    buttons_[Edit]->setEnabled(any && !editing);
    buttons_[Post]->setEnabled(editing);
    buttons_[Cancel]->setEnabled(editing);
    buttons_[Refresh]->setEnabled(active);
}

// Can also be called directly from code, in which case the enabled state of the buttons is not
// consulted. Without a dataset it does nothing.
void TDBNavigator::click(Button b)
{
    dac::Dataset* ds = source_ ? source_->dataset() : nullptr;
    if (!ds)
        return;
    switch (b) {
    case First:
        ds->first();
        break;
    case Prior:
        ds->prior();
        break;
    case Next:
        ds->next();
        break;
    case Last: {
        // With all rows already read, the move needs no background reading and happens at once.
        if (!ds->canFetchMore()) {
            ds->last();
            break;
        }
        // The rows not read yet are read away from the window's thread, which
        // stays answering; the dataset goes to its last row once they are there.
        ds->checkBrowseMode();
        dac::Reader::Request r = dac::Reader::allRowsOf(*ds);
        // The dataset may be gone by the time the reading ends, so the callback holds a guarded
        // pointer and checks it.
        r.afterTaking = [d = QPointer<dac::Dataset>(ds)] {
            if (d)
                d->last();
        };
        dac::Reader::of(*ds)->start(std::move(r));
        break;
    }
    case Insert:
        ds->insert();
        break;
    case Delete: {
        // Any answer other than Ok, such as closing the question, keeps the record.
        if (Prompt::question(AppInfo::title(), QStringLiteral("Удалить запись?"),
                             Prompt::Ok | Prompt::Cancel) == Prompt::Ok)
            ds->deleteRecord();
        break;
    }
    case Edit:
        ds->edit();
        break;
    case Post:
        ds->post();
        break;
    case Cancel:
        ds->cancel();
        break;
    case Refresh:
        ds->refresh();
        break;
    case Count:
        break;
    }
    // For Last with rows still to be read, this runs before the move; the row signal updates the
    // buttons again later.
    updateButtons();
}
