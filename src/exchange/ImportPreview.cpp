/*
 * Shows the records of a coming import in a read-only grid and reports the user's answer as accept
 * or reject. A table model reads the caller's vector in place and works out each cell when the
 * view asks for it. The dialog stores nothing itself; the caller acts on the result, and has to
 * keep the vector alive and unchanged while the window is open.
 */
#include "exchange/ImportPreview.h"

#include "ui/IniLang.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The records as rows; the list is read where it lies, never copied.
class PreviewModel : public QAbstractTableModel
{
public:
    // Keeps a reference to the vector and sends no change signals, so a record added or removed
    // while the view is attached would go unnoticed by it.
    PreviewModel(const std::vector<Contact>& records, QObject* parent)
        : QAbstractTableModel(parent), records_(records)
    {
        // The order here must match the cases in data(), because columnCount() counts these
        // titles. A title added without a case would give a column of blank cells.
        const char* const titles[][2] = {{"Фамилия", "M1621"},  {"Имя", "M1622"},
                                         {"Отчество", "M1623"}, {"Организация", "M1624"},
                                         {"Телефон", "M1625"},  {"E-mail", "M1626"},
                                         {"Группа", "M1627"}};
        for (const auto& t : titles)
            titles_ << GetMiscText(QString::fromUtf8(t[0]), QLatin1String(t[1]));
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent is a cell, and cells of a flat table have no children.
        return parent.isValid() ? 0 : int(records_.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(titles_.size());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::DisplayRole && o == Qt::Horizontal)
            return titles_.value(section);
        // Row headers come from the base class, which numbers them from 1.
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const Contact& r = records_[std::size_t(index.row())];
        // Gives the first filled column in the order listed: with CELLULAR empty and JOB_TEL1
        // filled, the telephone cell shows JOB_TEL1. With none filled the cell stays blank.
        const auto first = [&r](std::initializer_list<MainCol::Id> columns) {
            for (MainCol::Id c : columns)
                if (!r.text(c).isEmpty())
                    return r.text(c);
            return QString();
        };
        using namespace MainCol;
        switch (index.column()) {
        case 0:
            return r.name().family;
        case 1:
            return r.name().given;
        case 2:
            return r.name().middle;
        case 3:
            return r.text(JOB_ORG);
        case 4:
            return first({CELLULAR, JOB_TEL1, HOME_TEL1, JOB_TEL2, HOME_TEL2});
        case 5:
            return first({JOB_EMAIL, HOME_EMAIL});
        case 6:
            return r.group;
        default:
            return {};
        }
    }

private:
    const std::vector<Contact>& records_;
    QStringList titles_;
};

} // namespace

TFormImportPreview::TFormImportPreview(const std::vector<Contact>& records, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormImportPreview"));
    setWindowTitle(QStringLiteral("Загрузка контактов"));
    resize(760, 420);

    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("LabelCount"));
    previewGrid = new QTableView(this);
    previewGrid->setObjectName(QStringLiteral("GridPreview"));
    // A view doesn't take ownership of its model, so the grid is made the model's parent and
    // deletes it.
    previewGrid->setModel(new PreviewModel(records, previewGrid));
    previewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Row height follows the font: a font 16 pixels high gives rows of 22.
    previewGrid->verticalHeader()->setDefaultSectionSize(previewGrid->fontMetrics().height() + 6);
    previewGrid->horizontalHeader()->setStretchLastSection(true);
    importButton = new QPushButton(QStringLiteral("Загрузить"), this);
    importButton->setObjectName(QStringLiteral("BitBtnOk"));
    importButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("BitBtnCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(countLabel);
    layout->addWidget(previewGrid, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(importButton);
    row->addWidget(cancelButton);
    layout->addLayout(row);

    connect(importButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    TranslateForms({this}, LangFile);
    // The count needs its own lookup, as the number is put into the pattern after translation.
    countLabel->setText(
        GetMiscText(QStringLiteral("Будут созданы контакты: %1"), QStringLiteral("M1628"))
            .arg(records.size()));
    previewGrid->setAccessibleName(countLabel->text());
}
