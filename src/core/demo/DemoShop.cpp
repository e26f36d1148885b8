/*
 * Shop::displayNumber formats keys with the stored prefixes and widths, and insertStatement builds
 * SQL with one placeholder per column. Writer batches rows: begin opens a transaction guard,
 * insert counts each row, and commitNowAndThen commits and reopens once kRowsPerCommit rows have
 * gathered. Its callers must call begin before the first insert.
 */
#include "core/demo/DemoShop.h"

#include <QStringList>

namespace rz::demo {

namespace {

constexpr qint64 kRowsPerCommit = 500000;
constexpr qint64 kProgressEvery = 2000;

} // namespace

QString Shop::displayNumber(NumberKind kind, int key) const
{
    // The arrays count from zero, so a kind whose value is 1 reads slot 0.
    const int k = static_cast<int>(kind) - 1;
    return numbering::formatDisplayNumber(prefix[k], width[k], QString::number(key));
}

Writer::Writer(Session& session, const std::function<void(qint64, qint64)>& progress)
    : m_session(session), m_progress(progress)
{
}

void Writer::begin()
{
    m_transaction.emplace(m_session);
    m_rowsSinceCommit = 0;
}

void Writer::commit()
{
    m_transaction->commit();
    m_transaction.reset();
}

void Writer::insert(const QString& sql, const QVariantList& values)
{
    m_session.execute(sql, values);
    ++m_rowsSinceCommit;
}

void Writer::commitNowAndThen()
{
    if (m_rowsSinceCommit < kRowsPerCommit)
        return;
    // begin also resets the row count, so the next batch again runs to kRowsPerCommit.
    commit();
    begin();
}

void Writer::advance(qint64 units)
{
    m_done += units;
    // Reports only when the count crosses a multiple of kProgressEvery: going from 1999 to 2000
    // reports, from 2000 to 2001 does not.
    if (m_progress && m_done / kProgressEvery != (m_done - units) / kProgressEvery)
        m_progress(m_done, m_total);
}

void Writer::finish()
{
    if (m_progress)
        m_progress(m_total, m_total);
}

QString text(const char* s)
{
    return QString::fromLatin1(s);
}

QVariant orNull(bool present, const QVariant& value)
{
    return present ? value : QVariant();
}

QString insertStatement(const char* table, const char* columns)
{
    // Counting commas gives one mark per column: "A, B, C" has two commas and gives three marks.
    const int n = text(columns).count(QLatin1Char(',')) + 1;
    QStringList marks(n, QStringLiteral("?"));
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(text(table), text(columns), marks.join(QStringLiteral(", ")));
}

} // namespace rz::demo
