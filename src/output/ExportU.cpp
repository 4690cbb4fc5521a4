/*
 * Writes the contacts to a CSV file for mail programs. exportContacts asks for a path and calls
 * writeFile, which runs the export query and passes its rows through MailCsv into the file. The
 * first attempt uses Windows-1251; a character outside it comes back as an exception, and with the
 * user's consent the whole file is written again in UTF-8. lastFile_ keeps the chosen path for the
 * next dialog's starting folder and for the error message.
 */
#include "output/ExportU.h"

#include "dataaccess/Query.h"
#include "formats/MailCsv.h"
#include "lang/Texts.h"
#include "output/LongWork.h"
#include "platform/AppInfo.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFormExport* FormExport = nullptr;

// The query is held by reference and must outlive the dialog. writeFile replaces its SQL text, so
// no other user of it may count on finding its own statement there.
TFormExport::TFormExport(dac::Query& query, QWidget* parent) : QDialog(parent), query_(query)
{
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("CSV для почтовых программ"));

    auto* exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("BitBtnExport"));
    exportButton->setText(QStringLiteral("Экспорт в CSV для почтовых программ"));
    exportButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    exportButton->setIconSize(QSize(32, 32));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    exportButton->setMinimumSize(180, 72);
    exportButton->setAccessibleName(exportButton->text());
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("BitBtn2"));
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(exportButton, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(closeButton);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border

    connect(exportButton, &QToolButton::clicked, this, &TFormExport::exportContacts);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

TFormExport::~TFormExport()
{
    if (FormExport == this)
        FormExport = nullptr;
}

// Returns true only after a successful commit. *cancelled is set when the writing is stopped and
// otherwise left alone, so the caller must initialise it. Exceptions pass through to
// exportContacts.
bool TFormExport::writeFile(const QString& path, MailCsv::Encoding encoding, bool* cancelled)
{
    dac::Query& q = query_;
    q.sql = MailCsv::exportSql();
    // An attempt ended by an exception skips the close() at the end, so the query may still be
    // open when the UTF-8 attempt begins.
    if (q.active())
        q.close();
    q.open();
    // Beside its place until complete: a failure leaves no half file.
    QSaveFile file(path);
    bool written = false;
    if (file.open(QIODevice::WriteOnly)) {
        LongWork work(this,
                      GetMiscText(QStringLiteral("Записано строк: %1"), QStringLiteral("M1101")));
        // The result of step() goes back to the writer for each progress report, and a false from
        // write() is taken as a cancel. Without commit() the QSaveFile drops its temporary file
        // and leaves an existing file at the path as it was.
        if (MailCsv::write(q, &file, encoding, [&work](int n) { return work.step(n); }))
            written = file.commit();
        else
            *cancelled = true;
    }
    q.close();
    return written;
}

bool TFormExport::askForUtf8(const QString& character, int contact)
{
    Prompt::Message m;
    m.caption = AppInfo::title();
    m.text = GetMiscText(QStringLiteral("У символа «%1» (контакт %2) нет буквы в кодировке "
                                        "Windows-1251, в которой почтовые программы читают этот "
                                        "файл. Записать файл в UTF-8? Старые почтовые программы "
                                        "могут не прочесть его."),
                         QStringLiteral("M1749"))
                 .arg(character)
                 .arg(contact);
    m.icon = Prompt::Icon::Question;
    m.buttons = Prompt::Yes | Prompt::No;
    m.defaultButton = Prompt::Yes;
    // Any answer but Yes is a refusal, which exportContacts treats as a cancelled export.
    return Prompt::message(m) == Prompt::Yes;
}

void TFormExport::exportContacts()
{
    Prompt::FileRequest r;
    r.mode = Prompt::FileRequest::Mode::Save;
    r.caption = windowTitle();
    // The columns are the ones mail programs read, whatever the language.
    r.filter =
        GetMiscText(QStringLiteral("CSV для почтовых программ (*.csv)"), QStringLiteral("M1831"));
    // Starts the dialog in the folder of the file chosen before, for as long as this form lives.
    if (!lastFile_.isEmpty())
        r.directory = QFileInfo(lastFile_).path();
    QString path;
    if (Prompt::file(r) && !r.path.isEmpty()) {
        path = r.path;
        // A bare "list" becomes "list.csv", while "list.txt" keeps the ending the user typed.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".csv");
        lastFile_ = path;
    }
    bool written = false;
    bool cancelled = false;
    // Windows-1251, which every mail client reads, unless a value needs UTF-8
    // and the user agrees to it.
    MailCsv::Encoding encoding = MailCsv::Encoding::Cp1251;
    // Runs at most twice. Only a failure in Windows-1251 can set again, and the retry has already
    // switched to UTF-8. The second attempt writes from the first row into a new file object, so
    // the two encodings never mix.
    for (bool again = !path.isEmpty(); again;) {
        again = false;
        try {
            written = writeFile(path, encoding, &cancelled);
        } catch (const MailCsv::NotInCodePage& e) {
            if (encoding == MailCsv::Encoding::Cp1251 && askForUtf8(e.character, e.row)) {
                encoding = MailCsv::Encoding::Utf8;
                again = true;
            } else {
                cancelled = true;
            }
        } catch (...) {
            // Every other failure ends in the one message below.
        }
    }
    // Covers both a writing that was stopped and a refusal of UTF-8. Neither has committed a file,
    // and neither gets a message.
    if (cancelled)
        return;
    if (written)
        Prompt::show(GetMiscText(QStringLiteral("M003"), QStringLiteral("M003")));
    else
        Prompt::show(QStringLiteral("Export Error ") + lastFile_);
}
