/*
 * Keeps ready-filled contact databases on disk and reads the benchmarks' command line.
 * contactsDatabase() looks for a file named after the contact count and character set; when there
 * is none, fill() builds it under a side name, and the rename comes only after fill() has returned
 * and its TDM is gone. The path it returns is then connected with openDatabase(), which fill()
 * uses as well.
 */
#include "BenchDb.h"

#include "ContactGenerator.h"
#include "data/DMUnit.h"
#include "data/SchemaUpgrade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTextStream>

namespace {

// The generated contacts copied again and again make up the larger sizes.
constexpr int kSeed = 10000;

// Every column the generator fills, except the key.
const char* const kCopied = "JOB_ORG, FAM, FIRST_NAME, MID_NAME, JOB_POST, GR_NUM, BITHDAY, "
                            "COUNTRY, JOB_ADDRESS, JOB_CITY, JOB_ZIP, JOB_TEL1, CELLULAR, "
                            "JOB_EMAIL, JOB_WWW, NOTES, MARKED";

QString cacheFolder()
{
    QString dir = qEnvironmentVariable("TELVARI_BENCH_CACHE");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("telvari-bench"));
    QDir().mkpath(dir);
    return dir;
}

void fill(const QString& path, int contacts, Schema::Charset charset)
{
    TDM dm;
    Schema::createDatabase(path, QStringLiteral("SYSDBA"), QString(), charset);
    openDatabase(dm, path);
    const int seed = qMin(contacts, kSeed);
    generateContacts(dm, seed); // keys 1 .. seed
    // Each pass copies the first `count` keys, shifted by `done`. For 25000 contacts the passes
    // are done=10000, count=10000 (keys 10001 to 20000) and done=20000, count=5000 (keys 20001 to
    // 25000). This needs the generated keys to run from 1 without gaps.
    for (int done = seed; done < contacts; done += seed) {
        const int count = qMin(seed, contacts - done);
        dm.IBPhones.executeImmediate(
            QStringLiteral("insert into MAIN (NUM_MAIN, %1) select NUM_MAIN + %2, %1 from MAIN "
                           "where NUM_MAIN <= %3")
                .arg(QString::fromLatin1(kCopied))
                .arg(done)
                .arg(count));
        dm.IBTrMain.commit();
    }
    // New contacts take keys after the copies.
    dm.IBPhones.executeImmediate(
        QStringLiteral("alter sequence GEN_MAIN restart with %1").arg(contacts));
    dm.IBTrMain.commit();
}

} // namespace

void openDatabase(TDM& dm, const QString& path)
{
    dm.IBPhones.databaseName = path;
    dm.IBPhones.params[0] = QStringLiteral("user_name=SYSDBA");
    dm.IBPhones.open();
    // As the program's own connection does: a database kept from an earlier
    // schema is brought up to this one (once; later runs find nothing to do).
    SchemaUpgrade::run(dm.IBPhones, Schema::script());
}

QString contactsDatabase(int contacts, Schema::Charset charset)
{
    const QString name = charset == Schema::Charset::Unicode
                             ? QStringLiteral("contacts-%1.gdb")
                             : QStringLiteral("contacts-%1-win1251.gdb");
    const QString path = QDir(cacheFolder()).filePath(name.arg(contacts));
    // Only the name is looked at: after a change to the generator or to fill(), files already kept
    // go on serving the old contacts until they are deleted.
    if (QFile::exists(path))
        return path;
    const QString part = path + QStringLiteral(".part");
    // A run stopped during the fill leaves its side file behind; creation has to start without it.
    QFile::remove(part);
    QElapsedTimer t;
    t.start();
    fill(part, contacts, charset);
    if (!QFile::rename(part, path))
        qFatal("cannot rename %s", qPrintable(part));
    QTextStream(stderr) << "filled " << path << " in " << t.elapsed() / 1000.0 << " s\n";
    return path;
}

std::vector<int> sizesFromArguments(const QStringList& arguments, std::vector<int> defaults)
{
    std::vector<int> sizes;
    for (int i = 1; i < arguments.size(); ++i) {
        QString a = arguments[i].toLower();
        // Step over the flag's value too, or the 5 of "--runs 5" would be taken as a size.
        if (a == QLatin1String("--runs") || a == QLatin1String("--only")) {
            ++i;
            continue;
        }
        int factor = 1;
        if (a.endsWith(QLatin1Char('k')))
            factor = 1000;
        else if (a.endsWith(QLatin1Char('m')))
            factor = 1000000;
        // "10k" becomes 10 times 1000. Whatever does not parse, such as "--fill", is passed over
        // below.
        if (factor > 1)
            a.chop(1);
        bool ok = false;
        const int n = a.toInt(&ok);
        if (ok && n > 0)
            sizes.push_back(n * factor);
    }
    return sizes.empty() ? defaults : sizes;
}

int runsFromArguments(const QStringList& arguments, int defaults)
{
    const int at = arguments.indexOf(QStringLiteral("--runs"));
    if (at < 0 || at + 1 >= arguments.size())
        return defaults;
    // Text that is not a number reads as 0 and is raised to 1, as medianMs() needs at least one
    // time to pick from.
    return qMax(1, arguments[at + 1].toInt());
}

void runGbak(const QStringList& args)
{
    QProcess gbak;
    gbak.setStandardOutputFile(QProcess::nullDevice());
    gbak.start(QStringLiteral("gbak"), args + QStringList{"-user", "SYSDBA"});
    // The -1 lifts QProcess's default limit of 30 seconds, which a large restore could exceed. A
    // gbak that cannot be started also ends up here.
    if (!gbak.waitForFinished(-1) || gbak.exitCode() != 0)
        qFatal("gbak failed: %s", gbak.readAllStandardError().constData());
}
