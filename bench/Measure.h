#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// The median time of `runs` runs of `work`, in milliseconds.
inline double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

#include "DMUnit.h"
#include "Schema.h"

#include <QTemporaryDir>

// Creates a fresh database named `file` in `dir` and connects `dm` to it with
// the embedded engine.
inline void openFreshDatabase(TDM& dm, const QTemporaryDir& dir, const QString& file)
{
    const QString path = dir.filePath(file);
    Schema::createDatabase(path, QStringLiteral("SYSDBA"), QString());
    dm.IBPhones.databaseName = path;
    dm.IBPhones.params[0] = QStringLiteral("user_name=SYSDBA");
    dm.IBPhones.open();
}
