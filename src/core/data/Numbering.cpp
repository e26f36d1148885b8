/*
 * Reads and advances the database generators that supply table keys, and formats record numbers
 * for display using a prefix and width taken from the OPTIONS row.
 */
#include "core/data/Numbering.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"

#include <QRegularExpression>

namespace rz::numbering {

namespace {

QString generatorName(const QString& base)
{
    // The name is placed directly into the statement text, so only plain identifiers are accepted.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(base).hasMatch())
        throw rz::Error(QStringLiteral("\"%1\" is not a generator name.").arg(base));
    return QStringLiteral("GEN_%1_ID").arg(base);
}

struct KindColumns
{
    const char* prefix;
    const char* width;
};

constexpr KindColumns kKinds[] = {
    {"PRECUSTOMERS", "LENCUSTOMERS"}, {"PREVENDORS", "LENVENDORS"}, {"PRETECHNICIANS", "LENTECHNICIANS"},
    {"PREPARTS", "LENPARTS"},         {"PREPORDERS", "LENPORDERS"}, {"PREWORDERS", "LENWORDERS"},
};

} // namespace

int synchronizeKey(Session& session, const QString& keyColumn, const QString& table)
{
    const QString gen = generatorName(schema::generatorBaseFor(table));
    // gen_id with a step of 0 reads the generator's value without advancing it.
    const qint64 g = session.scalar(QStringLiteral("select gen_id(%1,0) from RDB$DATABASE").arg(gen)).toLongLong();
    const qint64 m = session.scalar(statementWithNames(QStringLiteral("select max(%s) as d1 from %s"), {keyColumn, table})).toLongLong();
    // The generator only ever moves forward. With g = 10 and m = 12 it is set to 12 and 12 is
    // returned; with m = 5 it stays at 10 and 10 is returned. An empty table's max reads as 0.
    if (m >= g + 1) {
        session.execute(QStringLiteral("set generator %1 to %2").arg(gen).arg(m));
        return static_cast<int>(m);
    }
    return static_cast<int>(g);
}

int nextKey(Session& session, const QString& generatorBase)
{
    // A step of 1 advances the generator and returns its new value.
    return session.scalar(QStringLiteral("select gen_id(%1,1) from RDB$DATABASE").arg(generatorName(generatorBase)))
        .toInt();
}

std::optional<QString> zeroPad(const QString& digits, int width)
{
    // Example: "42" with width 6 gives "000042"; "12345" with width 4 gives no value.
    if (digits.size() > width)
        return std::nullopt;
    return QString(width - digits.size(), QLatin1Char('0')) + digits;
}

QString formatDisplayNumber(const QString& prefix, int width, const QString& number)
{
    // A width below 4 is replaced by 8, so "42" with width 0 shows as "00000042".
    if (width < 4)
        width = 8;
    // A number that outgrew the width keeps all its digits rather than losing the leading ones.
    return prefix + zeroPad(number, width).value_or(number);
}

QString displayNumber(Session& session, int kind, const QString& number)
{
    // A kind outside 1 to 6 gets no prefix and a width of 10.
    if (kind < 1 || kind > 6)
        return formatDisplayNumber(QString(), 10, number);
    // Kind 1 uses the first pair of kKinds (PRECUSTOMERS, LENCUSTOMERS) and kind 6 the last
    // (PREWORDERS, LENWORDERS).
    const KindColumns& k = kKinds[kind - 1];
    const db::QueryResult r = session.query(
        QStringLiteral("select %1, %2 from OPTIONS").arg(QLatin1String(k.prefix), QLatin1String(k.width)));
    // Without an OPTIONS row there is no prefix and the width is 0, which formatDisplayNumber
    // turns into 8.
    const QString prefix = r.isEmpty() ? QString() : r.rows[0][0].toString();
    const int width = r.isEmpty() ? 0 : r.rows[0][1].toInt();
    return formatDisplayNumber(prefix, width, number);
}

} // namespace rz::numbering
