#pragma once

#include <QElapsedTimer>
#include <QTimer>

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

// The medians of `runs` runs of `ours` and of `bare`, taken in turn (one of
// each, then again), after one run of each that is not counted: whatever the
// machine does meanwhile falls on both sides alike.
struct PairMs
{
    double ours = 0;
    double bare = 0;
};
inline PairMs interleavedMs(int runs, const std::function<void()>& ours,
                            const std::function<void()>& bare)
{
    ours();
    bare();
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        ours();
        a.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        bare();
        b.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// Ticks every millisecond on the thread it lives on and keeps the longest gap
// between two ticks: how long that thread was held by other work.
class Heartbeat
{
public:
    Heartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void start()
    {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // The longest gap so far, in milliseconds, counting the one still open.
    double longestMs() const
    {
        return double(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6;
    }
    void stop() { timer_.stop(); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

#include "data/DMUnit.h"
#include "data/Schema.h"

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
