#include "uCore.h"

#include "libcore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcUpdate, "lanting.update")

}  // namespace

std::optional<TPingResult> QueryLatestVersion() {
    const TCoreResult r = Ping();
    if (r.code != 0 || !r.data) {
        return std::nullopt;
    }
    const QByteArray data(r.data);
    qCInfo(lcUpdate).noquote() << QStringLiteral("Ping reponse data=") + QString::fromUtf8(data);
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonValue version = document.object()
                                   .value(QStringLiteral("result"))
                                   .toObject()
                                   .value(QStringLiteral("version"));
    if (version.isString() && !version.toString().isEmpty()) {
        return TPingResult{version.toString()};
    }
    if (version.isDouble()) {
        return TPingResult{QString::number(version.toDouble())};
    }
    return std::nullopt;
}

bool CheckNewVersion(const QString &latest) {
    const QByteArray latestText = latest.toUtf8();
    const TCoreResult rs = VersionLessThan(ProgramVersion, latestText.constData());
    const QString data = rs.data ? QString::fromUtf8(rs.data) : QString();
    qCInfo(lcUpdate).noquote() << QStringLiteral("CheckNewVersion rs.code=") +
                                      QString::number(rs.code);
    qCInfo(lcUpdate).noquote() << QStringLiteral("CheckNewVersion rs.data=") + data;
    return rs.code == 0 && data == u"true";
}
