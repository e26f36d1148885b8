// Passwords: the old 16-digit digest that existing shops still hold, and the Argon2id hashes written now.
#include "TestDatabase.h"

#include "core/access/Passwords.h"

#include <sodium.h>

using namespace rz;

// Qt Test runs each private slot in declaration order; a slot named with a _data suffix fills a
// table of rows, and the slot of the same name without it then runs once per row, reading that row
// through QFETCH.
class TestPasswords : public QObject
{
    Q_OBJECT
private slots:
    void legacyDigest_data();
    void legacyDigest();
    void storedFormRoundTrip_data();
    void storedFormRoundTrip();
    void emptyPasswordStaysEmpty_data();
    void emptyPasswordStaysEmpty();
    void matchesStoredPass_data();
    void matchesStoredPass();
    void needsUpgrade();
};

// Expected digests worked out apart from this program: Python's hashlib.md5 over the trimmed text encoded as
// cp1252 (unmappable characters replaced by "?"), each byte written as the hex digit of its low four bits.
void TestPasswords::legacyDigest_data()
{
    // Each row pairs typed text with the 16-character legacy digest it must give: MD5 yields 16
    // bytes, and each byte becomes a single hex digit.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "secret"
                           << "eefa5262efb7fe5f";
    // Trimming happens before hashing, so surrounding spaces give the same digest as the plain
    // "secret" row, while the inner space in the next row is kept and changes the result.
    QTest::newRow("spaces around are trimmed") << "  secret  "
                                               << "eefa5262efb7fe5f";
    QTest::newRow("inner space kept") << "p@ss w0rd"
                                      << "3bfe2c0d8600c181";
    QTest::newRow("capitals") << "Admin"
                              << "3fd070090aa04015";
    QTest::newRow("apostrophe") << "O'Brien"
                                << "86d56530394edd4b";
    // This character fits in one cp1252 byte, so the word hashes differently from plain "cafe";
    // matchesStoredPass checks that difference from the matching side.
    QTest::newRow("e acute is byte E9") << QStringLiteral("caf\u00e9") << "6f068290e8821a26";
    QTest::newRow("euro sign is byte 80") << QStringLiteral("\u20acuro") << "0bd437e6514e349b";
    // Omega cannot be encoded in cp1252 and becomes "?", so this expected value is the digest of
    // "?mega".
    QTest::newRow("omega is outside the code page") << QStringLiteral("\u03a9mega") << "94ffdb3d6c4a8032";
    QTest::newRow("two CJK characters") << QStringLiteral("\u65e5\u672c") << "a3c8482c72fc70bb";
    // Empty or whitespace-only text gives an empty string rather than a digest, the same empty
    // value that matchesStoredPass treats as "no password set".
    QTest::newRow("empty has no digest") << ""
                                         << "";
    QTest::newRow("spaces only have no digest") << "    "
                                                << "";
}

void TestPasswords::legacyDigest()
{
    QFETCH(QString, password);
    QFETCH(QString, expected);
    QCOMPARE(passwords::legacyDigest(password), expected);
}

void TestPasswords::storedFormRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "secret";
    QTest::newRow("spaces around") << "  two words  ";
    QTest::newRow("non-ASCII") << QStringLiteral("caf\u00e9 \u03a9");
    QTest::newRow("apostrophe") << "it's mine";
    // A 90-character input checks that the stored text still fits within kStoredLength when the
    // password is long.
    QTest::newRow("long") << QString(90, QLatin1Char('x'));
}

