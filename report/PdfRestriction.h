#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace report {

// The same PDF with its editing locked for the one it is sent to: it opens without a
// password, may be printed, read aloud and copied from, but not changed, annotated or
// re-assembled. Encrypted with AES-256 under an owner password drawn at random and kept
// nowhere, so nobody can lift the lock with a password. None, with error set in
// Chinese, when the document cannot be read or written.
std::optional<QByteArray> RestrictEditing(const QByteArray &pdf, QString *error);

}  // namespace report
