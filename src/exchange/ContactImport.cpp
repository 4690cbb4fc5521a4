#include "exchange/ContactImport.h"

#include "data/DMUnit.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Query.h"
#include "dataaccess/Statement.h"
#include "dataaccess/Transaction.h"
#include "lang/Texts.h"
#include "output/LongWork.h"
#include "platform/AppInfo.h"
#include "platform/Cp1251.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Columns the import never sets from a file: the key, the group (set from the
// group name) and the sticky mark.
bool ownColumn(const QString& name)
{
    return name == QLatin1String("NUM_MAIN") || name == QLatin1String("GR_NUM") ||
           name == QLatin1String("MARKED");
}

const QString kGroupColumn = QStringLiteral("GROUP_NAME");

// The file type a picture is written with: the file's own when it is a plain
// short word (never a path), else "jpg".
QString pictureType(const QString& type)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    const QString t = type.toLower();
    return plain.match(t).hasMatch() ? t : QStringLiteral("jpg");
}
const QString kPhotoColumn = QStringLiteral("FOTOLINK");

} // namespace

ContactImport::ContactImport(TDM& dm, QWidget* parent) : dm_(dm), parent_(parent) {}

QString ContactImport::pictureFolder() const
{
    return photoFolder.isEmpty() ? AppInfo::dataFolder() + QStringLiteral("photos") : photoFolder;
}

void ContactImport::loadColumns()
{
    if (!columns_.empty())
        return;
    dac::Transaction tr(&dm_.IBPhones, {QStringLiteral("read_committed"), QStringLiteral("read")},
                        dac::Transaction::EndAction::Rollback);
    const auto describe = [&tr](const QString& table) {
        dac::Query q;
        q.setTransaction(&tr);
        q.sql = QStringLiteral("select * from %1 where 1 = 0").arg(table);
        q.open();
        std::vector<ColumnInfo> out;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const dac::Field* f = q.field(i);
            out.push_back({f->fieldName().toUpper(), f->isText() ? f->size() : 0,
                           f->dataType() == dac::FieldType::Date});
        }
        q.close();
        return out;
    };
    for (const ColumnInfo& c : describe(QStringLiteral("MAIN"))) {
        if (c.name == kPhotoColumn)
            photoLinkLength_ = c.length;
        if (!ownColumn(c.name))
            columns_.push_back(c);
    }
    for (const ColumnInfo& c : describe(QStringLiteral("GROUPS")))
        if (c.name == kGroupColumn)
            groupNameLength_ = c.length;
    tr.rollback();
}

