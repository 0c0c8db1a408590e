/*
 * Answers now() from one replaceable function held in a function-local static; while it is empty,
 * the system clock answers. ScopedClock swaps its own function in and its destructor puts the
 * previous one back, so nested scopes must end in reverse order.
 */
#include "Clock.h"

#include <utility>

std::function<QDateTime()> &Clock::source() {
    static std::function<QDateTime()> s;
    return s;
}

QDateTime Clock::now() {
    const auto &s = source();
    return s ? s() : QDateTime::currentDateTime();
}

ScopedClock::ScopedClock(QDateTime fixed) : m_previous(Clock::source()), m_fixed(std::move(fixed)) {
    // The lambda reads m_fixed through this, so it holds only while this object lives.
    Clock::source() = [this] { return m_fixed; };
}

ScopedClock::ScopedClock(std::function<QDateTime()> source) : m_previous(Clock::source()) {
    Clock::source() = std::move(source);
}

ScopedClock::~ScopedClock() {
    Clock::source() = std::move(m_previous);
}

void ScopedClock::set(QDateTime fixed) {
    m_fixed = std::move(fixed);
    Clock::source() = [this] { return m_fixed; };
}
