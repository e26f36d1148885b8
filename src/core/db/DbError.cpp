/*
 * Turns a failed engine call's status vector into a DbError with a kind the program can switch on
 * and a message a shop owner can read. fromStatus collects the codes and any operating system
 * error number, formats the engine's text, then tests the kinds in a fixed order where the first
 * match wins. File errors get their wording from fileMessage, naming whatever file the text
 * mentions. aboutFile later rebuilds that wording with the file the connection asked for, keeping
 * the same operating system error number.
 */
#include "core/db/DbError.h"

#include "core/db/FbApi.h"

#include <QRegularExpression>

#include <cerrno>

namespace rz::db {

// userMessage is what rz::Error shows; engineMessage becomes its detail, which engineMessage()
// returns.
DbError::DbError(Kind kind, const QString& userMessage, const QString& engineMessage, QList<qint64> codes)
    : rz::Error(userMessage, engineMessage), m_kind(kind), m_codes(std::move(codes))
{
}

namespace {

// The engine codes of a status vector; *osError receives the operating system's error number when the
// vector carries one (a file that cannot be opened).
QList<qint64> gdsCodes(const ISC_STATUS* v, int* osError)
{
    // A null vector gives no codes and leaves *osError as it was, so callers start it at 0.
    QList<qint64> codes;
    if (!v)
        return codes;
    // The vector is a run of type words, each followed by its value words and ended by
    // isc_arg_end; every case steps past exactly its own values.
    while (*v != isc_arg_end) {
        const ISC_STATUS type = *v++;
        switch (type) {
        case isc_arg_gds:
            codes << static_cast<qint64>(*v++);
            break;
        // When the vector carries several operating system numbers, the last one wins.
        case isc_arg_unix:
            *osError = static_cast<int>(*v++);
            break;
        // A counted string takes two words, its length and then its pointer.
        case isc_arg_cstring:
            v += 2;
            break;
        default: // string, number, interpreted, sql state, warning and the operating system codes: one word
            ++v;
            break;
        }
    }
    return codes;
}

QString formatStatus(Firebird::IStatus* status)
{
    char buffer[4096];
    // The formatted text is limited to this buffer, so a longer message is cut.
    fb::util()->formatStatus(buffer, sizeof buffer, status);
    return QString::fromUtf8(buffer).trimmed();
}

// The file the engine's message names, if it names one.
QString fileNamedIn(const QString& text)
{
    // Tried in order, first match wins; for example, text containing for file "/data/shop.fdb"
    // gives /data/shop.fdb. MultilineOption lets $ end the capture at the end of a line of the
    // joined message.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("for file \"([^\"]+)\"")),
        QRegularExpression(QStringLiteral("file (.+) is not a valid database")),
        QRegularExpression(QStringLiteral("access to database (.+)$"), QRegularExpression::MultilineOption),
    };
    for (const QRegularExpression& re : patterns) {
        const auto m = re.match(text);
        if (m.hasMatch())
            return m.captured(1).trimmed();
    }
    return {};
}

// A file that cannot be read at all is a different request to whoever looks after the computer than a file
// that can be read but not changed.
bool cannotOpenAtAll(int osError)
{
    // EROFS is not counted here, so a read-only file system gets the "cannot be written" wording.
    return osError == EACCES || osError == EPERM;
}

QString fileMessage(DbError::Kind kind, const QString& file, int osError)
{
    const QString named =
        file.isEmpty() ? QStringLiteral("The database file") : QStringLiteral("The database file \"%1\"").arg(file);
    // FileProblem and any other kind fall through to default.
    switch (kind) {
    case DbError::Kind::Damaged:
        return named + QStringLiteral(" is damaged or is not a Rozizoda database. Restore it from a backup.");
    case DbError::Kind::NoPermission:
        if (cannotOpenAtAll(osError))
            return named + QStringLiteral(" cannot be opened: the program needs permission to read and change it. "
                                          "Ask whoever looks after this computer to give your user access to the "
                                          "file.");
        return named + QStringLiteral(" cannot be written: the program needs permission to change it. Ask whoever "
                                      "looks after this computer to give your user write access to the file, or "
                                      "restore it from a backup.");
    default:
        if (osError == ENOENT)
            return named + QStringLiteral(" does not exist.");
        return named + QStringLiteral(" is missing or cannot be read.");
    }
}

} // namespace

QString DbError::damagedFileMessage(const QString& file)
{
    // An operating system number of 0 picks the "is damaged" wording for Damaged and "cannot be
    // written" for NoPermission.
    return fileMessage(Kind::Damaged, file, 0);
}

QString DbError::readOnlyFileMessage(const QString& file)
{
    return fileMessage(Kind::NoPermission, file, 0);
}

DbError DbError::aboutFile(const QString& file) const
{
    // Errors not about the file come back unchanged, together with their m_osError.
    if (m_kind != Kind::FileProblem && m_kind != Kind::Damaged && m_kind != Kind::NoPermission)
        return *this;
    DbError named(m_kind, fileMessage(m_kind, file, m_osError), engineMessage(), m_codes);
    // The constructor takes no operating system number, so it is copied afterwards, and a later
    // aboutFile keeps the same wording choice.
    named.m_osError = m_osError;
    return named;
}

