/*
 * Moves contacts between the store and vCard files. write() and read() do the work on an open
 * device and report progress, while the two commands around them ask for the file, show the
 * progress and tell of failures. An export runs from the store through a memory buffer into a file
 * that takes its final place on commit. An import gathers the whole file in a vector, shows it in
 * the preview and then hands it to ContactImport together with the duplicate check.
 */
#include "exchange/VCardExchange.h"

#include "data/ContactStore.h"
#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "exchange/ContactImport.h"
#include "exchange/DuplicateReview.h"
#include "exchange/ImportPreview.h"
#include "formats/VCardReader.h"
#include "lang/Texts.h"
#include "output/LongWork.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace VCardExchange {

int write(ContactStore& store, const Selection& selection, QIODevice* out,
          VCardWriter::Version version, const std::function<bool(int)>& progress)
{
    std::optional<int> group;
    // Group 1 sets no filter, so choosing it writes the same contacts as Scope::All.
    if (selection.scope == Selection::Scope::Group && selection.group != 1)
        group = selection.group;
    // A null pointer means no filter by key, which keeps an empty selection distinct from an
    // export of everything.
    const QSet<int>* keys =
        selection.scope == Selection::Scope::Selected ? &selection.keys : nullptr;
    QByteArray buf;
    int written = 0;
    // A short write counts as a failure. It is thrown as a DbError so that exportContacts()
    // handles it in the same catch as a failure of the store.
    const auto flush = [&] {
        if (out->write(buf) != buf.size())
            throw dac::DbError(out->errorString());
        buf.clear();
    };
    const bool complete = store.forEach(group, keys, [&](Contact&& c) {
        buf += VCardWriter::card(c, version);
        // Text is collected up to 65536 bytes to spare the device many small writes. The test
        // follows the append, so 60000 bytes plus a card of 6000 go out as one block of 66000.
        if (buf.size() >= (1 << 16))
            flush();
        ++written;
        return !progress || progress(written);
    });
    // Blocks flushed before the cancel are already in `out`, so the caller has to discard what was
    // written.
    if (!complete)
        return -1;
    flush();
    return written;
}

bool read(QIODevice* in, std::vector<Contact>& records, const std::function<bool(int)>& progress)
{
    VCardReader reader(in);
    while (std::optional<Contact> r = reader.next()) {
        // The card is added before progress is asked, so after a cancel `records` still holds the
        // cards read so far, the last one included.
        records.push_back(std::move(*r));
        if (progress && !progress(int(records.size())))
            return false;
    }
    return true;
}

namespace {

// The filter text also identifies the version: exportContacts() compares the chosen filter with
// filter40(), so the two texts must differ in every translation.
QString filter30()
{
    return GetMiscText(QStringLiteral("vCard 3.0 (*.vcf)"), QStringLiteral("M1612"));
}
QString filter40()
{
    return GetMiscText(QStringLiteral("vCard 4.0 (*.vcf)"), QStringLiteral("M1613"));
}

} // namespace

void exportContacts(TDM& dm, const Selection& selection, QWidget* parent)
{
    Prompt::FileRequest r;
    r.mode = Prompt::FileRequest::Mode::Save;
    r.caption = GetMiscText(QStringLiteral("Экспорт контактов в vCard"), QStringLiteral("M1614"));
    r.filter = filter30() + QStringLiteral(";;") + filter40();
    if (!Prompt::file(r) || r.path.isEmpty())
        return;
    // A name without a suffix gets one: "list" becomes "list.vcf", while "list.txt" stays as
    // typed.
    QString path = r.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".vcf");
    const VCardWriter::Version version =
        r.selectedFilter == filter40() ? VCardWriter::Version::V40 : VCardWriter::Version::V30;
    QString failure;
    int written = 0;
    try {
        // Beside its place until complete: a failure leaves the old file as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            failure = file.errorString();
        } else {
            // Lives in this block so that the progress display is gone before a message is shown
            // below.
            LongWork work(parent, GetMiscText(QStringLiteral("Записано контактов: %1"),
                                              QStringLiteral("M1610")));
            ContactStore& store = dm.contacts();
            written =
                write(store, selection, &file, version, [&work](int n) { return work.step(n); });
            if (written < 0)
                return; // cancelled: the old file stays
            if (!file.commit())
                failure = file.errorString();
        }
    } catch (const dac::DbError& e) {
        failure = e.text();
    }
    if (!failure.isEmpty()) {
        // Both values go into one arg() call, which fills the places in a single pass. With
        // chained calls, a "%2" in the file name would be taken for a placeholder.
        Prompt::error(
            GetMiscText(QStringLiteral("Не удалось записать файл %1: %2"), QStringLiteral("M1615"))
                .arg(QDir::toNativeSeparators(path), failure));
        return;
    }
    Prompt::show(
        GetMiscText(QStringLiteral("Записано контактов: %1"), QStringLiteral("M1610")).arg(written),
        Prompt::Icon::Information);
}

bool importContacts(TDM& dm, QWidget* parent)
{
    Prompt::FileRequest r;
    r.mode = Prompt::FileRequest::Mode::Open;
    r.caption = GetMiscText(QStringLiteral("Загрузка контактов из vCard"), QStringLiteral("M1616"));
    r.filter = GetMiscText(QStringLiteral("Файлы vCard (*.vcf *.vcard);;Все файлы (*)"),
                           QStringLiteral("M1617"));
    if (!Prompt::file(r) || r.path.isEmpty())
        return false;
    QFile file(r.path);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompt::error(
            GetMiscText(QStringLiteral("Не удалось прочитать файл %1: %2"), QStringLiteral("M1618"))
                .arg(QDir::toNativeSeparators(r.path), file.errorString()));
        return false;
    }
    std::vector<Contact> records;
    {
        LongWork work(
            parent, GetMiscText(QStringLiteral("Прочитано карточек: %1"), QStringLiteral("M1620")));
        if (!read(&file, records, [&work](int n) { return work.step(n); }))
            return false;
    }
    if (records.empty()) {
        Prompt::show(
            GetMiscText(QStringLiteral("В файле нет карточек vCard."), QStringLiteral("M1611")),
            Prompt::Icon::Warning);
        return false;
    }
    // The preview reads `records` in place, so they are moved on to the import after it has
    // closed.
    TFormImportPreview preview(records, parent);
    if (Prompt::exec(&preview) != QDialog::Accepted)
        return false;
    ContactStore& store = dm.contacts();
    ContactImport import(store, parent);
    // The current group becomes the import's default; a value of zero or below falls back to group
    // 1.
    const int group = dm.groups().current;
    import.defaultGroup = group > 0 ? group : 1;
    import.duplicateCheck = DuplicateReview::importCheckOn(dm);
    return import.run(std::move(records)) == ContactImport::Outcome::Stored;
}

} // namespace VCardExchange
