/*
 * Stores a list of contacts in the database, all or none. run() fits the pictures, checks every
 * value against the columns, lets duplicateCheck change the list, checks again and only then calls
 * store(), which writes through a single import session. Picture files are written along with the
 * rows and removed if the session does not commit. stored_ carries the result from store() back to
 * run(), with -1 for a run stopped midway.
 */
#include "exchange/ContactImport.h"

#include "data/ContactStore.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Field.h"
#include "formats/Picture.h"
#include "lang/Texts.h"
#include "output/LongWork.h"
#include "platform/AppInfo.h"
#include "platform/Cp1251.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kGroupColumn = MainCol::groupName();

// The file type a picture is written with: the file's own when it is a plain
// short word (never a path), else "jpg".
QString pictureType(const QString& type)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    // "PNG" becomes "png"; an empty type, "tar.gz" or "../x" does not fit the pattern and becomes
    // "jpg".
    const QString t = type.toLower();
    return plain.match(t).hasMatch() ? t : QStringLiteral("jpg");
}
const QString kPhotoColumn = MainCol::name(MainCol::FOTOLINK);

} // namespace

ContactImport::ContactImport(ContactStore& store, QWidget* parent) : store_(store), parent_(parent)
{
}

QString ContactImport::pictureFolder() const
{
    return photoFolder.isEmpty() ? AppInfo::dataFolder() + QStringLiteral("photos") : photoFolder;
}

void ContactImport::loadColumns()
{
    // The layout is read once per object; a filled list marks it as loaded, so later changes to
    // the columns are not noticed.
    if (!columns_.empty())
        return;
    for (const ContactStore::ColumnInfo& c : store_.columns()) {
        // Noted ahead of the test below, so the limit is known whether or not the link counts as
        // an own column.
        if (c.name == kPhotoColumn)
            photoLinkLength_ = c.length;
        // The key, the group (set from the group's name) and the mark are
        // never set from a file.
        if (!MainCol::isOwn(c.name))
            columns_.push_back({c.name, c.length, c.isDate});
    }
    groupNameLength_ = store_.groupNameLength();
    unicode_ = store_.storesUnicode();
}

// Gathers all problems instead of stopping at the first, so the user sees them together. Each one
// keeps the record's position and origin. Nothing is written here.
std::vector<ContactImport::Problem> ContactImport::check(const std::vector<Contact>& records)
{
    loadColumns();
    std::vector<Problem> out;
    const bool unicode = unicode_;
    // Reports at most one problem per text, an unsupported character before excess length. A
    // length of 0 means no limit. For 41 characters in a column of 40 the detail is "40". A
    // Unicode database skips the character test.
    const auto checkText = [&out, unicode](int index, const Contact& r, const QString& column,
                                           const QString& text, int length) {
        QString bad;
        if (!unicode && !Cp1251::encode(text, &bad))
            out.push_back({index, r.origin, column, Problem::Kind::Character, bad});
        else if (length > 0 && dac::characterCount(text) > length)
            out.push_back(
                {index, r.origin, column, Problem::Kind::TooLong, QString::number(length)});
    };
    for (int i = 0; i < int(records.size()); ++i) {
        const Contact& r = records[std::size_t(i)];
        for (auto it = r.values().cbegin(); it != r.values().cend(); ++it) {
            const auto col =
                std::find_if(columns_.cbegin(), columns_.cend(),
                             [&it](const ColumnInfo& c) { return c.name == it.key(); });
            // Columns that loadColumns() leaves out count as unknown too, so a file's value for
            // the key is refused rather than silently dropped.
            if (col == columns_.cend()) {
                out.push_back({i, r.origin, it.key(), Problem::Kind::Unknown, QString()});
                continue;
            }
            // Dates are not text, so neither length nor encoding applies.
            if (!col->isDate)
                checkText(i, r, col->name, it.value().toString(), col->length);
        }
        // The group and the picture path are no part of values() and are checked apart. The key is
        // not known yet, so the path is measured with the longest one: on Windows, the folder C:\p
        // and type jpg give C:\p\0123456789.jpg, 19 characters.
        if (!r.group.isEmpty())
            checkText(i, r, kGroupColumn, r.group, groupNameLength_);
        // A picture's file is named by its contact's key (ten digits at most).
        if (!r.photo.isEmpty())
            checkText(i, r, kPhotoColumn,
                      QDir::toNativeSeparators(
                          QDir(pictureFolder())
                              .filePath(QStringLiteral("0123456789.") + pictureType(r.photoType))),
                      photoLinkLength_);
    }
    return out;
}

