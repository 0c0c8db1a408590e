#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// Milliseconds of repeated runs of one operation, after one warm-up run.
struct Stats {
    double median = 0;
    double p95 = 0;
};

inline Stats TimeRuns(const std::function<void()> &fn, int runs) {
    fn();  // warm the page cache
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))]};
}
