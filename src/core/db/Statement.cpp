/*
 * Prepares SQL statements, binds parameters into engine messages and reads result rows back as
 * QVariants. The constructor prepares once and records each output column's type, offset and null
 * offset. bind builds an input message whose types follow the passed values, not the columns, and
 * writes blobs through the caller's transaction. execute and query run a statement once, while
 * open hands out a Cursor that shares ownership of the Statement and decodes each fetched row
 * through readRow. A process-wide StatementObserver, when set, hears of executions, opened
 * cursors, fetched rows and exhausted cursors.
 */
#include "core/db/Statement.h"

#include "core/base/Characters.h"
#include "core/db/Connection.h"
#include "core/db/DbError.h"
#include "core/db/FbApi.h"
#include "core/db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>

namespace rz::db {

using namespace Firebird;

namespace {

// Character set numbers: octets for raw bytes, UTF8 for text; bind and readRow choose QByteArray
// or QString by them.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// Upper bound on the bytes of one VARYING parameter; bind refuses longer texts and caps the
// declared room below it.
constexpr int kMaxVaryingBytes = 32765;
const QDate kEpoch(1858, 11, 17); // day 0 of the engine's dates

// Dates travel as a day count from kEpoch; e.g. the day after kEpoch is 1, the day before it -1.
ISC_DATE toIscDate(const QDate& d)
{
    return static_cast<ISC_DATE>(kEpoch.daysTo(d));
}
// Times travel in tenths of a millisecond; e.g. 12:00:00 is 43,200,000 ms and so 432,000,000.
// Reading back divides by 10, dropping anything finer than a millisecond.
ISC_TIME toIscTime(const QTime& t)
{
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10u;
}
QDate fromIscDate(ISC_DATE d)
{
    return kEpoch.addDays(d);
}
QTime fromIscTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10u));
}

// memcpy reads and writes at any offset of a message buffer without alignment or aliasing trouble.
template <class T> T readAs(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> void writeAs(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// e.g. 12345 with scale -2 is divided by 10 twice, giving the double 123.45; a scale of 0 or more
// keeps the raw qint64 without multiplying.
QVariant scaled(qint64 v, int scale)
{
    if (scale >= 0)
        return QVariant::fromValue(v);
    double d = static_cast<double>(v);
    for (int i = 0; i < -scale; ++i)
        d /= 10.0;
    return d;
}

// The type a NULL cell of that column carries, so a null still tells what kind of value the column
// holds. Unknown types, and texts of any character set, map to QString.
QMetaType metaTypeFor(unsigned type, unsigned subType, int scale)
{
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
        return scale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64:
        return scale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::fromType<double>();
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_BOOLEAN:
        return QMetaType::fromType<bool>();
    case SQL_BLOB:
        return subType == 1 ? QMetaType::fromType<QString>() : QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// Reads in chunks of up to 32768 bytes until getSegment reports neither a whole segment
// (RESULT_OK) nor part of a longer one (RESULT_SEGMENT, continued by the next call).
QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id)
{
    return fb::guarded([&](ThrowStatusWrapper& st) {
        IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
        QByteArray data;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            int r = 0;
            try {
                r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            } catch (...) {
                // On a failing read the handle is released without close, and the error leaves
                // through guarded.
                blob->release();
                throw;
            }
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                data.append(chunk, static_cast<int>(got));
            else
                break;
        }
        blob->close(&st);
        return data;
    });
}

// Writes segments of at most 32768 bytes; e.g. 70000 bytes go as 32768, 32768 and 4464. Empty data
// writes no segment. The returned id is what bind places into the message.
ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, const QByteArray& data)
{
    return fb::guarded([&](ThrowStatusWrapper& st) {
        ISC_QUAD id{};
        IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
        try {
            for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
                const qsizetype n = std::min<qsizetype>(32768, data.size() - pos);
                blob->putSegment(&st, static_cast<unsigned>(n), data.constData() + pos);
            }
        } catch (...) {
            blob->release();
            throw;
        }
        blob->close(&st);
        return id;
    });
}

// Values of these types are sent as a 64-bit integer, a bool as 0 or 1.
bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {
// One observer for the whole process; null turns the notifications off.
StatementObserver* g_observer = nullptr;
}

void setStatementObserver(StatementObserver* observer)
{
    g_observer = observer;
}

