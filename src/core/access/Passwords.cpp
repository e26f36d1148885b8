/*
 * Turns typed passwords into what the PASS column stores and checks typed passwords against it, in
 * two forms: the old unsalted digest, kept only for checking, and Argon2id strings made and
 * verified through libsodium. The prefix of the stored text decides which check runs, so both
 * forms can sit side by side in WORKER. Every path trims the password first, so leading and
 * trailing spaces never count. SecretBytes holds the UTF-8 copy handed to libsodium and wipes it
 * on the way out.
 */
#include "core/access/Passwords.h"

#include "core/base/Error.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <sodium.h>

namespace rz::passwords {

namespace {

const QLatin1String kArgon2idPrefix("$argon2id$");

// Windows-1252 at 0x80 to 0x9F; a zero marks the five places the code page leaves unassigned, which Windows
// passes through as the control characters of the same number.
constexpr char16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Characters below 0x80 and from 0xA0 to 0xFF keep their own number as the byte. Any other
// character is looked up in the table: a hit at index i gives byte 0x80 + i, and a zero entry
// stands for the control character 0x80 + i itself.
char windows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        const char16_t mapped = kHighControls[i] ? kHighControls[i] : static_cast<char16_t>(0x80 + i);
        if (c == mapped)
            return static_cast<char>(0x80 + i);
    }
    // The conversion of the older releases put a question mark where the code page has no character.
    return '?';
}

// One byte per UTF-16 unit, so a character outside the basic plane gives two question marks.
QByteArray windows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(windows1252(c.unicode()));
    return bytes;
}

void requireSodium()
{
    // sodium_init runs only once; a failure is kept, so every later call throws again rather than
    // hashing with a library that did not start.
    static const int ready = sodium_init();
    if (ready < 0)
        throw rz::Error(QStringLiteral("Passwords cannot be checked: the cryptography library did not start."));
}

bool isArgon2id(const QString& stored)
{
    return stored.startsWith(kArgon2idPrefix);
}

// A byte copy of the password that is wiped when it is no longer needed.
class SecretBytes
{
public:
    explicit SecretBytes(const QString& text) : m_bytes(text.toUtf8()) {}
    // Wiping in the destructor covers the exception paths too, and with copying deleted there is
    // only this buffer to wipe.
    ~SecretBytes() { sodium_memzero(m_bytes.data(), static_cast<size_t>(m_bytes.size())); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

QString legacyDigest(const QString& password)
{
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The older releases' bytes, not UTF-8, so digests they stored still compare equal.
    const QByteArray md5 = QCryptographicHash::hash(windows1252(trimmed), QCryptographicHash::Md5);
    QString digest;
    digest.reserve(md5.size());
    // Only the low four bits of each of the 16 bytes are kept: a byte 0x3C gives 'c', so the
    // digest is 16 digits long.
    for (char byte : md5)
        digest.append(QLatin1Char("0123456789abcdef"[static_cast<unsigned char>(byte) & 0x0F]));
    return digest;
}

QString storedForm(const QString& password)
{
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty())
        return {};
    requireSodium();
    const SecretBytes secret(trimmed);
    char hash[crypto_pwhash_STRBYTES] = {};
    // libsodium fails here mainly when it cannot reserve the memory limit, which is the reason
    // given to the user.
    if (crypto_pwhash_str_alg(hash, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw rz::Error(QStringLiteral("The password could not be saved: the computer is short of memory."));
    const QString stored = QString::fromLatin1(hash);
    // The encoded string must fit the column, or saving would cut it and no password could ever
    // verify against it.
    if (stored.size() > kStoredLength)
        throw rz::Error(QStringLiteral("The password could not be saved: its protected form is too long for the "
                                       "database."),
                        QStringLiteral("%1 characters").arg(stored.size()));
    return stored;
}

bool matches(const QString& stored, const QString& typed)
{
    const QString trimmed = typed.trimmed();
    // An empty PASS is opened only by an empty password, and a set PASS never by an empty one,
    // before any hashing is done.
    if (stored.isEmpty())
        return trimmed.isEmpty();
    if (trimmed.isEmpty())
        return false;
    if (isArgon2id(stored)) {
        requireSodium();
        const QByteArray hash = stored.toLatin1();
        const SecretBytes secret(trimmed);
        return crypto_pwhash_str_verify(hash.constData(), secret.data(), secret.size()) == 0;
    }
    return stored == legacyDigest(trimmed);
}

bool needsUpgrade(const QString& stored)
{
    if (stored.isEmpty())
        return false;
    // Anything without the Argon2id prefix is a legacy digest.
    if (!isArgon2id(stored))
        return true;
    requireSodium();
    // libsodium reads the settings encoded in the stored string and compares them with today's
    // interactive limits.
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

} // namespace rz::passwords
