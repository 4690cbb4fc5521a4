// The conversion of an older Windows-1251 database of generated contacts to
// Unicode, beside the engine's own copy of the same database (gbak backing it
// up and restoring it), in the same run and in turn.
// Usage: telvari-bench-unicode [--runs N] [SIZE ...]; 100k when none is given.

#include "BenchDb.h"
#include "Measure.h"
#include "data/UnicodeConversion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = runsFromArguments(args, 3);
    for (const int contacts : sizesFromArguments(args, {100000})) {
        const QString source = contactsDatabase(contacts, Schema::Charset::Windows1251);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("phones.gdb"));
        const QString backup = dir.filePath(QStringLiteral("phones.gbk"));
        const QString restored = dir.filePath(QStringLiteral("restored.gdb"));
        // The copy of the file for each conversion is made outside the time.
        const auto fresh = [&] {
            QFile::remove(db);
            if (!QFile::copy(source, db))
                qFatal("cannot copy %s", qPrintable(source));
        };
        std::vector<double> ours;
        std::vector<double> bare;
        for (int i = 0; i < runs; ++i) {
            fresh();
            ours.push_back(medianMs(1, [&] {
                UnicodeConversion::run({QString(), db, QStringLiteral("SYSDBA"), QString()}, {});
            }));
            QFile::remove(backup);
            QFile::remove(restored);
            bare.push_back(medianMs(1, [&] {
                runGbak({QStringLiteral("-b"), source, backup});
                runGbak({QStringLiteral("-c"), backup, restored});
            }));
        }
        std::sort(ours.begin(), ours.end());
        std::sort(bare.begin(), bare.end());
        const double o = ours[ours.size() / 2];
        const double b = bare[bare.size() / 2];
        out << contacts << " contacts, median of " << runs << " runs: conversion "
            << QString::number(o / 1000, 'f', 1) << " s, gbak backup and restore "
            << QString::number(b / 1000, 'f', 1) << " s, ratio " << QString::number(o / b, 'f', 2)
            << "\n";
        out.flush();
    }
    return 0;
}
