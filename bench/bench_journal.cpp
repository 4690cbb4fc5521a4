// The journal check with 100 and with 1,000,000 journal rows: its cost must
// not grow with the journal, as its indexes are used.

#include "Measure.h"
#include "data/DMUnit.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Times the journal check on a small and then on a large journal in one fresh database, and prints
// both times, their ratio and the query plan. The order matters, as addJournalRows() only adds:
// its second call inserts 999,900 rows on top of the first 100.
QTextStream out(stdout);

// The row with i = 3001, for instance, is a MAIN row (3001 mod 3 is 1) dated 2026-11-30 at
// 00:50:01. The seconds stay below 86,000, so the time does not pass midnight.
void addJournalRows(TDM& dm, int rows)
{
    // Spread over many days, the newest stamp last.
    dm.IBPhones.executeImmediate(
        QStringLiteral("execute block as declare i integer = 0; begin "
                       "while (i < %1) do begin "
                       "insert into JORNAL (TABLE_NAME, UPDATES_DATE, UPDATES_TIME) values "
                       "(iif(mod(:i, 3) = 0, 'Groups', 'MAIN'), dateadd(-mod(:i, 3000) day to "
                       "date '2026-12-01'), dateadd(mod(:i, 86000) second to time '00:00:00')); "
                       "i = i + 1; end end")
            .arg(rows));
    dm.IBTrMain.commit();
}

double checkMs(TDM& dm)
{
    return medianMs(21, [&] {
        dm.IsUpdated(QStringLiteral("Main"));
        dm.IsUpdated(QStringLiteral("Groups"));
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    TDM dm;
    openFreshDatabase(dm, dir, QStringLiteral("journal.gdb"));

    addJournalRows(dm, 100);
    const double small = checkMs(dm);
    out << "journal check (Main and Groups), 100 rows:       " << small << " ms\n";
    out.flush();
    addJournalRows(dm, 1000000 - 100);
    const double large = checkMs(dm);
    out << "journal check (Main and Groups), 1,000,000 rows: " << large << " ms (ratio "
        << large / small << ")\n";
    // NATURAL in the plan would mean a scan of the whole table.
    out << "plan: " << dm.IBQJornal.plan() << "\n";
    return 0;
}