// The input message of one execution: metadata built for the passed values and a zeroed buffer
// laid out by it. Declaring the move constructor removes copying; a moved-from Input holds no
// metadata and releases nothing.
struct Statement::Input
{
    IMessageMetadata* meta = nullptr;
    QByteArray buffer;
    Input() = default;
    Input(Input&& o) noexcept : meta(std::exchange(o.meta, nullptr)), buffer(std::move(o.buffer)) {}
    ~Input()
    {
        if (meta)
            meta->release();
    }
    // Null when there are no parameters, so the engine gets no input message at all.
    unsigned char* data() { return meta ? reinterpret_cast<unsigned char*>(buffer.data()) : nullptr; }
};

Statement::Statement(Connection& connection, const QString& sql) : m_connection(connection), m_sql(sql)
{
    const QByteArray text = sql.toUtf8();
    fb::guarded([&](ThrowStatusWrapper& st) {
        // A short read-only transaction serves the preparation; statements are used with any transaction.
        ITransaction* tra = nullptr;
        IXpbBuilder* tpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_read);
        tra = connection.handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
        // A failed prepare rolls the short transaction back before the error leaves, so none is
        // left open.
        try {
            m_handle = connection.handle()->prepare(&st, tra, static_cast<unsigned>(text.size()), text.constData(),
                                                    SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
        } catch (...) {
            tra->rollback(&st);
            throw;
        }
        tra->commit(&st);
        // Only these two statement types go through a cursor in query; every other type runs
        // through execute.
        m_isSelect = m_handle->getType(&st) == isc_info_sql_stmt_select ||
                     m_handle->getType(&st) == isc_info_sql_stmt_select_for_upd;
        // Both metadata objects are kept for the Statement's life and released in the destructor;
        // the output metadata is passed to every execution and cursor.
        m_inMeta = m_handle->getInputMetadata(&st);
        m_inputCount = static_cast<int>(m_inMeta->getCount(&st));
        m_outMeta = m_handle->getOutputMetadata(&st);
        const unsigned n = m_outMeta->getCount(&st);
        m_outLength = m_outMeta->getMessageLength(&st);
        for (unsigned i = 0; i < n; ++i) {
            const char* alias = m_outMeta->getAlias(&st, i);
            const char* field = m_outMeta->getField(&st, i);
            // Joined tables may share column names (ID, NAME): the second and later get "_1", "_2", ...
            const QString name = QString::fromUtf8(alias && *alias ? alias : field);
            QString unique = name;
            // e.g. three columns named ID become ID, ID_1 and ID_2; the check ignores case, so id
            // after ID becomes id_1.
            for (int n = 1; m_columnNames.contains(unique, Qt::CaseInsensitive); ++n)
                unique = QStringLiteral("%1_%2").arg(name).arg(n);
            m_columnNames << unique;
            // The nullable bit, the low bit of the type, is cleared so readRow can switch on the
            // plain type; nullness is read at the null offset.
            m_out.push_back(OutField{m_outMeta->getType(&st, i) & ~1u,
                                     static_cast<unsigned>(m_outMeta->getSubType(&st, i)), m_outMeta->getLength(&st, i),
                                     m_outMeta->getOffset(&st, i), m_outMeta->getNullOffset(&st, i),
                                     m_outMeta->getCharSet(&st, i), m_outMeta->getScale(&st, i)});
        }
    });
}

Statement::~Statement()
{
    // free asks the engine to drop the prepared statement; when that fails, release still frees
    // the local handle.
    if (m_inMeta)
        m_inMeta->release();
    if (m_outMeta)
        m_outMeta->release();
    if (m_handle) {
        try {
            fb::guarded([&](ThrowStatusWrapper& st) { m_handle->free(&st); });
        } catch (...) {
            m_handle->release();
        }
    }
}

// Asks for the short form of the plan; an empty string when the engine gives none.
QString Statement::plan() const
{
    QString text;
    fb::guarded([&](ThrowStatusWrapper& st) {
        const char* p = m_handle->getPlan(&st, false);
        text = QString::fromUtf8(p ? p : "").trimmed();
    });
    return text;
}