void TestPasswords::storedFormRoundTrip()
{
    QFETCH(QString, password);
    const QString stored = passwords::storedForm(password);
    QVERIFY2(stored.startsWith(QLatin1String("$argon2id$")), qPrintable(stored));
    // The stored text must fit the PASS column; the database round trip that follows would show
    // truncation or altered characters as a mismatch.
    QVERIFY2(stored.size() <= passwords::kStoredLength, qPrintable(QString::number(stored.size())));

    // It survives the PASS column unchanged.
    test::TestDatabase db;
    QVERIFY_DB(db.session().execute(QStringLiteral("update WORKER set PASS = ? where WID = 1"), {stored}));
    const QString readBack = db.session().scalar(QStringLiteral("select PASS from WORKER where WID = 1")).toString();
    QCOMPARE(readBack, stored);

    QVERIFY(passwords::matches(readBack, password));
    QVERIFY(passwords::matches(readBack, password.trimmed()));
    // Matching trims the typed text the same way storedForm trims before hashing, so spaces and
    // tabs around it are ignored.
    QVERIFY(passwords::matches(readBack, QStringLiteral(" ") + password + QStringLiteral("\t")));
    QVERIFY(!passwords::matches(readBack, password + QStringLiteral("x")));
    // Comparison is case sensitive: the upper-cased password must fail.
    QVERIFY(!passwords::matches(readBack, password.toUpper()));
    // An empty attempt never opens a real hash, even though an empty stored value does accept one.
    QVERIFY(!passwords::matches(readBack, QString()));
    QVERIFY(!passwords::needsUpgrade(readBack));
    // Salted: the same password never gives the same text twice.
    QVERIFY(passwords::storedForm(password) != stored);
}

void TestPasswords::emptyPasswordStaysEmpty_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces") << "   ";
    QTest::newRow("tab and space") << "\t ";
}

void TestPasswords::emptyPasswordStaysEmpty()
{
    QFETCH(QString, password);
    // Blank input yields an empty stored form, so no hash is ever written for a password that is
    // only whitespace.
    QVERIFY(passwords::storedForm(password).isEmpty());
}

void TestPasswords::matchesStoredPass_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("expected");
    QTest::newRow("no password, nothing typed") << ""
                                                << "" << true;
    QTest::newRow("no password, spaces typed") << ""
                                               << "   " << true;
    QTest::newRow("no password, something typed") << ""
                                                  << "x" << false;
    QTest::newRow("digest, right password") << "eefa5262efb7fe5f"
                                            << "secret" << true;
    QTest::newRow("digest, spaces around") << "eefa5262efb7fe5f"
                                           << " secret  " << true;
    QTest::newRow("digest, other case") << "eefa5262efb7fe5f"
                                        << "Secret" << false;
    QTest::newRow("digest, nothing typed") << "eefa5262efb7fe5f"
                                           << "" << false;
    // The typed text is always hashed before comparison, so knowing the stored digest is not
    // enough to log in.
    QTest::newRow("digest, the digest itself typed") << "eefa5262efb7fe5f"
                                                     << "eefa5262efb7fe5f" << false;
    QTest::newRow("digest of e acute") << "6f068290e8821a26" << QStringLiteral("caf\u00e9") << true;
    QTest::newRow("digest of e acute, plain e") << "6f068290e8821a26"
                                                << "cafe" << false;
}

void TestPasswords::matchesStoredPass()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, expected);
    QCOMPARE(passwords::matches(stored, typed), expected);
}

void TestPasswords::needsUpgrade()
{
    // An empty stored value means no password, and there is nothing to replace.
    QVERIFY(!passwords::needsUpgrade(QString()));
    // Every legacy digest is due for replacement by an Argon2id hash.
    QVERIFY(passwords::needsUpgrade(QStringLiteral("eefa5262efb7fe5f")));
    QVERIFY(!passwords::needsUpgrade(passwords::storedForm(QStringLiteral("secret"))));

    // A hash made with weaker settings than today's still opens, and is due for replacement.
    QVERIFY(sodium_init() >= 0);
    // The zero-filled buffer of crypto_pwhash_STRBYTES bytes holds the encoded hash and its
    // terminating null.
    char weak[crypto_pwhash_STRBYTES] = {};
    const QByteArray pw("secret");
    // The minimum operations and memory limits build an Argon2id hash that is valid but weaker
    // than the settings storedForm uses; a return of 0 means success.
    QCOMPARE(crypto_pwhash_str_alg(weak, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_MIN,
                                   crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
             0);
    QVERIFY(passwords::matches(QString::fromLatin1(weak), QStringLiteral("secret")));
    QVERIFY(passwords::needsUpgrade(QString::fromLatin1(weak)));
}

// QTEST_MAIN provides main(), which creates the application object and runs every slot listed
// above.
QTEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
