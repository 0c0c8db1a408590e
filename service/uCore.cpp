/*
 * Asks the service library for the latest version and, separately, whether the running one is
 * older. Ping's JSON answer is reduced to one text, which must pass the dotted-number check to be
 * returned. The comparison checks its argument again and leaves the ordering to the library. No
 * result is kept between the two, so the caller carries the version across.
 */
#include "uCore.h"

#include "AppInfo.h"
#include "libcore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace {

Q_LOGGING_CATEGORY(lcUpdate, "lanting.update")

// Only dotted numbers are a version. Anything else (a NUL inside, text after the
// numbers) would be cut or misread on its way through the C interface.
bool isDottedVersion(const QString &text) {
    // Anchored, so the whole text must match: "1.2.10" passes; "", "1..2" and "1.2-beta" do not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}(\\.[0-9]{1,9}){0,7}")));
    return pattern.match(text).hasMatch();
}

std::optional<TPingResult> versionResult(const QString &text) {
    if (!isDottedVersion(text)) {
        // Percent-encoding keeps control characters out of the log: a line break shows as %0A.
        qCInfo(lcUpdate).noquote() << QStringLiteral("Ping version ignored, not a version:")
                                   << text.toUtf8().toPercentEncoding(" .");
        return std::nullopt;
    }
    return TPingResult{text};
}

}  // namespace

std::optional<TPingResult> QueryLatestVersion() {
    const TCoreResult r = Ping();
    if (r.code != 0 || !r.data) {
        return std::nullopt;
    }
    const QByteArray data(r.data);
    qCInfo(lcUpdate).noquote() << QStringLiteral("Ping reponse data=") + QString::fromUtf8(data);
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // A missing or mistyped step yields an empty object or an undefined value, so bad JSON ends at
    // the final nullopt.
    const QJsonValue version = document.object()
                                   .value(QStringLiteral("result"))
                                   .toObject()
                                   .value(QStringLiteral("version"));
    if (version.isString()) {
        return versionResult(version.toString());
    }
    // A bare JSON number counts too: 2.5 becomes "2.5", while -1 fails the check.
    if (version.isDouble()) {
        return versionResult(QString::number(version.toDouble()));
    }
    return std::nullopt;
}

bool CheckNewVersion(const QString &latest) {
    if (!isDottedVersion(latest)) {
        qCInfo(lcUpdate) << "CheckNewVersion: not a version";
        return false;
    }
    const QByteArray latestText = latest.toUtf8();
    const QByteArray runningText = ProgramVersion().toUtf8();
    const TCoreResult rs = VersionLessThan(runningText.constData(), latestText.constData());
    const QString data = rs.data ? QString::fromUtf8(rs.data) : QString();
    qCInfo(lcUpdate).noquote() << QStringLiteral("CheckNewVersion rs.code=") +
                                      QString::number(rs.code);
    qCInfo(lcUpdate).noquote() << QStringLiteral("CheckNewVersion rs.data=") + data;
    // The code tells only whether the call worked; the answer is the text, so null data counts as
    // not older.
    return rs.code == 0 && data == u"true";
}