void Statement::checkText(const QString& text, unsigned engineType, unsigned charSet, unsigned length) const
{
    // The conversion to UTF-8 would turn half a character into "?": such a text is refused, never stored
    // changed.
    if (!isWholeText(text))
        throw rz::Error(QStringLiteral("A text holds half of a character, which cannot be stored. Please type that "
                                       "text again."),
                        m_sql);
    // A text parameter of a UTF8 column has four bytes per character. The engine checks the bytes first and
    // would name the column's size in bytes; counted here, the message names the characters that fit.
    if ((engineType == SQL_VARYING || engineType == SQL_TEXT) && (charSet & 0xFFu) == kCharsetUtf8) {
        // e.g. a UTF8 column of 40 bytes fits 10 characters, so an 11-character text gets a
        // TooLong error naming 10. Only the low byte of charSet is compared with the UTF8 number.
        const int fit = static_cast<int>(length / 4);
        const int count = characterCount(text);
        if (count > fit)
            throw DbError(DbError::Kind::TooLong,
                          QStringLiteral("A text is too long for its field: at most %1 characters fit.").arg(fit),
                          QStringLiteral("string right truncation: expected length %1, actual %2 (characters)")
                              .arg(fit)
                              .arg(count),
                          {code::kArithmetic, code::kStringTruncation});
    }
}

// position is the zero-based parameter index; the detail text counts it from 1.
void Statement::checkFinite(double value, int position) const
{
    // The engine would store "not a number" or an infinity in a DOUBLE column, where every later sum and
    // comparison goes wrong, and would turn it into the smallest integer in an INTEGER one (a stock of
    // -2147483648). Neither is a figure anybody typed.
    if (!std::isfinite(value))
        throw DbError(DbError::Kind::Conversion,
                      QStringLiteral("A figure that is not a number, or is infinitely large, cannot be stored."),
                      QStringLiteral("value %1 of the statement is %2: %3").arg(position + 1).arg(value).arg(m_sql),
                      {});
}