DbError DbError::fromStatus(Firebird::IStatus* status)
{
    int osError = 0;
    const QList<qint64> codes = gdsCodes(status->getErrors(), &osError);
    const QString text = formatStatus(status);
    auto has = [&](qint64 c) { return codes.contains(c); };

    // The text test also catches key violations whose code is not among those collected.
    if (has(code::kUniqueKey) || text.contains(QLatin1String("UNIQUE KEY")))
        return DbError(Kind::UniqueKey, QStringLiteral("The data or key already exists in the database!"), text, codes);
    if (has(code::kDeadlock) || has(code::kLockConflict) || has(code::kLockTimeout))
        return DbError(Kind::UpdateConflict,
                       QStringLiteral("This record is being changed on another workstation, or was changed there a "
                                      "moment ago. Nothing was saved; please try again."),
                       text, codes);
    if (has(code::kCancelled))
        return DbError(Kind::Cancelled, QStringLiteral("The operation was cancelled."), text, codes);
    if (has(code::kNetRead) || has(code::kNetWrite) || has(code::kNetwork) || has(code::kConnectionLost) ||
        has(code::kShutdown) || has(code::kAttShutdown))
        return DbError(Kind::ConnectionLost,
                       QStringLiteral("The connection to the database was lost. The last change was not saved; "
                                      "please check the server or the network and start the program again."),
                       text, codes);
    // InUse is recognised only by the engine's wording, not by codes.
    if (text.contains(QLatin1String("incompatible with current")) || text.contains(QLatin1String("lock manager")) ||
        text.contains(QLatin1String("already opened")))
        return DbError(Kind::InUse,
                       QStringLiteral("The database is in use by another program. Close the other program and "
                                      "try again."),
                       text, codes);
    // The file itself: half made or overwritten, not ours, or not to be changed by this user.
    const auto aboutTheFile = [&](Kind kind) {
        DbError e(kind, fileMessage(kind, fileNamedIn(text), osError), text, codes);
        e.m_osError = osError;
        return e;
    };
    // A missing character set together with bad parameters marks a file left half made; an I/O
    // error during reading marks a damaged one.
    if (has(code::kBadDbFormat) || has(code::kDbCorrupt) ||
        (has(code::kCharsetNotFound) && has(code::kBadParameters)) ||
        (has(code::kIoError) && (has(code::kIoRead) || text.contains(QLatin1String("during \"read\"")))))
        return aboutTheFile(Kind::Damaged);
    // Tested before FileProblem because both can carry kIoError: kIoError with EROFS lands here as
    // "cannot be written", while kIoError with ENOENT falls to FileProblem as "does not exist".
    if ((has(code::kNoPermission) && text.contains(QLatin1String("read-write access to database"))) ||
        (has(code::kIoError) && cannotOpenAtAll(osError)) || (has(code::kIoError) && osError == EROFS))
        return aboutTheFile(Kind::NoPermission);
    if (has(code::kIoError) || has(code::kNoDatabase) || has(code::kUnavailable))
        return aboutTheFile(Kind::FileProblem);
    if (has(code::kStringTruncation) || text.contains(QLatin1String("string right truncation"))) {
        // For example, "expected length 40" gives "at most 40 characters fit."
        static const QRegularExpression lenRe(QStringLiteral("expected length (\\d+)"));
        const auto m = lenRe.match(text);
        return DbError(
            Kind::TooLong,
            m.hasMatch()
                ? QStringLiteral("A text is too long for its field: at most %1 characters fit.").arg(m.captured(1))
                : QStringLiteral("A text is too long for its field."),
            text, codes);
    }
    if (has(code::kConversion))
        return DbError(Kind::Conversion,
                       QStringLiteral("A value has the wrong form: a number or a date was expected where text was "
                                      "typed."),
                       text, codes);
    // Comes after the truncation test, so a status carrying both codes gets the text wording
    // rather than the number wording.
    if (has(code::kArithmetic))
        return DbError(Kind::TooLong, QStringLiteral("A number is too large for its field."), text, codes);
    if (has(code::kNotNull) || text.contains(QLatin1String("value \"*** null ***\"")))
        return DbError(Kind::NotNull, QStringLiteral("A required value is missing."), text, codes);
    // A business rule of the database (an exception raised by a trigger) carries its own words after the
    // exception's number and name.
    if (has(335544517)) {
        // The third line holds the trigger's own words once one leading '-' is removed; a line
        // starting "At " is only the location, and then the generic handling below takes over.
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() >= 3) {
            QString words = lines[2].trimmed();
            if (words.startsWith(QLatin1Char('-')))
                words.remove(0, 1);
            if (!words.isEmpty() && !words.startsWith(QLatin1String("At ")))
                return DbError(Kind::Other, words, text, codes);
        }
    }
    // The engine starts with generic lines ("Dynamic SQL Error", "SQL error code = -204"); the telling one
    // comes after them.
    QStringList telling;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('-')))
            line.remove(0, 1);
        if (line.isEmpty() || line == QLatin1String("Dynamic SQL Error") ||
            line.startsWith(QLatin1String("SQL error code")))
            continue;
        if (line.startsWith(QLatin1String("At ")) || telling.size() == 2)
            break; // where in the statement it happened means nothing to the shop
        telling << line;
    }
    // Used when every line was generic or the text is empty: the first line is kept as it stands.
    if (telling.isEmpty())
        telling << text.section(QLatin1Char('\n'), 0, 0);
    return DbError(Kind::Other,
                   QStringLiteral("The database reported an error: %1").arg(telling.join(QStringLiteral(": "))), text,
                   codes);
}

} // namespace rz::db