QString ContactImport::describe(const std::vector<Problem>& problems)
{
    // Keeps the message to a readable size: 34 problems show 30 lines and then a line that counts
    // the other 4.
    constexpr int kShown = 30;
    QStringList lines;
    lines << GetMiscText(QStringLiteral("Эти значения нельзя сохранить в базе данных, поэтому "
                                        "ничего не загружено:"),
                         QStringLiteral("M1603"));
    for (int i = 0; i < int(problems.size()) && i < kShown; ++i) {
        const Problem& p = problems[std::size_t(i)];
        switch (p.kind) {
        case Problem::Kind::Character:
            // The three texts go in with one arg() call, so a "%1" inside a file's own text is not
            // taken for a marker.
            lines << GetMiscText(QStringLiteral("%1, %2: символ \"%3\" не поддерживается "
                                                "кодировкой базы данных"),
                                 QStringLiteral("M1604"))
                         .arg(p.origin, p.column, p.detail);
            break;
        case Problem::Kind::TooLong:
            lines << GetMiscText(QStringLiteral("%1, %2: текст длиннее %3 символов"),
                                 QStringLiteral("M1605"))
                         .arg(p.origin, p.column, p.detail);
            break;
        case Problem::Kind::Unknown:
            lines << GetMiscText(QStringLiteral("%1, %2: такого поля нет"), QStringLiteral("M1608"))
                         .arg(p.origin, p.column);
            break;
        }
    }
    if (int(problems.size()) > kShown)
        lines << GetMiscText(QStringLiteral("... и ещё %1"), QStringLiteral("M1609"))
                     .arg(int(problems.size()) - kShown);
    const auto character = [](const Problem& p) { return p.kind == Problem::Kind::Character; };
    // The advice to convert to Unicode helps only with characters, so it needs at least one such
    // problem; those beyond the shown lines count as well.
    if (std::any_of(problems.cbegin(), problems.cend(), character))
        lines << GetMiscText(QStringLiteral("Чтобы сохранить их, преобразуйте базу данных в Юникод "
                                            "на странице «Юникод» окна «Инструменты»."),
                             QStringLiteral("M1750"));
    return lines.join(QLatin1Char('\n'));
}

// The list is taken by value, as fitting pictures and merging duplicates change it; the caller's
// list stays as it was.
ContactImport::Outcome ContactImport::run(std::vector<Contact> records)
{
    stored_ = 0;
    problems_.clear();
    // With tellUser off no message appears, and the outcome, problems_ and the counters are all
    // the caller has to go by.
    const auto tell = [this](const QString& text, Prompt::Icon icon) {
        if (tellUser)
            Prompt::show(text, icon);
    };
    const auto nothing = [&] {
        tell(GetMiscText(QStringLiteral("Нет контактов для загрузки."), QStringLiteral("M1601")),
             Prompt::Icon::Information);
        return Outcome::Nothing;
    };
    if (records.empty())
        return nothing();
    // Comes before check(), so that the values checked no longer hold a picture link from the
    // file.
    takePictures(records);
    try {
        problems_ = check(records);
        // Duplicates are looked for only among records that could be stored. The callback may
        // change the list or even empty it; false cancels the import before anything is written.
        if (problems_.empty() && duplicateCheck) {
            if (!duplicateCheck(records, parent_))
                return Outcome::Cancelled;
            if (records.empty())
                return nothing();
            // A merge may have joined values; they are checked again.
            problems_ = check(records);
        }
        if (!problems_.empty()) {
            tell(describe(problems_), Prompt::Icon::Warning);
            return Outcome::Refused;
        }
        store(records);
    } catch (const dac::DbError& e) {
        // Only database errors become an outcome; other exceptions pass on to the caller.
        stored_ = 0;
        if (tellUser)
            Prompt::error(e.text());
        return Outcome::Failed;
    }
    // The -1 from store() means that a progress step asked to stop. It is set back to 0, so the
    // count is not left negative.
    if (stored_ < 0) {
        stored_ = 0;
        tell(GetMiscText(QStringLiteral("Загрузка прервана, ничего не сохранено."),
                         QStringLiteral("M1606")),
             Prompt::Icon::Information);
        return Outcome::Cancelled;
    }
    QString told = GetMiscText(QStringLiteral("Загружено контактов: %1"), QStringLiteral("M1602"))
                       .arg(stored_);
    if (picturesReduced_ > 0)
        told += QLatin1Char('\n') + GetMiscText(QStringLiteral("Уменьшено фотографий (до %1 точек "
                                                               "по длинной стороне): %2"),
                                                QStringLiteral("M1735"))
                                        .arg(Picture::kMaxSide)
                                        .arg(picturesReduced_);
    if (picturesLeftOut_ > 0)
        told += QLatin1Char('\n') + GetMiscText(QStringLiteral("Не сохранено фотографий (больше "
                                                               "%1 МБ или не изображение): %2"),
                                                QStringLiteral("M1736"))
                                        .arg(Picture::kMaxBytes / (1024 * 1024))
                                        .arg(picturesLeftOut_);
    tell(told, Prompt::Icon::Information);
    return Outcome::Stored;
}