Statement::Input Statement::bind(Transaction& transaction, const QVariantList& params)
{
    // A wrong count is refused before any engine call.
    if (params.size() != m_inputCount)
        throw rz::Error(QStringLiteral("The program passed %1 values to a statement that takes %2.")
                            .arg(params.size())
                            .arg(m_inputCount),
                        m_sql);
    Input in;
    if (m_inputCount == 0)
        return in;

    // Each value travels in its own type; the engine converts it to the column's type and reports what does
    // not fit (a text too long, letters where a number is expected) instead of cutting it.
    QVector<QByteArray> texts(m_inputCount);
    fb::guarded([&](ThrowStatusWrapper& st) {
        // The builder starts from the statement's own input metadata, and each parameter's type is
        // then overwritten to match its value.
        IMetadataBuilder* b = m_inMeta->getBuilder(&st);
        try {
            for (int i = 0; i < m_inputCount; ++i) {
                const unsigned idx = static_cast<unsigned>(i);
                const unsigned engineType = m_inMeta->getType(&st, idx) & ~1u;
                const QVariant& v = params[i];
                // NULLs keep the column's own type, and blob parameters stay blobs, filled later
                // through writeBlob. A text meant for a blob gets only the half-character check,
                // since a charSet of 0 skips the length check.
                if (v.isNull() || engineType == SQL_BLOB) {
                    if (!v.isNull() && v.typeId() != QMetaType::QByteArray)
                        checkText(v.toString(), engineType, 0, 0);
                    // The nullable bit is set on every parameter, so the null indicator written
                    // below is honoured.
                    b->setType(&st, idx, engineType | 1u);
                    continue;
                }
                if (isIntegral(v)) {
                    b->setType(&st, idx, SQL_INT64 | 1u);
                    b->setLength(&st, idx, sizeof(ISC_INT64));
                    b->setScale(&st, idx, 0);
                } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                    checkFinite(v.toDouble(), i);
                    b->setType(&st, idx, SQL_DOUBLE | 1u);
                    b->setLength(&st, idx, sizeof(double));
                    b->setScale(&st, idx, 0);
                } else if (v.typeId() == QMetaType::QDate) {
                    b->setType(&st, idx, SQL_TYPE_DATE | 1u);
                    b->setLength(&st, idx, sizeof(ISC_DATE));
                } else if (v.typeId() == QMetaType::QTime) {
                    b->setType(&st, idx, SQL_TYPE_TIME | 1u);
                    b->setLength(&st, idx, sizeof(ISC_TIME));
                } else if (v.typeId() == QMetaType::QDateTime) {
                    b->setType(&st, idx, SQL_TIMESTAMP | 1u);
                    b->setLength(&st, idx, sizeof(ISC_TIMESTAMP));
                } else {
                    // Everything else goes as VARYING: a QByteArray as octets, any other value
                    // converted to text and sent as UTF-8.
                    const bool binary = v.typeId() == QMetaType::QByteArray;
                    if (!binary)
                        checkText(v.toString(), engineType, m_inMeta->getCharSet(&st, idx),
                                  m_inMeta->getLength(&st, idx));
                    texts[i] = binary ? v.toByteArray() : v.toString().toUtf8();
                    // The limit counts bytes while the message counts characters; e.g. 10,000
                    // three-byte characters are 30,000 bytes and pass, 11,000 are 33,000 and are
                    // refused.
                    if (texts[i].size() > kMaxVaryingBytes)
                        throw rz::Error(QStringLiteral("A text of %1 characters is too long for the database.")
                                            .arg(characterCount(v.toString())));
                    b->setType(&st, idx, SQL_VARYING | 1u);
                    b->setCharSet(&st, idx, binary ? kCharsetOctets : kCharsetUtf8);
                    // A UTF8 field of n bytes holds n/4 characters; give room for as many characters as bytes.
                    const int room = binary ? std::max<int>(1, texts[i].size())
                                            : std::min<int>(kMaxVaryingBytes - kMaxVaryingBytes % 4,
                                                            std::max<int>(4, texts[i].size() * 4));
                    // e.g. "abc" is 3 bytes and gets room 12; a 10,000-byte text would want 40,000
                    // and is capped at 32764, the largest multiple of 4 within the limit. Empty
                    // bytes still get 1.
                    b->setLength(&st, idx, static_cast<unsigned>(room));
                }
            }
            // From here the built metadata belongs to Input, which releases it; the builder is
            // released on both paths.
            in.meta = b->getMetadata(&st);
        } catch (...) {
            b->release();
            throw;
        }
        b->release();
        // Size, offsets and null offsets all come from the built metadata, not the statement's.
        in.buffer = QByteArray(static_cast<int>(in.meta->getMessageLength(&st)), '\0');
        auto* buf = reinterpret_cast<unsigned char*>(in.buffer.data());
        for (int i = 0; i < m_inputCount; ++i) {
            const unsigned idx = static_cast<unsigned>(i);
            const QVariant& v = params[i];
            unsigned char* p = buf + in.meta->getOffset(&st, idx);
            // The indicator is -1 for NULL and 0 otherwise; a NULL's data bytes stay zero.
            writeAs<short>(buf + in.meta->getNullOffset(&st, idx), v.isNull() ? -1 : 0);
            if (v.isNull())
                continue;
            // Switches on the type declared above, so each value is written in the form the engine
            // was told to expect.
            const unsigned type = in.meta->getType(&st, idx) & ~1u;
            switch (type) {
            case SQL_INT64:
                writeAs<ISC_INT64>(p, v.toLongLong());
                break;
            case SQL_DOUBLE:
                writeAs<double>(p, v.toDouble());
                break;
            case SQL_TYPE_DATE:
                writeAs<ISC_DATE>(p, toIscDate(v.toDate()));
                break;
            case SQL_TYPE_TIME:
                writeAs<ISC_TIME>(p, toIscTime(v.toTime()));
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                writeAs<ISC_DATE>(p, toIscDate(dt.date()));
                // A timestamp is the date followed by the time of day in toIscTime's units.
                writeAs<ISC_TIME>(p + sizeof(ISC_DATE), toIscTime(dt.time()));
                break;
            }
            case SQL_VARYING:
                // VARYING is a 2-byte length followed by the bytes, with no terminator.
                writeAs<unsigned short>(p, static_cast<unsigned short>(texts[i].size()));
                std::memcpy(p + 2, texts[i].constData(), static_cast<size_t>(texts[i].size()));
                break;
            case SQL_BLOB: {
                const QByteArray data = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                // The blob is written through the caller's transaction before the statement runs;
                // only its id goes into the message.
                writeAs<ISC_QUAD>(p, writeBlob(m_connection.handle(), transaction.handle(), data));
                break;
            }
            default:
                throw rz::Error(QStringLiteral("A value of an unexpected kind was passed to the database."), m_sql);
            }
        }
    });
    return in;
}

