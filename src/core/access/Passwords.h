#pragma once

#include <QString>

namespace rz::passwords {

// The longest text the PASS column of WORKER holds.
constexpr int kStoredLength = 100;

// The 16-digit digest that older releases stored: MD5 of the trimmed password as Windows-1252 bytes, one
// lowercase hexadecimal digit per byte for its low four bits. Only 64 bits and unsalted, so it is no longer
// written; it is still accepted at login until the worker's next successful login replaces it. An empty
// (or spaces-only) password has no digest: the empty text.
QString legacyDigest(const QString& password);

// What PASS receives for a password typed in the worker window: an Argon2id hash of the trimmed password,
// or the empty text for an empty password. Throws rz::Error when the hash cannot be made.
[[nodiscard]] QString storedForm(const QString& password);

// True when the typed password opens the stored PASS: both empty (after trimming), an Argon2id hash that the
// trimmed password verifies, or a legacy digest equal to the trimmed password's digest.
[[nodiscard]] bool matches(const QString& stored, const QString& typed);

// True when the stored PASS should be replaced by a fresh hash once the worker has proved the password: a
// legacy digest, or an Argon2id hash made with weaker settings than today's.
bool needsUpgrade(const QString& stored);

} // namespace rz::passwords
