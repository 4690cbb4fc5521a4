/*
 * Lets the user pick a CSV file, say how it is read and which contact field each column fills,
 * then turns its rows into contacts for the shared import. CsvImportExecute drives the steps: file
 * choice, window, saving the choices, reading, import. A change of encoding, separator or heading
 * box runs reload, which reads just the first rows again and rebuilds both grids. The list boxes
 * in the mapping grid are themselves the store of the mapping; mapping() reads it back from them.
 * readRecords later goes through the file from its start with the same choices.
 */
#include "exchange/CsvImport.h"

#include "data/ContactStore.h"
#include "data/DMUnit.h"
#include "exchange/ContactImport.h"
#include "exchange/DuplicateReview.h"
#include "formats/CsvMapping.h"
#include "formats/Duplicates.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "ui/FormHelpers.h"
#include "ui/IniLang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("CsvImport");

// The headings as they are kept in the settings, one line: a file's heading
// may hold line breaks, which a settings value cannot.
QString headingsSetting(const QStringList& headings)
{
    // A run of breaks becomes one space, so a heading split over two lines is kept as one line
    // with a space between the parts.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QStringList oneLine;
    for (const QString& h : headings)
        oneLine << QString(h).replace(lineBreaks, QStringLiteral(" "));
    // A heading that itself holds the bar makes the text ambiguous: the single heading "a|b" and
    // the two headings "a" and "b" give the same line. The count check in reload tells these two
    // apart.
    return oneLine.join(QLatin1Char('|'));
}
// Rows in the preview. reload reads one more, six in all, because the first may be the heading
// row; without headings the sixth is cut off again.
constexpr int kPreviewRows = 5;

QString settingsFile()
{
    return AppInfo::settingsFolder() + QStringLiteral("Phones.ini");
}

// The separators offered after "detect", in list order.
const QChar kSeparators[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
// The encoding list is filled from this array after its "detect" entry, so element i stands at
// list position i + 1. restoreSettings and chosenEncoding rely on that shift.
const CsvReader::Encoding kEncodings[] = {CsvReader::Encoding::Utf8, CsvReader::Encoding::Cp1251,
                                          CsvReader::Encoding::Utf16LE,
                                          CsvReader::Encoding::Utf16BE};

} // namespace

