/*
 * Tells the user that a search is narrowing the contacts table, and how many rows it found.
 * setSearch keeps the search text and the filter condition that goes with it; refresh compares
 * that condition with the table's current filter and shows or hides the strip. The table's own
 * signals lead to refresh as well, so the strip follows resets, fetches and row changes with no
 * further call. The table is held by reference and must outlive the strip.
 */
#include "main/FilterStrip.h"

#include "dataaccess/Table.h"
#include "lang/Language.h"
#include "lang/Texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FilterStrip::FilterStrip(dac::Table& contacts, QWidget* parent)
    : QFrame(parent), contacts_(contacts), label_(new QLabel(this)), showAll_(new QPushButton(this))
{
    setObjectName(QStringLiteral("FilterStrip"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    label_->setObjectName(QStringLiteral("FilterLabel"));
    label_->setForegroundRole(QPalette::ToolTipText);
    showAll_->setObjectName(QStringLiteral("FilterShowAll"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 2, 2);
    row->addWidget(label_, 1);
    row->addWidget(showAll_);
    retranslateButton();
    connect(showAll_, &QPushButton::clicked, this, &FilterStrip::showAllClicked);
    for (auto signal : {&dac::Dataset::layoutReset, &dac::Dataset::stateChanged})
        connect(&contacts_, signal, this, &FilterStrip::refresh);
    connect(&contacts_, &dac::Dataset::rowsFetched, this, &FilterStrip::refresh);
    connect(&contacts_, &dac::Dataset::rowRemoved, this, &FilterStrip::refresh);
    connect(&contacts_, &dac::Dataset::rowInserted, this, &FilterStrip::refresh);
    hide();
}

void FilterStrip::setSearch(const QString& text, const QString& condition)
{
    text_ = text;
    condition_ = condition;
    refresh();
}

void FilterStrip::refresh()
{
    // Comparing the conditions, instead of keeping a flag, makes the strip give way at the next
    // refresh once another filter has replaced the search. The empty check keeps it hidden before
    // the first search.
    const bool searched = !condition_.isEmpty() && contacts_.active() && contacts_.filtered() &&
                          contacts_.filter() == condition_;
    setVisible(searched);
    if (!searched)
        return;
    // While the table can fetch more rows, the count is only a lower bound and the text says "more
    // than". Passing both values in one arg() call leaves a "%2" typed into the search text as it
    // is.
    const QString count = interfaceLocale().toString(contacts_.recordCount());
    label_->setText(contacts_.canFetchMore()
                        ? GetMiscText(QStringLiteral("По запросу «%1» найдено контактов: более %2"),
                                      QStringLiteral("M1768"))
                              .arg(text_, count)
                        : GetMiscText(QStringLiteral("По запросу «%1» найдено контактов: %2"),
                                      QStringLiteral("M1769"))
                              .arg(text_, count));
}

void FilterStrip::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    retranslateButton();
    refresh();
}

void FilterStrip::retranslateButton()
{
    showAll_->setText(GetMiscText(QStringLiteral("Показать все"), QStringLiteral("M1770")));
}
