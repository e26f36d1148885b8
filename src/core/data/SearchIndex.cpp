#include "core/data/SearchIndex.h"

#include "core/data/Session.h"

#include <QMutex>
#include <QSet>
#include <algorithm>

namespace rz::searchindex {

namespace {

// The columns the customer and part searches look inside. The customers' contact columns (e-mail, telephone,
// address, city, post code) are searched by reading the table as before: indexing them too would double the
// index for searches the shop seldom makes.
constexpr Source kSources[] = {
    {1, "CUSTOMERS", "CID", "ID"},        {2, "CUSTOMERS", "CID", "COMPANYNAME"},
    {3, "CUSTOMERS", "CID", "FIRSTNAME"}, {4, "CUSTOMERS", "CID", "LASTNAME"},
    {11, "PARTS", "PID", "ID"},           {12, "PARTS", "PID", "DESCRIPTION"},
};

constexpr int kMarkerSource = 0;

const QString kProcedure = QStringLiteral(
    "CREATE PROCEDURE RZ_SEARCHGRAMS (SRC INTEGER, ROWID INTEGER, OLDTEXT VARCHAR(8191) CHARACTER SET UTF8, "
    "NEWTEXT VARCHAR(8191) CHARACTER SET UTF8)\n"
    "AS\n"
    "  DECLARE I INTEGER;\n"
    "  DECLARE T VARCHAR(8191) CHARACTER SET UTF8;\n"
    "BEGIN\n"
    "  IF (ROWID IS NULL OR OLDTEXT IS NOT DISTINCT FROM NEWTEXT) THEN EXIT;\n"
    "  T = UPPER(OLDTEXT);\n"
    "  I = 1;\n"
    "  WHILE (I <= CHAR_LENGTH(T) - 2) DO\n"
    "  BEGIN\n"
    "    DELETE FROM SEARCHGRAMS WHERE SRC = :SRC AND GRAM = SUBSTRING(:T FROM :I FOR 3) AND ROWID = :ROWID;\n"
    "    I = I + 1;\n"
    "  END\n"
    "  T = UPPER(NEWTEXT);\n"
    "  I = 1;\n"
    "  WHILE (I <= CHAR_LENGTH(T) - 2) DO\n"
    "  BEGIN\n"
    "    UPDATE OR INSERT INTO SEARCHGRAMS (SRC, GRAM, ROWID) VALUES (:SRC, SUBSTRING(:T FROM :I FOR 3), :ROWID)\n"
    "      MATCHING (SRC, GRAM, ROWID);\n"
    "    I = I + 1;\n"
    "  END\n"
    "END");

QStringList indexedTables()
{
    QStringList tables;
    for (const Source& s : kSources)
        if (!tables.contains(QLatin1String(s.table)))
            tables << QLatin1String(s.table);
    return tables;
}

QString triggerName(const QString& table)
{
    return QStringLiteral("SG_") + table;
}

// A row inserted, changed, deleted or given another key: each indexed column's pieces follow it.
QString triggerStatement(const QString& table)
{
    QString key, body;
    for (const Source& s : kSources) {
        if (table != QLatin1String(s.table))
            continue;
        key = QLatin1String(s.keyColumn);
        const QString col = QLatin1String(s.column);
        body += QStringLiteral("  IF (OLD.%1 IS NOT DISTINCT FROM NEW.%1) THEN\n"
                               "    EXECUTE PROCEDURE RZ_SEARCHGRAMS(%2, NEW.%1, OLD.%3, NEW.%3);\n"
                               "  ELSE\n"
                               "  BEGIN\n"
                               "    EXECUTE PROCEDURE RZ_SEARCHGRAMS(%2, OLD.%1, OLD.%3, NULL);\n"
                               "    EXECUTE PROCEDURE RZ_SEARCHGRAMS(%2, NEW.%1, NULL, NEW.%3);\n"
                               "  END\n")
                    .arg(key)
                    .arg(s.id)
                    .arg(col);
    }
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS\n"
                          "BEGIN\n%3END")
        .arg(triggerName(table), table, body);
}

bool exists(Session& s, const QString& sql, const QString& name)
{
    return !s.query(sql, {name}).isEmpty();
}

bool hasProcedure(Session& s)
{
    return exists(s, QStringLiteral("select 1 from RDB$PROCEDURES where RDB$PROCEDURE_NAME = ?"),
                  QStringLiteral("RZ_SEARCHGRAMS"));
}

bool hasTrigger(Session& s, const QString& table)
{
    return exists(s, QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"), triggerName(table));
}

bool hasTable(Session& s)
{
    return exists(s, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
                  QStringLiteral("SEARCHGRAMS"));
}

// The pieces found common (held by more rows than the limit) in this program's life. A user typing a name
// meets the same pieces keystroke after keystroke ("ROB", then "ROB" and "OBI", ...); counting a common piece's
// entries again each time is what made a whole common surname slow. Only the verdict "common" is kept: a piece
// wrongly kept as common (its rows deleted since) only makes a search read as it would without the index, never
// miss a row. The set is bounded; it is emptied when full.
class CommonPieces
{
public:
    bool contains(const QString& key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_keys.contains(key);
    }
    void insert(const QString& key)
    {
        QMutexLocker lock(&m_mutex);
        if (m_keys.size() >= kMost)
            m_keys.clear();
        m_keys.insert(key);
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_keys.clear();
    }

private:
    static constexpr qsizetype kMost = 4096;
    mutable QMutex m_mutex;
    QSet<QString> m_keys;
};

CommonPieces& commonPieces()
{
    static CommonPieces pieces;
    return pieces;
}

} // namespace

std::span<const Source> sources()
{
    return kSources;
}

const Source* source(const QString& table, const QString& column)
{
    for (const Source& s : kSources)
        if (table.compare(QLatin1String(s.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(s.column), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QStringList creationStatements()
{
    QStringList out{kProcedure};
    for (const QString& table : indexedTables())
        out << triggerStatement(table);
    return out;
}

QString completeMarkerStatement()
{
    return QStringLiteral("insert into SEARCHGRAMS (SRC, GRAM, ROWID) values (%1, 'ALL', 1)").arg(kMarkerSource);
}

bool isComplete(Session& session)
{
    if (!hasTable(session) || !hasProcedure(session))
        return false;
    for (const QString& table : indexedTables())
        if (!hasTrigger(session, table))
            return false;
    return !session
                .query(QStringLiteral("select 1 from SEARCHGRAMS where SRC = ? and GRAM = 'ALL' and ROWID = 1"),
                       {kMarkerSource})
                .isEmpty();
}

void install(Session& session, const std::function<void(qint64, qint64)>& progress)
{
    // The objects first, each in a transaction of its own: new objects can be used once they are committed.
    if (!hasTable(session)) {
        TransactionGuard guard(session);
        session.execute(QStringLiteral("CREATE TABLE SEARCHGRAMS (\n  SRC INTEGER NOT NULL,\n"
                                       "  GRAM VARCHAR(3) NOT NULL,\n  ROWID INTEGER NOT NULL\n)"));
        guard.commit();
        TransactionGuard index(session);
        session.execute(QStringLiteral("CREATE INDEX IX_SEARCHGRAMS ON SEARCHGRAMS (SRC, GRAM, ROWID)"));
        index.commit();
    }
    if (!hasProcedure(session)) {
        TransactionGuard guard(session);
        session.execute(kProcedure);
        guard.commit();
    }
    for (const QString& table : indexedTables()) {
        if (hasTrigger(session, table))
            continue;
        TransactionGuard guard(session);
        session.execute(triggerStatement(table));
        guard.commit();
    }

    // Then the pieces of every row, in one transaction with the mark that the index is complete. The triggers
    // are already keeping the rows other workstations change meanwhile; the fill starts from an empty table.
    TransactionGuard guard(session);
    session.execute(QStringLiteral("delete from SEARCHGRAMS"));
    struct Span
    {
        QString table, key;
        qint64 low, high;
    };
    QList<Span> spans;
    qint64 total = 0;
    for (const QString& table : indexedTables()) {
        const QString key = QLatin1String(std::find_if(std::begin(kSources), std::end(kSources), [&](const Source& s) {
                                              return table == QLatin1String(s.table);
                                          })->keyColumn);
        const db::QueryResult r = session.query(QStringLiteral("select min(%1), max(%1) from %2").arg(key, table));
        if (r.isEmpty() || r.rows[0][0].isNull())
            continue;
        spans.push_back({table, key, r.rows[0][0].toLongLong(), r.rows[0][1].toLongLong()});
        total += spans.back().high - spans.back().low + 1;
    }
    constexpr qint64 kBatch = 2000;
    qint64 done = 0;
    for (const Span& span : spans) {
        QString declarations, columns, calls;
        int n = 0;
        for (const Source& s : kSources) {
            if (span.table != QLatin1String(s.table))
                continue;
            ++n;
            declarations += QStringLiteral("  DECLARE V%1 VARCHAR(8191) CHARACTER SET UTF8;\n").arg(n);
            columns += QStringLiteral(", %1").arg(QLatin1String(s.column));
            calls += QStringLiteral("    EXECUTE PROCEDURE RZ_SEARCHGRAMS(%1, :K, NULL, :V%2);\n").arg(s.id).arg(n);
        }
        QString into = QStringLiteral(":K");
        for (int i = 1; i <= n; ++i)
            into += QStringLiteral(", :V%1").arg(i);
        const QString block = QStringLiteral("EXECUTE BLOCK (LOWKEY BIGINT = ?, HIGHKEY BIGINT = ?) AS\n"
                                             "  DECLARE K INTEGER;\n%1"
                                             "BEGIN\n"
                                             "  FOR SELECT %2%3 FROM %4 WHERE %2 >= :LOWKEY AND %2 < :HIGHKEY\n"
                                             "    INTO %5 DO\n"
                                             "  BEGIN\n%6  END\n"
                                             "END")
                                  .arg(declarations, span.key, columns, span.table, into, calls);
        for (qint64 low = span.low; low <= span.high; low += kBatch) {
            session.execute(block, {low, std::min(low + kBatch, span.high + 1)});
            done += std::min(kBatch, span.high - low + 1);
            if (progress)
                progress(done, total);
        }
    }
    session.execute(completeMarkerStatement());
    guard.commit();
    if (progress)
        progress(total, total);
}

QStringList pieces(const QString& upperText)
{
    QStringList out;
    QList<uint> run;
    const auto flush = [&] {
        for (qsizetype i = 0; i + 3 <= run.size(); ++i) {
            const QString piece = QString::fromUcs4(reinterpret_cast<const char32_t*>(run.constData() + i), 3);
            if (!out.contains(piece))
                out << piece;
        }
        run.clear();
    };
    // Every character counts, % and _ too: the searches take them literally (likeContaining), and the index
    // holds them as the rows' text has them.
    for (const uint c : upperText.toUcs4())
        run << c;
    flush();
    return out;
}

KeyList keyList(const QString& keyExpression, const QList<int>& keys)
{
    // Padded to a few fixed lengths with the last key again, so that the engine sees few different statements;
    // lists of at most 500 (the engine takes 1 500) joined by "or".
    constexpr int kChunk = 500;
    KeyList out;
    if (keys.isEmpty()) {
        // No row can match. A constant false ("1 = 0") is still tried on every row the engine reads, and it
        // reads the whole table for it; a key no row has is found absent in the key's index at once. Keys come
        // from generators that start at 1.
        out.condition = keyExpression + QStringLiteral(" = ?");
        out.params << -1;
        return out;
    }
    qsizetype padded = 8;
    while (padded < keys.size())
        padded *= 2;
    if (padded > kChunk)
        padded = (keys.size() + kChunk - 1) / kChunk * kChunk;
    QStringList lists;
    for (qsizetype i = 0; i < padded; i += kChunk) {
        const qsizetype n = std::min<qsizetype>(kChunk, padded - i);
        QStringList marks;
        for (qsizetype j = 0; j < n; ++j) {
            marks << QStringLiteral("?");
            out.params << keys.value(i + j, keys.last());
        }
        lists << keyExpression + QStringLiteral(" in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    out.condition =
        lists.size() == 1 ? lists.first() : QLatin1Char('(') + lists.join(QStringLiteral(" or ")) + QLatin1Char(')');
    return out;
}

std::optional<QList<int>> candidates(Session& session, const Source& source, const QString& upperText, int limit)
{
    const QStringList all = pieces(upperText);
    if (all.isEmpty())
        return std::nullopt;
    // The rarest piece leads: counted up to one past the limit, which reads no more than that many keys.
    const QString count =
        QStringLiteral("select count(*) from (select first %1 1 as ONE from SEARCHGRAMS where SRC = ? and GRAM = ?)")
            .arg(limit + 1);
    QString rarest;
    int fewest = limit + 1;
    const QString database = session.database();
    for (const QString& piece : all) {
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(database).arg(source.id).arg(limit).arg(piece);
        if (commonPieces().contains(key))
            continue;
        const int n = session.scalar(count, {source.id, piece}).toInt();
        if (n > limit)
            commonPieces().insert(key);
        if (n < fewest) {
            fewest = n;
            rarest = piece;
        }
        if (n == 0)
            break;
    }
    if (rarest.isEmpty())
        return std::nullopt; // every piece is common: the search's own reading finds its first rows at once
    // The rarest piece's keys are the candidates: the search's own condition, tried on those rows alone (found
    // by their key), leaves out the ones that lack another piece. Narrowing further here would read each
    // other piece's entries in the index, and a common piece ("SON") has tens of thousands of them: slower
    // than the search itself on at most the limit's rows.
    QList<int> keys;
    for (const db::Row& r :
         session
             .query(QStringLiteral("select ROWID from SEARCHGRAMS where SRC = ? and GRAM = ? order by ROWID"),
                    {source.id, rarest})
             .rows)
        keys << r[0].toInt();
    return keys;
}

void forgetCommonPieces()
{
    commonPieces().clear();
}

} // namespace rz::searchindex
