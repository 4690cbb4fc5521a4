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
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QStringList oneLine;
    for (const QString& h : headings)
        oneLine << QString(h).replace(lineBreaks, QStringLiteral(" "));
    return oneLine.join(QLatin1Char('|'));
}
constexpr int kPreviewRows = 5;

QString settingsFile()
{
    return AppInfo::settingsFolder() + QStringLiteral("Phones.ini");
}

// The separators offered after "detect", in list order.
const QChar kSeparators[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
const CsvReader::Encoding kEncodings[] = {CsvReader::Encoding::Utf8, CsvReader::Encoding::Cp1251,
                                          CsvReader::Encoding::Utf16LE,
                                          CsvReader::Encoding::Utf16BE};

// A field's title as the grids show it in the chosen language.
QString fieldTitle(const QString& field)
{
    if (field == MainCol::groupName())
        return Duplicates::defaultLabel(field);
    if (DM && DM->TabMain.active())
        if (dac::Field* f = DM->TabMain.findField(field))
            return f->displayLabel();
    return Duplicates::defaultLabel(field);
}

} // namespace

TFormCsvImport::TFormCsvImport(QString path, QWidget* parent)
    : QDialog(parent), path_(std::move(path))
{
    setObjectName(QStringLiteral("FormCsvImport"));
    setWindowTitle(QStringLiteral("Импорт из CSV"));
    resize(760, 560);

    LabelFile = new QLabel(QFileInfo(path_).fileName(), this);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    cmbEncoding = new QComboBox(this);
    cmbEncoding->setObjectName(QStringLiteral("cmbEncoding"));
    cmbEncoding->addItem(QStringLiteral("Определить"));
    for (CsvReader::Encoding e : kEncodings)
        cmbEncoding->addItem(CsvReader::encodingName(e));
    cmbSeparator = new QComboBox(this);
    cmbSeparator->setObjectName(QStringLiteral("cmbSeparator"));
    cmbSeparator->addItems({QStringLiteral("Определить"), QStringLiteral("Запятая"),
                            QStringLiteral("Точка с запятой"), QStringLiteral("Табуляция")});
    CheckHeader = new QCheckBox(QStringLiteral("Первая строка содержит заголовки"), this);
    CheckHeader->setObjectName(QStringLiteral("CheckHeader"));
    CheckHeader->setChecked(true);

    LabelMapping = new QLabel(QStringLiteral("Столбцы файла и поля контакта"), this);
    LabelMapping->setObjectName(QStringLiteral("LabelMapping"));
    GridMapping = new QTableWidget(0, 2, this);
    GridMapping->setObjectName(QStringLiteral("GridMapping"));
    GridMapping->setAccessibleName(LabelMapping->text());
    GridMapping->verticalHeader()->hide();
    GridMapping->horizontalHeader()->setStretchLastSection(true);
    LabelMapping->setBuddy(GridMapping);
    LabelPreview = new QLabel(QStringLiteral("Первые строки файла"), this);
    LabelPreview->setObjectName(QStringLiteral("LabelPreview"));
    GridPreview = new QTableWidget(0, 0, this);
    GridPreview->setObjectName(QStringLiteral("GridPreview"));
    GridPreview->setAccessibleName(LabelPreview->text());
    GridPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LabelPreview->setBuddy(GridPreview);

    BitBtnOk = new QPushButton(QStringLiteral("Импорт"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(LabelFile);
    LabelEncoding = new QLabel(QStringLiteral("Кодировка"), this);
    LabelEncoding->setObjectName(QStringLiteral("LabelEncoding"));
    LabelEncoding->setBuddy(cmbEncoding);
    cmbEncoding->setAccessibleName(LabelEncoding->text());
    form->addRow(LabelEncoding, cmbEncoding);
    LabelSeparator = new QLabel(QStringLiteral("Разделитель"), this);
    LabelSeparator->setObjectName(QStringLiteral("LabelSeparator"));
    LabelSeparator->setBuddy(cmbSeparator);
    cmbSeparator->setAccessibleName(LabelSeparator->text());
    form->addRow(LabelSeparator, cmbSeparator);
    form->addRow(CheckHeader);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(LabelMapping);
    all->addWidget(GridMapping, 3);
    all->addWidget(LabelPreview);
    all->addWidget(GridPreview, 2);
    all->addLayout(buttons);

    // The settings of the last import.
    const IniFile ini(settingsFile());
    const auto enc = CsvReader::encodingFromName(
        ini.readString(kSection, QStringLiteral("Encoding"), QString()));
    for (int i = 0; i < int(std::size(kEncodings)); ++i)
        if (kEncodings[i] == enc)
            cmbEncoding->setCurrentIndex(i + 1);
    const QString sep = ini.readString(kSection, QStringLiteral("Separator"), QString());
    for (int i = 0; i < int(std::size(kSeparators)); ++i)
        if (sep ==
            (kSeparators[i] == QLatin1Char('\t') ? QStringLiteral("tab") : QString(kSeparators[i])))
            cmbSeparator->setCurrentIndex(i + 1);
    CheckHeader->setChecked(ini.readBool(kSection, QStringLiteral("Header"), true));

    reload();
    for (auto* box : {cmbEncoding, cmbSeparator})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { reload(); });
    connect(CheckHeader, &QCheckBox::toggled, this, [this] { reload(); });
}

CsvReader::Encoding TFormCsvImport::chosenEncoding() const
{
    const int i = cmbEncoding->currentIndex();
    return i <= 0 ? CsvReader::Encoding::Auto : kEncodings[i - 1];
}

QChar TFormCsvImport::chosenSeparator() const
{
    const int i = cmbSeparator->currentIndex();
    return i <= 0 ? QChar() : kSeparators[i - 1];
}

void TFormCsvImport::reload()
{
    if (loading_)
        return;
    loading_ = true;
    // Choices made for the same columns stay when the file is read again.
    const QStringList oldHeadings = headings_;
    const QStringList oldMapping = mapping();
    QFile file(path_);
    QList<QStringList> rows;
    if (file.open(QIODevice::ReadOnly)) {
        CsvReader reader(&file, chosenEncoding(), chosenSeparator());
        QStringList rec;
        while (rows.size() < kPreviewRows + 1 && reader.readRecord(rec))
            rows << rec;
    }
    int columns = 0;
    for (const QStringList& r : rows)
        columns = std::max(columns, int(r.size()));
    headings_.clear();
    if (CheckHeader->isChecked() && !rows.isEmpty())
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
        if (kept.size() == headings_.size())
            fields = kept;
    }
    if (!oldHeadings.isEmpty() && oldHeadings == headings_)
        fields = oldMapping;

    GridMapping->clearContents();
    GridMapping->setRowCount(int(headings_.size()));
    GridMapping->setHorizontalHeaderLabels(
        {GetMiscText(QStringLiteral("Столбец файла"), QStringLiteral("M1632")),
         GetMiscText(QStringLiteral("Поле контакта"), QStringLiteral("M1633"))});
    QStringList titles;
    for (const QString& f : CsvMapping::contactFields())
        titles << fieldTitle(f);
    for (int c = 0; c < headings_.size(); ++c) {
        auto* heading = new QTableWidgetItem(headings_[c]);
        heading->setFlags(Qt::ItemIsEnabled);
        GridMapping->setItem(c, 0, heading);
        auto* box = new QComboBox(GridMapping);
        box->setObjectName(QStringLiteral("cmbField%1").arg(c));
        box->setAccessibleName(
            GetMiscText(QStringLiteral("Поле для столбца «%1»"), QStringLiteral("M1634"))
                .arg(headings_[c]));
        box->addItem(GetMiscText(QStringLiteral("(пропустить)"), QStringLiteral("M1630")),
                     QString());
        for (int i = 0; i < CsvMapping::contactFields().size(); ++i) {
            QString t = titles[i];
            if (titles.count(t) > 1 || t.isEmpty())
                t += QStringLiteral(" (%1)").arg(CsvMapping::contactFields()[i]);
            box->addItem(t, CsvMapping::contactFields()[i]);
        }
        box->setCurrentIndex(std::max(0, box->findData(fields.value(c))));
        GridMapping->setCellWidget(c, 1, box);
    }
    GridMapping->resizeColumnToContents(0);

    GridPreview->clear();
    GridPreview->setColumnCount(int(headings_.size()));
    GridPreview->setRowCount(int(rows.size()));
    GridPreview->setHorizontalHeaderLabels(headings_);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            GridPreview->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    loading_ = false;
}

