/*
 * Lays out and runs the small search window that the contact and task searches share. A derived
 * class supplies search(); the base clears the box at each showing, calls search() from the button
 * and then closes through accept(). Window placement is read at the first showing and saved in
 * done(), which both accept() and reject() reach.
 */
#include "search/SearchDialog.h"

#include "ui/FormHelpers.h"
#include "ui/FormStorage.h"
#include "ui/Icons.h"
#include "ui/TApplication.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSearchDialog::TSearchDialog(const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Поиск"));
    resize(299, 146);

    auto* textPanel = new QWidget(this);
    textPanel->setObjectName(QStringLiteral("Panel2"));
    auto* group = new QGroupBox(QStringLiteral("Искать в любом поле"), textPanel);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* label = new QLabel(QStringLiteral("Слово или номер"), group);
    label->setObjectName(QStringLiteral("Label1"));
    textBox_ = new QLineEdit(group);
    textBox_->setObjectName(QStringLiteral("EditSchStr"));
    textBox_->setFixedWidth(121);
    textBox_->setAccessibleName(label->text());
    label->setBuddy(textBox_);
    auto* row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(textBox_);
    auto* top = new QVBoxLayout(textPanel);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(group);

    auto* buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("Panel1"));
    auto* closeButton = new QPushButton(QStringLiteral("&Закрыть"), buttonPanel);
    closeButton->setObjectName(QStringLiteral("BitBtn4"));
    auto* searchButton = new QPushButton(QStringLiteral("Поиск"), buttonPanel);
    searchButton->setObjectName(QStringLiteral("BitBtn3"));
    searchButton->setIcon(Icons::themed(QStringLiteral("edit-find")));
    searchButton->setLayoutDirection(Qt::RightToLeft); // the picture right of the caption
    // As the default button it also answers Enter typed in the text box.
    searchButton->setDefault(true);
    auto* bottom = new QHBoxLayout(buttonPanel);
    bottom->addStretch();
    bottom->addWidget(closeButton);
    bottom->addWidget(searchButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textPanel);
    layout->addWidget(buttonPanel);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(searchButton, &QPushButton::clicked, this, [this] {
        // A condition the database refuses is reported; the dialog still closes.
        try {
            search();
        } catch (...) {
            TApplication::reportException(std::current_exception());
        }
        accept();
    });
    // The storage name is the object name with a T before it, so FormSearch is kept as
    // TFormSearch. Derived classes therefore need different names to keep separate placements.
    placement = std::make_unique<FormStorage>(this, QStringLiteral("T") + name);
}

// Defined here, where FormStorage is a complete type, because the unique_ptr has to delete it.
TSearchDialog::~TSearchDialog() = default;

void TSearchDialog::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        // Done before the base handler and only once per dialog object; later showings keep the
        // position the window already has.
        placement->restorePlacement(FormStorage::Default::Centred);
    }
    QDialog::showEvent(event);
    prepareShow();
}

void TSearchDialog::prepareShow()
{
    textBox_->clear();
}

void TSearchDialog::done(int result)
{
    // Saving here covers the search, the close button and Esc alike.
    placement->save({});
    QDialog::done(result);
}
