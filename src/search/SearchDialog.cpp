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

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    GroupBox1 = new QGroupBox(QStringLiteral("Искать в любом поле"), Panel2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = new QLabel(QStringLiteral("Слово или номер"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditSchStr = new QLineEdit(GroupBox1);
    EditSchStr->setObjectName(QStringLiteral("EditSchStr"));
    EditSchStr->setFixedWidth(121);
    EditSchStr->setAccessibleName(Label1->text());
    Label1->setBuddy(EditSchStr);
    auto* row = new QHBoxLayout(GroupBox1);
    row->addWidget(Label1);
    row->addWidget(EditSchStr);
    auto* top = new QVBoxLayout(Panel2);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(GroupBox1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn4 = new QPushButton(QStringLiteral("&Закрыть"), Panel1);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn3 = new QPushButton(QStringLiteral("Поиск"), Panel1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setIcon(Icons::themed(QStringLiteral("edit-find")));
    BitBtn3->setLayoutDirection(Qt::RightToLeft); // the picture right of the caption
    BitBtn3->setDefault(true);
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->addStretch();
    bottom->addWidget(BitBtn4);
    bottom->addWidget(BitBtn3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel2);
    layout->addWidget(Panel1);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        // A condition the database refuses is reported; the dialog still closes.
        try {
            BitBtn3Click();
        } catch (...) {
            TApplication::reportException(std::current_exception());
        }
        accept();
    });
    FormStorage1 = std::make_unique<FormStorage>(this, QStringLiteral("T") + name);
}

TSearchDialog::~TSearchDialog() = default;

void TSearchDialog::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        FormStorage1->restorePlacement(FormStorage::Default::Centred);
    }
    QDialog::showEvent(event);
    FormShow();
}

void TSearchDialog::FormShow()
{
    EditSchStr->clear();
}

void TSearchDialog::done(int result)
{
    FormStorage1->save({});
    QDialog::done(result);
}