void ContactImport::takePictures(std::vector<Contact>& records)
{
    // The counters start afresh, so a second run does not add to the first one's message.
    picturesReduced_ = 0;
    picturesLeftOut_ = 0;
    for (Contact& r : records) {
        // A link from a file is never taken as it stands: it could name any
        // file of this computer, which the next export would then carry.
        r.set(kPhotoColumn, QVariant());
        if (r.photo.isEmpty())
            continue;
        switch (Picture::fit(r.photo, r.photoType)) {
        case Picture::Outcome::Kept:
            break;
        case Picture::Outcome::Reduced:
            ++picturesReduced_;
            break;
        case Picture::Outcome::TooLarge:
        case Picture::Outcome::NotAPicture:
            // The contact itself stays in the list; the count only feeds the closing message of
            // run().
            ++picturesLeftOut_;
            break;
        }
    }
}

// Writes the picture under the contact's key and returns its path: key 57 with type "png" gives
// 57.png in the picture folder. Without a picture the result is empty and no folder is made.
QString ContactImport::writePicture(const Contact& r, int key) const
{
    if (r.photo.isEmpty())
        return {};
    const QString folder = pictureFolder();
    QDir().mkpath(folder);
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1.%2").arg(key).arg(pictureType(r.photoType)));
    QFile file(path);
    // A short write counts as a failure too. It is thrown as a DbError so that store() undoes the
    // session and run() reports it like any database error.
    if (!file.open(QIODevice::WriteOnly) || file.write(r.photo) != r.photo.size())
        throw dac::DbError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return path;
}

void ContactImport::store(const std::vector<Contact>& records)
{
    loadColumns();
    LongWork work(parent_,
                  GetMiscText(QStringLiteral("Сохранено контактов: %1"), QStringLiteral("M1607")));
    // The caller's progress function takes the place of the window's own step. `work` is captured
    // by reference and therefore has to live as long as `step`.
    const std::function<bool(int)> step =
        progress ? progress : [&work](int done) { return work.step(done); };

    QStringList written; // picture files, removed again when nothing is stored
    const auto undo = [&written] {
        for (const QString& f : written)
            QFile::remove(f);
    };
    ContactStore::Import session(store_);
    try {
        int done = 0;
        for (const Contact& r : records) {
            if (r.replaces > 0) {
                // A record that replaces a stored contact (a merge) changes its row.
                session.update(r.replaces, r);
            } else {
                // The key is fetched before the insert because the picture's file name is made
                // from it.
                const int key = session.newKey();
                const int group = session.group(r.group, defaultGroup);
                const QString path = writePicture(r, key);
                if (path.isEmpty()) {
                    session.insert(key, group, r);
                } else {
                    // Noted before the insert, so that the file is removed if the insert throws.
                    written << path;
                    Contact withLink = r;
                    const QString link = QDir::toNativeSeparators(path);
                    // The link is set only when the column can hold it, in characters as well as
                    // length; otherwise the contact is inserted without it.
                    if ((unicode_ || Cp1251::canEncode(link)) &&
                        (photoLinkLength_ == 0 || dac::characterCount(link) <= photoLinkLength_))
                        withLink.set(kPhotoColumn, link);
                    session.insert(key, group, withLink);
                }
            }
            // Asked after each record. A stop takes back rows and files and returns normally,
            // which lets run() tell a cancelled import from a failed one.
            if (!step(++done)) {
                session.rollback();
                undo();
                stored_ = -1;
                return;
            }
        }
        session.commit();
        // Set only after the commit, so a failure on the way cannot leave a count of rows that
        // were not kept.
        stored_ = done;
    } catch (...) {
        // Once the commit has gone through, the stored rows point to the picture files, so these
        // must then stay.
        if (!session.committed())
            undo();
        throw;
    }
}