QComboBox* TFormCsvImport::fieldBox(int column) const
{
    return qobject_cast<QComboBox*>(GridMapping->cellWidget(column, 1));
}

QStringList TFormCsvImport::mapping() const
{
    QStringList out;
    for (int c = 0; c < headings_.size(); ++c)
        out << (fieldBox(c) ? fieldBox(c)->currentData().toString() : QString());
    return out;
}

void TFormCsvImport::setMapping(const QStringList& fields)
{
    for (int c = 0; c < headings_.size(); ++c)
        if (QComboBox* box = fieldBox(c))
            box->setCurrentIndex(std::max(0, box->findData(fields.value(c))));
}

void TFormCsvImport::saveSettings() const
{
    IniFile ini(settingsFile());
    const QChar sep = chosenSeparator();
    const bool ok =
        ini.writeString(kSection, QStringLiteral("Encoding"),
                        CsvReader::encodingName(chosenEncoding())) &&
        ini.writeString(kSection, QStringLiteral("Separator"),
                        sep.isNull()               ? QString()
                        : sep == QLatin1Char('\t') ? QStringLiteral("tab")
                                                   : QString(sep)) &&
        ini.writeBool(kSection, QStringLiteral("Header"), CheckHeader->isChecked()) &&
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
    if (CheckHeader->isChecked() && reader.readRecord(rec))
        ++line;
    const QString origin = GetMiscText(QStringLiteral("строка %1"), QStringLiteral("M1635"));
    const QString birthdayTitle = fieldTitle(MainCol::name(MainCol::BITHDAY));
    while (reader.readRecord(rec)) {
        ++line;
        const QHash<QString, QString> values = CsvMapping::apply(fields, rec);
        if (values.isEmpty())
            continue;
        Contact r = CsvMapping::toContact(values, birthdayTitle);
        r.origin = origin.arg(line);
        records.push_back(std::move(r));
    }
    return true;
}

bool CsvImportExecute(QWidget* parent)
{
    if (!DM)
        return false;
    Prompt::FileRequest request;
    request.caption = GetMiscText(QStringLiteral("Импорт из CSV"), QStringLiteral("M1636"));
    request.filter = GetMiscText(QStringLiteral("Файлы CSV"), QStringLiteral("M1637")) +
                     QStringLiteral(" (*.csv *.txt);;* (*)");
    if (!Prompt::file(request))
        return false;
    TFormCsvImport form(request.path, parent);
    TranslateForms({&form}, LangFile);
    if (Prompt::exec(&form) != QDialog::Accepted)
        return false;
    form.saveSettings();
    std::vector<Contact> records;
    QString error;
    if (!form.readRecords(records, &error)) {
        Prompt::error(request.path + QStringLiteral(": ") + error);
        return false;
    }
    ContactStore store(*DM);
    ContactImport import(store, parent);
    import.defaultGroup = DM->CurrentGroup > 0 ? DM->CurrentGroup : 1;
    import.duplicateCheck = DuplicateReview::importCheck;
    return import.run(std::move(records)) == ContactImport::Outcome::Stored;
}