std::vector<ContactImport::Problem> ContactImport::check(const std::vector<Contact>& records)
{
    loadColumns();
    std::vector<Problem> out;
    const auto checkText = [&out](int index, const Contact& r, const QString& column,
                                  const QString& text, int length) {
        QString bad;
        if (!Cp1251::encode(text, &bad))
            out.push_back({index, r.origin, column, Problem::Kind::Character, bad});
        else if (length > 0 && text.size() > length)
            out.push_back(
                {index, r.origin, column, Problem::Kind::TooLong, QString::number(length)});
    };
    for (int i = 0; i < int(records.size()); ++i) {
        const Contact& r = records[std::size_t(i)];
        for (auto it = r.values().cbegin(); it != r.values().cend(); ++it) {
            const auto col =
                std::find_if(columns_.cbegin(), columns_.cend(),
                             [&it](const ColumnInfo& c) { return c.name == it.key(); });
            if (col == columns_.cend()) {
                out.push_back({i, r.origin, it.key(), Problem::Kind::Unknown, QString()});
                continue;
            }
            if (!col->isDate)
                checkText(i, r, col->name, it.value().toString(), col->length);
        }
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
    constexpr int kShown = 30;
    QStringList lines;
    lines << GetMiscText(QStringLiteral("Эти значения нельзя сохранить в базе данных, поэтому "
                                        "ничего не загружено:"),
                         QStringLiteral("M1603"));
    for (int i = 0; i < int(problems.size()) && i < kShown; ++i) {
        const Problem& p = problems[std::size_t(i)];
        switch (p.kind) {
        case Problem::Kind::Character:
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
    return lines.join(QLatin1Char('\n'));
}

ContactImport::Outcome ContactImport::run(std::vector<Contact> records)
{
    stored_ = 0;
    problems_.clear();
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
    try {
        problems_ = check(records);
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
        stored_ = 0;
        if (tellUser)
            Prompt::error(e.text());
        return Outcome::Failed;
    }
    if (stored_ < 0) {
        stored_ = 0;
        tell(GetMiscText(QStringLiteral("Загрузка прервана, ничего не сохранено."),
                         QStringLiteral("M1606")),
             Prompt::Icon::Information);
        return Outcome::Cancelled;
    }
    tell(GetMiscText(QStringLiteral("Загружено контактов: %1"), QStringLiteral("M1602"))
             .arg(stored_),
         Prompt::Icon::Information);
    return Outcome::Stored;
}

void ContactImport::store(const std::vector<Contact>& records)
{
    loadColumns();
    LongWork work(parent_,
                  GetMiscText(QStringLiteral("Сохранено контактов: %1"), QStringLiteral("M1607")));
    const std::function<bool(int)> step =
        progress ? progress : [&work](int done) { return work.step(done); };

    dac::Transaction tr(
        &dm_.IBPhones,
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")},
        dac::Transaction::EndAction::Rollback);
    QStringList written; // picture files, removed again when nothing is stored
    try {
        // The groups by name, those missing created under the top group.
        QHash<QString, int> groups;
        {
            dac::Query q;
            q.setTransaction(&tr);
            q.sql = QStringLiteral("select GR_NUM, GROUP_NAME from GROUPS");
            q.open();
            for (int row = 0;; ++row) {
                if (row >= q.recordCount() && (!q.canFetchMore() || q.fetchMore(1024) == 0))
                    break;
                const QString name = q.valueAt(row, 1).toString().toLower();
                if (!groups.contains(name))
                    groups.insert(name, q.valueAt(row, 0).toInt());
            }
            q.close();
        }
        dac::Statement groupKey(tr, QStringLiteral("execute procedure SETGROUPSPRIMARYKEY"));
        dac::Statement groupInsert(
            tr, QStringLiteral("insert into GROUPS (GR_NUM, PARENT_GROUP, GROUP_NAME) "
                               "values (:key, 1, :name)"));
        const auto groupOf = [&](const QString& name) {
            if (name.isEmpty())
                return defaultGroup;
            const QString low = name.toLower();
            auto it = groups.constFind(low);
            if (it != groups.cend())
                return *it;
            QByteArray row;
            groupKey.execute(tr, {}, &row);
            const int key = groupKey.output().value(row, 0).toInt();
            groupInsert.execute(tr, {key, name});
            groups.insert(low, key);
            return key;
        };

        QStringList names;
        for (const ColumnInfo& c : columns_)
            names << c.name;
        const QString sql =
            QStringLiteral("insert into MAIN (NUM_MAIN, GR_NUM, %1) values "
                           "(?, ?, %2)")
                .arg(names.join(QStringLiteral(", ")),
                     QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        dac::Statement key(tr, QStringLiteral("execute procedure SETMAINPRIMARYKEY"));
        dac::Statement insert(tr, sql, false);
        // A record that replaces a stored contact (a merge) changes its row.
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        dac::Statement update(tr,
                              QStringLiteral("update MAIN set %1 where NUM_MAIN = ?")
                                  .arg(sets.join(QStringLiteral(", "))),
                              false);
        std::vector<QVariant> updateParams(std::size_t(names.size() + 1));

        const QString folder = pictureFolder();
        std::vector<QVariant> params(std::size_t(names.size() + 2));
        int done = 0;
        for (const Contact& r : records) {
            if (r.replaces > 0) {
                for (int i = 0; i < names.size(); ++i)
                    updateParams[std::size_t(i)] = r.values().value(names[i]);
                updateParams.back() = r.replaces;
                update.execute(tr, updateParams);
                if (!step(++done)) {
                    tr.rollback();
                    for (const QString& f : written)
                        QFile::remove(f);
                    stored_ = -1;
                    return;
                }
                continue;
            }
            QByteArray row;
            key.execute(tr, {}, &row);
            const int num = key.output().value(row, 0).toInt();
            params[0] = num;
            params[1] = groupOf(r.group);
            for (int i = 0; i < names.size(); ++i)
                params[std::size_t(i + 2)] = r.values().value(names[i]);
            if (!r.photo.isEmpty()) {
                QDir().mkpath(folder);
                const QString path = QDir(folder).filePath(
                    QStringLiteral("%1.%2").arg(num).arg(pictureType(r.photoType)));
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(r.photo) != r.photo.size())
                    throw dac::DbError(QStringLiteral("%1: %2").arg(path, file.errorString()));
                written << path;
                const QString link = QDir::toNativeSeparators(path);
                if (Cp1251::canEncode(link) &&
                    (photoLinkLength_ == 0 || link.size() <= photoLinkLength_))
                    params[std::size_t(names.indexOf(kPhotoColumn) + 2)] = link;
            }
            insert.execute(tr, params);
            ++done;
            if (!step(done)) {
                tr.rollback();
                for (const QString& f : written)
                    QFile::remove(f);
                stored_ = -1;
                return;
            }
        }
        tr.commit();
        stored_ = done;
    } catch (...) {
        if (tr.inTransaction())
            tr.rollback();
        for (const QString& f : written)
            QFile::remove(f);
        throw;
    }
    dm_.SetJornal(QStringLiteral("MAIN"));
}
