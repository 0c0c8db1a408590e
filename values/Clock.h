#pragma once

#include <QDateTime>

#include <functional>

// The one source of "now" for the whole program. Tests set it for the length of a
// scope with ScopedClock, so dates written by the data store are known to the second.
class Clock {
public:
    static QDateTime now();

private:
    friend class ScopedClock;
    static std::function<QDateTime()> &source();
};

class ScopedClock {
public:
    explicit ScopedClock(QDateTime fixed);
    explicit ScopedClock(std::function<QDateTime()> source);
    ~ScopedClock();
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

    // Moves the fixed time on, for tests that need time to pass.
    void set(QDateTime fixed);

private:
    std::function<QDateTime()> m_previous;
    QDateTime m_fixed;
};