TFormCsvImport::TFormCsvImport(TDM& dm, QString path, QWidget* parent)
    : QDialog(parent), contacts_(dm.TabMain), path_(std::move(path))
{
    setObjectName(QStringLiteral("FormCsvImport"));
    setWindowTitle(QStringLiteral("Импорт из CSV"));
    resize(760, 560);

    fileLabel = new QLabel(QFileInfo(path_).fileName(), this);
    fileLabel->setObjectName(QStringLiteral("LabelFile"));
    encodingBox = new QComboBox(this);
    encodingBox->setObjectName(QStringLiteral("cmbEncoding"));
    encodingBox->addItem(QStringLiteral("Определить"));
    for (CsvReader::Encoding e : kEncodings)
        encodingBox->addItem(CsvReader::encodingName(e));
    separatorBox = new QComboBox(this);
    separatorBox->setObjectName(QStringLiteral("cmbSeparator"));
    // The three names after the first must keep the order of kSeparators, since the separator is
    // picked by position.
    separatorBox->addItems({QStringLiteral("Определить"), QStringLiteral("Запятая"),
                            QStringLiteral("Точка с запятой"), QStringLiteral("Табуляция")});
    headerBox = new QCheckBox(QStringLiteral("Первая строка содержит заголовки"), this);
    headerBox->setObjectName(QStringLiteral("CheckHeader"));
    headerBox->setChecked(true);

    mappingLabel = new QLabel(QStringLiteral("Столбцы файла и поля контакта"), this);
    mappingLabel->setObjectName(QStringLiteral("LabelMapping"));
    mappingGrid = new QTableWidget(0, 2, this);
    mappingGrid->setObjectName(QStringLiteral("GridMapping"));
    mappingGrid->verticalHeader()->hide();
    mappingGrid->horizontalHeader()->setStretchLastSection(true);
    mappingLabel->setBuddy(mappingGrid);
    previewLabel = new QLabel(QStringLiteral("Первые строки файла"), this);
    previewLabel->setObjectName(QStringLiteral("LabelPreview"));
    previewGrid = new QTableWidget(0, 0, this);
    previewGrid->setObjectName(QStringLiteral("GridPreview"));
    previewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewLabel->setBuddy(previewGrid);

    importButton = new QPushButton(QStringLiteral("Импорт"), this);
    importButton->setObjectName(QStringLiteral("BitBtnOk"));
    importButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("BitBtnCancel"));
    connect(importButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(fileLabel);
    encodingLabel = new QLabel(QStringLiteral("Кодировка"), this);
    encodingLabel->setObjectName(QStringLiteral("LabelEncoding"));
    encodingLabel->setBuddy(encodingBox);
    form->addRow(encodingLabel, encodingBox);
    separatorLabel = new QLabel(QStringLiteral("Разделитель"), this);
    separatorLabel->setObjectName(QStringLiteral("LabelSeparator"));
    separatorLabel->setBuddy(separatorBox);
    form->addRow(separatorLabel, separatorBox);
    form->addRow(headerBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(importButton);
    buttons->addWidget(cancelButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(mappingLabel);
    all->addWidget(mappingGrid, 3);
    all->addWidget(previewLabel);
    all->addWidget(previewGrid, 2);
    all->addLayout(buttons);

    // The saved choices go in before the signals are connected, so setting the boxes does not read
    // the file once per box; the single reload that follows uses them together.
    restoreSettings();
    reload();
    for (auto* box : {encodingBox, separatorBox})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { reload(); });
    connect(headerBox, &QCheckBox::toggled, this, [this] { reload(); });

    TranslateForms({this}, LangFile);
    nameBoxesByLabels();
}

void TFormCsvImport::restoreSettings()
{
    const IniFile ini(settingsFile());
    const auto enc = CsvReader::encodingFromName(
        ini.readString(kSection, QStringLiteral("Encoding"), QString()));
    // A saved name that stands for none of the listed encodings leaves the box on its first entry,
    // "detect".
    for (int i = 0; i < int(std::size(kEncodings)); ++i)
        if (kEncodings[i] == enc)
            encodingBox->setCurrentIndex(i + 1);
    const QString sep = ini.readString(kSection, QStringLiteral("Separator"), QString());
    // The tab is kept in the settings as the word "tab" and compared by it; the comma and the
    // semicolon are compared as they are.
    for (int i = 0; i < int(std::size(kSeparators)); ++i)
        if (sep ==
            (kSeparators[i] == QLatin1Char('\t') ? QStringLiteral("tab") : QString(kSeparators[i])))
            separatorBox->setCurrentIndex(i + 1);
    headerBox->setChecked(ini.readBool(kSection, QStringLiteral("Header"), true));
}

void TFormCsvImport::nameBoxesByLabels()
{
    // Each of these labels got its buddy in the constructor. A label added here without one would
    // give a null pointer.
    for (QLabel* label : {encodingLabel, separatorLabel, mappingLabel, previewLabel})
        label->buddy()->setAccessibleName(FormHelpers::plainText(label->text()));
}

QString TFormCsvImport::fieldTitle(const QString& field) const
{
    // The group's title comes straight from the default labels, without asking the table. For
    // other fields the table's own label wins, and a closed table or a field it lacks falls back
    // to the default.
    if (field == MainCol::groupName())
        return Duplicates::defaultLabel(field);
    if (contacts_.active())
        if (dac::Field* f = contacts_.findField(field))
            return f->displayLabel();
    return Duplicates::defaultLabel(field);
}

CsvReader::Encoding TFormCsvImport::chosenEncoding() const
{
    // Position 0 is "detect" and -1 is no selection; both give Auto. Position 2 gives
    // kEncodings[1], Windows-1251.
    const int i = encodingBox->currentIndex();
    return i <= 0 ? CsvReader::Encoding::Auto : kEncodings[i - 1];
}

QChar TFormCsvImport::chosenSeparator() const
{
    // A null character stands for "detect". Position 3 gives kSeparators[2], the tab.
    const int i = separatorBox->currentIndex();
    return i <= 0 ? QChar() : kSeparators[i - 1];
}

void TFormCsvImport::reload()
{
    if (loading_)
        return;
    loading_ = true;
    // Choices made for the same columns stay when the file is read again.
    const QStringList oldHeadings = headings_;
    // Must be taken before headings_ and the grid change: mapping() walks headings_ and reads the
    // list boxes of the old rows.
    const QStringList oldMapping = mapping();
    QFile file(path_);
    QList<QStringList> rows;
    // A file that cannot be opened leaves both grids without rows and says nothing here;
    // readRecords gives the error when the import goes ahead.
    if (file.open(QIODevice::ReadOnly)) {
        CsvReader reader(&file, chosenEncoding(), chosenSeparator());
        QStringList rec;
        while (rows.size() < kPreviewRows + 1 && reader.readRecord(rec))
            rows << rec;
    }
    int columns = 0;
    // Records may differ in length, so the longest one read sets the column count, the heading row
    // included. With 2 headings and a record of 4 values, columns 3 and 4 get numbered headings
    // below.
    for (const QStringList& r : rows)
        columns = std::max(columns, int(r.size()));
    headings_.clear();
    if (headerBox->isChecked() && !rows.isEmpty())
        headings_ = rows.takeFirst();
    else
        rows = rows.mid(0, kPreviewRows);
    while (headings_.size() < columns)
        headings_ << GetMiscText(QStringLiteral("Столбец %1"), QStringLiteral("M1631"))
                         .arg(headings_.size() + 1);

    // The mapping: the one kept for these headings, else what they suggest.
    const IniFile ini(settingsFile());
    QStringList fields = CsvMapping::recognise(headings_);
    if (ini.readString(kSection, QStringLiteral("Headings"), QString()) ==
        headingsSetting(headings_)) {
        const QStringList kept =
            CsvMapping::fromSetting(ini.readString(kSection, QStringLiteral("Mapping"), QString()));
        // The mapping is matched to the columns by position, so a kept list of another length is
        // passed over.
        if (kept.size() == headings_.size())
            fields = kept;
    }
    // Choices made in this window come last and win over the kept mapping, as when a new encoding
    // leaves the headings unchanged. On the first call oldHeadings is empty, so the kept or
    // recognised mapping stands.
    if (!oldHeadings.isEmpty() && oldHeadings == headings_)
        fields = oldMapping;

    mappingGrid->clearContents();
    mappingGrid->setRowCount(int(headings_.size()));
    mappingGrid->setHorizontalHeaderLabels(
        {GetMiscText(QStringLiteral("Столбец файла"), QStringLiteral("M1632")),
         GetMiscText(QStringLiteral("Поле контакта"), QStringLiteral("M1633"))});
    QStringList titles;
    for (const QString& f : CsvMapping::contactFields())
        titles << fieldTitle(f);
    for (int c = 0; c < headings_.size(); ++c) {
        auto* heading = new QTableWidgetItem(headings_[c]);
        heading->setFlags(Qt::ItemIsEnabled);
        mappingGrid->setItem(c, 0, heading);
        auto* box = new QComboBox(mappingGrid);
        box->setObjectName(QStringLiteral("cmbField%1").arg(c));
        box->setAccessibleName(
            GetMiscText(QStringLiteral("Поле для столбца «%1»"), QStringLiteral("M1634"))
                .arg(headings_[c]));
        // Entry 0 carries empty data, which mapping() returns for a skipped column.
        box->addItem(GetMiscText(QStringLiteral("(пропустить)"), QStringLiteral("M1630")),
                     QString());
        for (int i = 0; i < CsvMapping::contactFields().size(); ++i) {
            QString t = titles[i];
            // Fields that share a title, or have none, get their column name in brackets so the
            // user can tell them apart. The count is taken in `titles`, which stays unchanged, so
            // every field of the group gets the addition.
            if (titles.count(t) > 1 || t.isEmpty())
                t += QStringLiteral(" (%1)").arg(CsvMapping::contactFields()[i]);
            box->addItem(t, CsvMapping::contactFields()[i]);
        }
        // findData gives -1 for a field that is not in the list; max turns that into 0, the skip
        // entry.
        box->setCurrentIndex(std::max(0, box->findData(fields.value(c))));
        // The grid takes the box over and deletes the one that stood in the cell before, so a
        // pointer from fieldBox must not be held across a reload.
        mappingGrid->setCellWidget(c, 1, box);
    }
    mappingGrid->resizeColumnToContents(0);

    previewGrid->clear();
    previewGrid->setColumnCount(int(headings_.size()));
    previewGrid->setRowCount(int(rows.size()));
    previewGrid->setHorizontalHeaderLabels(headings_);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            previewGrid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    // The columns show their headings whole.
    previewGrid->resizeColumnsToContents();
    loading_ = false;
}

QComboBox* TFormCsvImport::fieldBox(int column) const
{
    // Null when the row does not exist or holds no list box, which is why callers test the result.
    return qobject_cast<QComboBox*>(mappingGrid->cellWidget(column, 1));
}

QStringList TFormCsvImport::mapping() const
{
    QStringList out;
    // The field is read from the entry's data and not from its shown title, so the result does not
    // depend on the language.
    for (int c = 0; c < headings_.size(); ++c)
        out << (fieldBox(c) ? fieldBox(c)->currentData().toString() : QString());
    return out;
}

void TFormCsvImport::setMapping(const QStringList& fields)
{
    // Columns past the end of `fields` are set to skip; entries beyond the last column are
    // ignored.
    for (int c = 0; c < headings_.size(); ++c)
        if (QComboBox* box = fieldBox(c))
            box->setCurrentIndex(std::max(0, box->findData(fields.value(c))));
}

void TFormCsvImport::saveSettings() const
{
    IniFile ini(settingsFile());
    const QChar sep = chosenSeparator();
    // The writes are chained: the first that fails stops the rest, and the failure is reported
    // once.
    const bool ok =
        ini.writeString(kSection, QStringLiteral("Encoding"),
                        CsvReader::encodingName(chosenEncoding())) &&
        ini.writeString(kSection, QStringLiteral("Separator"),
                        sep.isNull()               ? QString()
                        : sep == QLatin1Char('\t') ? QStringLiteral("tab")
                                                   : QString(sep)) &&
        ini.writeBool(kSection, QStringLiteral("Header"), headerBox->isChecked()) &&
        ini.writeString(kSection, QStringLiteral("Headings"), headingsSetting(headings_)) &&
        ini.writeString(kSection, QStringLiteral("Mapping"), CsvMapping::toSetting(mapping()));
    if (!ok)
        IniFile::reportWriteFailure(ini);
}

bool TFormCsvImport::readRecords(std::vector<Contact>& records, QString* error) const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QStringList fields = mapping();
    CsvReader reader(&file, chosenEncoding(), chosenSeparator());
    QStringList rec;
    int line = 0;
    // The heading row is read and thrown away but still counted, so with headings the first
    // contact's origin is number 2.
    if (headerBox->isChecked() && reader.readRecord(rec))
        ++line;
    const QString origin = GetMiscText(QStringLiteral("строка %1"), QStringLiteral("M1635"));
    const QString birthdayTitle = fieldTitle(MainCol::name(MainCol::BITHDAY));
    while (reader.readRecord(rec)) {
        ++line;
        const QHash<QString, QString> values = CsvMapping::apply(fields, rec);
        // A record that fills no mapped field is left out after it was counted, so the numbers of
        // later contacts still match their place in the file. The count is of records, not of line
        // breaks inside values.
        if (values.isEmpty())
            continue;
        Contact r = CsvMapping::toContact(values, birthdayTitle);
        r.origin = origin.arg(line);
        records.push_back(std::move(r));
    }
    return true;
}