Row Statement::readRow(Transaction& transaction, const unsigned char* buf) const
{
    Row row;
    row.reserve(m_out.size());
    for (const OutField& f : m_out) {
        // A NULL cell carries the column's type from metaTypeFor rather than an invalid QVariant.
        if (readAs<short>(buf + f.nullOffset) == -1) {
            row.push_back(QVariant(metaTypeFor(f.type, f.subType, f.scale)));
            continue;
        }
        const unsigned char* p = buf + f.offset;
        switch (f.type) {
        case SQL_VARYING: {
            const auto len = readAs<unsigned short>(p);
            const char* s = reinterpret_cast<const char*>(p + 2);
            row.push_back(f.charSet == kCharsetOctets ? QVariant(QByteArray(s, len))
                                                      : QVariant(QString::fromUtf8(s, len)));
            break;
        }
        case SQL_TEXT: {
            const char* s = reinterpret_cast<const char*>(p);
            if (f.charSet == kCharsetOctets) {
                row.push_back(QByteArray(s, static_cast<int>(f.length)));
            } else {
                // Fixed-width texts come padded with spaces; the padding is not part of the value.
                int len = static_cast<int>(f.length);
                // e.g. "ab" padded to the field's length comes back as "ab"; trailing NUL bytes
                // are trimmed too.
                while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '\0'))
                    --len;
                row.push_back(QString::fromUtf8(s, len));
            }
            break;
        }
        case SQL_SHORT:
            row.push_back(f.scale < 0 ? scaled(readAs<short>(p), f.scale) : QVariant(int(readAs<short>(p))));
            break;
        case SQL_LONG:
            row.push_back(f.scale < 0 ? scaled(readAs<ISC_LONG>(p), f.scale) : QVariant(int(readAs<ISC_LONG>(p))));
            break;
        case SQL_INT64:
            // INT64 always goes through scaled, giving qint64 for scale 0 and double for a
            // negative scale.
            row.push_back(scaled(readAs<ISC_INT64>(p), f.scale));
            break;
        case SQL_FLOAT:
            row.push_back(double(readAs<float>(p)));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            row.push_back(readAs<double>(p));
            break;
        case SQL_TYPE_DATE:
            row.push_back(fromIscDate(readAs<ISC_DATE>(p)));
            break;
        case SQL_TYPE_TIME:
            row.push_back(fromIscTime(readAs<ISC_TIME>(p)));
            break;
        case SQL_TIMESTAMP:
            // The time part starts 4 bytes in, right after the ISC_DATE.
            row.push_back(QDateTime(fromIscDate(readAs<ISC_DATE>(p)), fromIscTime(readAs<ISC_TIME>(p + 4))));
            break;
        case SQL_BOOLEAN:
            // Any nonzero byte reads as true.
            row.push_back(readAs<unsigned char>(p) != 0);
            break;
        case SQL_BLOB: {
            // Each blob costs its own reads through the transaction, done while the row is
            // decoded.
            const QByteArray data = readBlob(m_connection.handle(), transaction.handle(), readAs<ISC_QUAD>(p));
            row.push_back(f.subType == 1 ? QVariant(QString::fromUtf8(data)) : QVariant(data));
            break;
        }
        default:
            // A type with no case here becomes an invalid QVariant.
            row.push_back(QVariant());
            break;
        }
    }
    return row;
}

qint64 Statement::execute(Transaction& transaction, const QVariantList& params, Row* returning)
{
    // The observer hears of the call before binding, so a call that then fails in bind is reported
    // too.
    if (g_observer)
        g_observer->executed(m_sql, params);
    Input in = bind(transaction, params);
    // Sized for the output message even without output columns; then it is not passed to the
    // engine.
    QByteArray out(static_cast<int>(m_outLength), '\0');
    return fb::guarded([&](ThrowStatusWrapper& st) {
        const bool hasOutput = !m_out.isEmpty();
        m_handle->execute(&st, transaction.handle(), in.meta, in.data(), hasOutput ? m_outMeta : nullptr,
                          hasOutput ? out.data() : nullptr);
        // Output values are decoded only when the caller passes a row for them.
        if (returning && hasOutput)
            *returning = readRow(transaction, reinterpret_cast<const unsigned char*>(out.constData()));
        return static_cast<qint64>(m_handle->getAffectedRecords(&st));
    });
}

