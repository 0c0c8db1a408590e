#pragma once

#include <QString>

#include <optional>

// The latest published version, as the update feed reported it.
struct TPingResult {
    QString LatestVersion;
};

// Asks the service library for the latest version (blocking: run it on a worker thread).
// None on any failure: no feed, no answer, not JSON, no "result.version".
std::optional<TPingResult> QueryLatestVersion();

// True exactly when the service library says the running version is older than latest.
bool CheckNewVersion(const QString &latest);
