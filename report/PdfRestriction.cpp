/*
 * Rewrites a PDF in memory with encryption and restricted permissions. The input is parsed by
 * qpdf, written out under a fresh random owner password and copied into a new byte array; a
 * standard exception on the way becomes a log entry and an empty result.
 */
#include "PdfRestriction.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <exception>
#include <memory>
#include <string>

namespace report {

namespace {

Q_LOGGING_CATEGORY(lcRestrict, "lanting.report")

// 32 random bytes as hex: the owner password, used once and forgotten.
std::string randomOwnerPassword() {
    std::array<quint32, 8> words{};
    // The system generator draws from the operating system, not from a seeded sequence; 8 words of
    // 4 bytes give 64 hex digits.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return bytes.toHex().toStdString();
}

}  // namespace

std::optional<QByteArray> RestrictEditing(const QByteArray &pdf, QString *error) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // qpdf reads from the caller's bytes without copying them, so pdf must stay unchanged
        // until writing is done.
        document.processMemoryFile("statement.pdf", pdf.constData(), size_t(pdf.size()));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        const std::string owner = randomOwnerPassword();
        writer.setR6EncryptionParameters("", owner.c_str(), /*allow_accessibility=*/true,
                                         /*allow_extract=*/true, /*allow_assemble=*/false,
                                         /*allow_annotate_and_form=*/false,
                                         /*allow_form_filling=*/false,
                                         /*allow_modify_other=*/false, qpdf_r3p_full,
                                         /*encrypt_metadata_aes=*/true);
        writer.write();
        // getBuffer() hands over ownership, and the bytes are copied before out frees them.
        const std::unique_ptr<Buffer> out(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()),
                          qsizetype(out->getSize()));
    } catch (const std::exception &e) {
        // The library's words are for the log; the operator gets ours.
        qCWarning(lcRestrict) << "locking a PDF failed:" << e.what();
        // The caller may pass null; on success error is left untouched.
        if (error) {
            *error = QStringLiteral("无法生成禁止编辑的PDF文件");
        }
        return std::nullopt;
    }
}

}  // namespace report