Cursor Statement::open(Transaction& transaction, const QVariantList& params)
{
    Input in = bind(transaction, params);
    IResultSet* rs = fb::guarded([&](ThrowStatusWrapper& st) {
        return m_handle->openCursor(&st, transaction.handle(), in.meta, in.data(), m_outMeta, 0);
    });
    // shared_from_this requires this Statement to be owned by a shared_ptr; the Cursor keeps it
    // alive. The observer's id, or -1, tags the cursor's later notices.
    return Cursor(shared_from_this(), transaction, rs, g_observer ? g_observer->opened(m_sql, params) : -1);
}

QueryResult Statement::query(Transaction& transaction, const QVariantList& params)
{
    QueryResult result;
    result.columns = m_columnNames;
    // A statement that is not a SELECT runs once and yields one row only when it has output
    // columns; otherwise the result holds just the column names.
    if (!m_isSelect) {
        Row row;
        execute(transaction, params, &row);
        if (!m_out.isEmpty())
            result.rows.push_back(row);
        return result;
    }
    Cursor c = open(transaction, params);
    Row row;
    // Every row is read into memory; the cursor closes itself on the fetch that finds no more.
    while (c.fetch(row))
        result.rows.push_back(row);
    return result;
}

// One buffer, sized from the output message, is reused for every fetch, so each row is decoded
// before the next fetch overwrites it.
Cursor::Cursor(std::shared_ptr<Statement> statement, Transaction& transaction, IResultSet* resultSet, int observedId)
    : m_statement(std::move(statement)), m_transaction(&transaction), m_resultSet(resultSet),
      m_buffer(static_cast<int>(m_statement->m_outLength), '\0'), m_observedId(observedId)
{
}

// The moved-from Cursor keeps no result set or transaction and an id of -1, so it closes nothing
// and notifies nobody.
Cursor::Cursor(Cursor&& o) noexcept
    : m_statement(std::move(o.m_statement)), m_transaction(std::exchange(o.m_transaction, nullptr)),
      m_resultSet(std::exchange(o.m_resultSet, nullptr)), m_buffer(std::move(o.m_buffer)),
      m_observedId(std::exchange(o.m_observedId, -1))
{
}

Cursor& Cursor::operator=(Cursor&& o) noexcept
{
    if (this != &o) {
        // The current result set is closed first, so the cursor being assigned over does not keep
        // it open.
        close();
        m_statement = std::move(o.m_statement);
        m_transaction = std::exchange(o.m_transaction, nullptr);
        m_resultSet = std::exchange(o.m_resultSet, nullptr);
        m_buffer = std::move(o.m_buffer);
        m_observedId = std::exchange(o.m_observedId, -1);
    }
    return *this;
}

Cursor::~Cursor()
{
    close();
}

bool Cursor::fetch(Row& row)
{
    // A closed or moved-from Cursor returns false without calling the engine.
    if (!m_resultSet)
        return false;
    const int r = fb::guarded([&](ThrowStatusWrapper& st) {
        return m_resultSet->fetchNext(&st, reinterpret_cast<unsigned char*>(m_buffer.data()));
    });
    // Any result but RESULT_OK ends the cursor: the observer hears it ran out, and the closed
    // result set makes later fetches return false at once.
    if (r != IStatus::RESULT_OK) {
        if (g_observer && m_observedId >= 0)
            g_observer->exhausted(m_observedId);
        close();
        return false;
    }
    // Decoding reads blobs through the stored transaction, so that transaction must outlive the
    // fetching.
    row = m_statement->readRow(*m_transaction, reinterpret_cast<const unsigned char*>(m_buffer.constData()));
    if (g_observer && m_observedId >= 0)
        g_observer->fetched(m_observedId);
    return true;
}

void Cursor::close()
{
    if (!m_resultSet) {
        m_statement.reset();
        return;
    }
    // The pointer is cleared before close is tried, so the handle is never closed twice; when
    // close fails, release frees the local handle.
    IResultSet* rs = std::exchange(m_resultSet, nullptr);
    try {
        fb::guarded([&](ThrowStatusWrapper& st) { rs->close(&st); });
    } catch (...) {
        rs->release();
    }
    m_statement.reset(); // the prepared statement goes back to the connection's cache
}

} // namespace rz::db