bool CsvImportExecute(TDM& dm, QWidget* parent)
{
    Prompt::FileRequest request;
    request.caption = GetMiscText(QStringLiteral("Импорт из CSV"), QStringLiteral("M1636"));
    request.filter = GetMiscText(QStringLiteral("Файлы CSV"), QStringLiteral("M1637")) +
                     QStringLiteral(" (*.csv *.txt);;* (*)");
    if (!Prompt::file(request))
        return false;
    TFormCsvImport form(dm, request.path, parent);
    if (Prompt::exec(&form) != QDialog::Accepted)
        return false;
    // Saved as soon as the window is accepted, so the choices are kept even when reading fails or
    // the import is then refused or cancelled.
    form.saveSettings();
    std::vector<Contact> records;
    QString error;
    if (!form.readRecords(records, &error)) {
        Prompt::error(request.path + QStringLiteral(": ") + error);
        return false;
    }
    ContactStore& store = dm.contacts();
    ContactImport import(store, parent);
    // New contacts go to the group now current; a value of 0 or less falls back to group 1.
    const int group = dm.groups().current;
    import.defaultGroup = group > 0 ? group : 1;
    import.duplicateCheck = DuplicateReview::importCheckOn(dm);
    // Every outcome but Stored gives false, also when the file held no contacts.
    return import.run(std::move(records)) == ContactImport::Outcome::Stored;
}
