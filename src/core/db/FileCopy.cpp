/*
 * Lets a database file be copied while it stays in use, and checks a file for damage. BackupHold
 * keeps the file under the engine's backup hold for its lifetime, and clearBackupHoldMark fixes up
 * the header of a copy taken under it. endLeftoverHold reads the header page straight from disk
 * and attaches only when its hold bits are set. validateDatabaseFile joins the service manager's
 * validation with a full read of every user table. Each helper opens its own attachment and short
 * transactions, committed before it returns.
 */
#include "core/db/FileCopy.h"

#include "core/base/Error.h"
#include "core/db/Connection.h"
#include "core/db/DbError.h"
#include "core/db/FbApi.h"
#include "core/db/Transaction.h"

#include <QFile>

namespace rz::db {

using namespace Firebird;

namespace {

// The header page: page type 1 in its first byte, the database flags in a 16-bit word at byte 42. Bits 10 and
// 11 of the flags say whether the file is held for a copy (stalled) or being merged; a copy must say neither.
constexpr int kHeaderPageType = 1;
constexpr int kFlagsOffset = 42;
constexpr quint16 kHoldStateMask = 0x0C00;

// Callers treat 0 as not held and anything else as held or merging; an empty answer gives an
// invalid QVariant and so 0.
int backupState(Connection& connection)
{
    Transaction t(connection, TransactionMode::ReadOnly);
    const QVariant state = connection.query(t, QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).first();
    t.commit();
    return state.toInt();
}

// The DDL runs in its own transaction, committed at once, so the ALTER DATABASE has taken effect
// before the caller goes on.
void runDdl(Connection& connection, const QString& sql)
{
    Transaction t(connection, TransactionMode::ReadWrite);
    connection.execute(t, sql);
    t.commit();
}

// Reads the lines a service writes until it says it has finished.
QStringList serviceLines(IService* service, ThrowStatusWrapper& st)
{
    QStringList lines;
    const unsigned char items[] = {isc_info_svc_line};
    std::vector<unsigned char> buffer(32768);
    // Each pass asks for more output. A truncated answer, a timeout or output not ready yet leaves
    // the inner loop unfinished, so the query is sent again.
    for (;;) {
        service->query(&st, 0, nullptr, sizeof(items), items, static_cast<unsigned>(buffer.size()), buffer.data());
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + buffer.size();
        bool finished = false;
        bool gotLine = false;
        while (p < end && *p != isc_info_end) {
            const unsigned char item = *p++;
            if (item == isc_info_svc_line) {
                // A line item is a 2-byte little-endian length and then that many bytes; e.g. 0x05
                // 0x00 announces a 5-byte line.
                if (end - p < 2)
                    break;
                const int length = p[0] | (p[1] << 8);
                p += 2;
                if (length == 0) {
                    finished = true;
                    break;
                }
                // The length is clipped to what is left of the buffer, so reading never passes its
                // end.
                lines << QString::fromUtf8(reinterpret_cast<const char*>(p), std::min<int>(length, int(end - p)))
                             .trimmed();
                p += length;
                gotLine = true;
            } else if (item == isc_info_truncated || item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                break;
            } else {
                finished = true; // nothing else was asked for: the answer is over
                break;
            }
        }
        // Stops when the service said it finished, or when an answer carried no line and ended
        // normally.
        if (finished || (!gotLine && p < end && *p == isc_info_end))
            break;
    }
    // Lines that are empty after trimming are dropped.
    lines.removeAll(QString());
    return lines;
}

} // namespace

BackupHold::BackupHold(const QString& file) : m_connection(Connection::attach({file, {}}))
{
    // A hold left behind by a program that ended in the middle of a copy is ended first; the engine refuses a
    // second one.
    if (backupState(*m_connection) != 0)
        runDdl(*m_connection, QStringLiteral("ALTER DATABASE END BACKUP"));
    // From here until END BACKUP the main file stays as it was when the hold began.
    runDdl(*m_connection, QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
}

BackupHold::~BackupHold()
{
    try {
        runDdl(*m_connection, QStringLiteral("ALTER DATABASE END BACKUP"));
    } catch (...) {
        // The next hold ends it (see the constructor); the program's own work goes on through the delta file.
    }
}

bool endLeftoverHold(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The page type and the flags word at byte 42 both lie within the first 64 bytes.
    const QByteArray header = f.read(64);
    f.close();
    if (header.size() < 64 || static_cast<unsigned char>(header[0]) != kHeaderPageType)
        return false;
    const auto* flags = reinterpret_cast<const unsigned char*>(header.constData() + kFlagsOffset);
    // The flags are read little-endian; e.g. bytes 0x00 0x04 give 0x0400, a hold bit, so the
    // engine is asked next.
    if ((static_cast<quint16>(flags[0] | (flags[1] << 8)) & kHoldStateMask) == 0)
        return false;
    try {
        auto connection = Connection::attach({file, {}});
        // The engine's own backup state decides; 0 means there is nothing to end.
        if (backupState(*connection) == 0)
            return false;
        {
            Transaction t(*connection, TransactionMode::ReadOnly);
            // Counts user attachments other than this one; system attachments are left out.
            const int others = connection
                                   ->query(t, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE "
                                                             "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                                             "MON$SYSTEM_FLAG = 0"))
                                   .first()
                                   .toInt();
            t.commit();
            if (others > 0)
                return false;
        }
        runDdl(*connection, QStringLiteral("ALTER DATABASE END BACKUP"));
        return true;
    } catch (const rz::Error&) {
        return false; // in use elsewhere, or not a database this engine opens: left as it is
    }
}

void clearBackupHoldMark(QByteArray& firstBytes)
{
    if (firstBytes.size() < 64 || static_cast<unsigned char>(firstBytes[0]) != kHeaderPageType)
        throw rz::Error(QStringLiteral("The copied file does not start with a database header."));
    auto* flags = reinterpret_cast<unsigned char*>(firstBytes.data() + kFlagsOffset);
    quint16 value = static_cast<quint16>(flags[0] | (flags[1] << 8));
    // Only the two hold bits are cleared; e.g. 0x0C01 becomes 0x0001, written back low byte first.
    value &= static_cast<quint16>(~kHoldStateMask);
    flags[0] = static_cast<unsigned char>(value & 0xFF);
    flags[1] = static_cast<unsigned char>(value >> 8);
}

QStringList validateDatabaseFile(const QString& file)
{
    QStringList findings;
    const QByteArray name = file.toUtf8();
    try {
        findings = fb::guarded([&](ThrowStatusWrapper& st) {
            // The service manager is attached as SYSDBA without a password; each builder is
            // disposed on both the success and the failure path.
            IXpbBuilder* attach = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
            attach->insertString(&st, isc_spb_user_name, "SYSDBA");
            IService* service = nullptr;
            try {
                service = fb::provider()->attachServiceManager(&st, "service_mgr", attach->getBufferLength(&st),
                                                               attach->getBuffer(&st));
            } catch (...) {
                attach->dispose();
                throw;
            }
            attach->dispose();
            QStringList lines;
            try {
                IXpbBuilder* start = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
                start->insertTag(&st, isc_action_svc_repair);
                start->insertString(&st, isc_spb_dbname, name.constData());
                start->insertInt(&st, isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full);
                try {
                    service->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
                } catch (...) {
                    start->dispose();
                    throw;
                }
                start->dispose();
                lines = serviceLines(service, st);
            } catch (...) {
                // On failure the service handle is only released; on success detach ends the
                // service attachment.
                service->release();
                throw;
            }
            service->detach(&st);
            return lines;
        });
    } catch (const DbError& e) {
        // The error is rethrown naming the file.
        throw e.aboutFile(file);
    }

    // Every row of every table of ours, read through an attachment of its own.
    auto connection = Connection::attach({file, {}});
    Transaction t(*connection, TransactionMode::Snapshot);
    // System relations and views are left out; sorting by name keeps the findings in a steady
    // order.
    const QueryResult tables = connection->query(
        t, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                          "AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    for (const Row& row : tables.rows) {
        const QString table = row.value(0).toString();
        try {
            QString quoted = table;
            // e.g. a table named A"B is read as "A""B".
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            connection->query(t, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(quoted));
        } catch (const DbError& e) {
            findings << QStringLiteral("table %1: %2").arg(table, e.detail());
        }
    }
    t.commit();
    return findings;
}

int otherAttachments(const QString& file)
{
    auto connection = Connection::attach({file, {}});
    Transaction t(*connection, TransactionMode::ReadOnly);
    const int n = connection
                      ->query(t, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                                "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"))
                      .first()
                      .toInt();
    t.commit();
    return n;
}

} // namespace rz::db
