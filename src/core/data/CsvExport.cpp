/*
 * Writes a statement's rows to a CSV file. exportRows opens a PassingFile beside the target. It
 * uses the session's running transaction or a read-only one of its own, and maps the grid's
 * columns to the statement's column indexes. It then reads through a cursor a batch at a time,
 * turning values into text with fieldText and lines into bytes with appendLine and quoted. Each
 * batch is written before the next is read, and the cancel flag is checked after each one. Only
 * finish gives the file its name, and destroying a PassingFile before that removes what was
 * written.
 */
#include "core/data/CsvExport.h"

#include "core/base/Error.h"
#include "core/base/Money.h"
#include "core/base/NumberInput.h"
#include "core/data/Session.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

namespace rz::csv {

namespace {

// The absolute folder, with the platform's separators, as the messages show it.
QString folderOf(const QString& file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absolutePath());
}

// What the shop is told when the operating system refuses to write the file.
rz::Error writeProblem(int error, const QString& file)
{
    // The system's text for errno becomes the error's detail. Disk-full, permission and
    // missing-folder codes get messages of their own, and any other code gets a general one.
    const QString folder = folderOf(file);
    const QString detail = QString::fromLocal8Bit(std::strerror(error));
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return rz::Error(
            QStringLiteral("The disk is full: the list does not fit into %1. Nothing was saved.").arg(folder), detail);
    case EACCES:
    case EPERM:
    case EROFS:
        return rz::Error(
            QStringLiteral("The folder %1 cannot be written to. Nothing was saved: choose another folder.").arg(folder),
            detail);
    case ENOENT:
    case ENOTDIR:
        return rz::Error(QStringLiteral("The folder %1 does not exist. Nothing was saved.").arg(folder), detail);
    default:
        return rz::Error(QStringLiteral("The list could not be saved into %1: %2.").arg(folder, detail), detail);
    }
}

// The file being written under a passing name beside the target: removed again unless it got its name.
class PassingFile
{
public:
    // The passing file lives in the target's folder, so the final rename stays within one file
    // system. Example: target /x/list.csv with pid 4321 tries /x/.list.csv.4321-0.part, then -1,
    // and so on.
    explicit PassingFile(const QString& target) : m_target(target)
    {
        const QFileInfo info(target);
        if (info.isDir())
            throw rz::Error(QStringLiteral("%1 is a folder. Nothing was saved: give the file a name.")
                                .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
        const QString stem = info.absoluteDir().filePath(QLatin1Char('.') + info.fileName());
        for (int attempt = 0;; ++attempt) {
            m_path = QStringLiteral("%1.%2-%3.part").arg(stem).arg(::getpid()).arg(attempt);
            // O_EXCL makes creation fail when the name exists, so no other file is ever
            // overwritten. Only EEXIST leads to another attempt, up to attempt 101.
            m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                return;
            if (errno != EEXIST || attempt > 100)
                throw writeProblem(errno, target);
        }
    }
    ~PassingFile()
    {
        // Unless finish renamed the file, it is unlinked here, so a throw or an early return
        // leaves nothing behind.
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_done)
            ::unlink(QFile::encodeName(m_path).constData());
    }
    // Copying is deleted because two copies would close the same descriptor and unlink the same
    // path.
    PassingFile(const PassingFile&) = delete;
    PassingFile& operator=(const PassingFile&) = delete;

    void write(const QByteArray& bytes)
    {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        // write may take fewer bytes than asked, so the loop advances by n until all are written.
        // EINTR retries without moving.
        while (left > 0) {
            const ssize_t n = ::write(m_fd, data, static_cast<size_t>(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw writeProblem(errno, m_target);
            }
            data += n;
            left -= n;
        }
    }

    // On the disk in full, then under its name (replacing an older file of that name at once).
    void finish()
    {
        // fsync runs before the rename, so the named file is complete on disk. m_fd is set to -1
        // before close, so the destructor never closes it again even when close fails.
        if (::fsync(m_fd) != 0)
            throw writeProblem(errno, m_target);
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            throw writeProblem(errno, m_target);
        // rename replaces an older target in one step. m_done is set only after it succeeds, so a
        // failed rename still removes the passing file.
        if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
            throw writeProblem(errno, m_target);
        m_done = true;
    }

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
    bool m_done = false;
};

// Fields are joined by commas, each quoted only if it needs it, encoded as UTF-8, and ended with
// CR LF.
void appendLine(QByteArray& out, const QStringList& fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += quoted(fields[i]).toUtf8();
    }
    out += "\r\n";
}

} // namespace

// Example: a,"b becomes "a,""b", while plain text comes back unchanged.
QString quoted(const QString& field)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool needs = false;
    for (const QChar c : field)
        needs = needs || special.contains(c);
    if (!needs)
        return field;
    QString out = field;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString fieldText(const GridColumn& column, const QVariant& value)
{
    // A null is empty whatever the column's format.
    if (value.isNull())
        return {};
    // The column's format decides first; Date and Text columns fall through to the value's own
    // type.
    switch (column.format) {
    case ColumnFormat::Money:
        return Money::fromStored(value).toPlainString();
    case ColumnFormat::Number:
        return numberText(value);
    case ColumnFormat::Decimal:
        return QString::number(value.toDouble(), 'f', column.decimals);
    case ColumnFormat::Date:
    case ColumnFormat::Text:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        // A date-time in a Date column loses its time of day.
        if (column.format == ColumnFormat::Date)
            return value.toDate().toString(Qt::ISODate);
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value);
    default:
        return value.toString();
    }
}

ExportResult exportRows(Session& session, const QString& sql, const QVariantList& params,
                        const QList<GridColumn>& columns, const QString& file, const ExportControl& control)
{
    // With no cancel flag set, the export can never be cancelled.
    const auto cancelled = [&control] { return control.cancel && control.cancel->load(); };
    ExportResult result;
    // A cancel before the start returns before any file is created.
    if (cancelled()) {
        result.cancelled = true;
        return result;
    }
    if (sql.isEmpty())
        throw rz::Error(QStringLiteral("The list shows nothing to save yet."));

    // Created before the transaction and the statement, so an exception from either destroys it
    // and removes the passing file.
    PassingFile out(file);

    // A command's own rows are seen inside its transaction; otherwise the committed rows, holding nothing back.
    std::optional<db::Transaction> own;
    db::Transaction* transaction = session.transaction();
    // Without a running transaction, a read-only one of its own is opened; only this one is
    // committed at the end.
    if (!transaction) {
        own.emplace(session.connection(), db::TransactionMode::ReadOnly);
        transaction = &*own;
    }
    auto statement = session.connection().statement(sql);
    const QStringList names = statement->columnNames();

    // The grid's columns: shown ones the statement gives, in the declared order.
    struct Field
    {
        GridColumn column;
        int index;
    };
    QVector<Field> fields;
    const auto indexOf = [&names](const QString& name) {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // With no declared columns, every statement column is written under its own name.
    if (columns.isEmpty()) {
        for (int i = 0; i < names.size(); ++i)
            fields.push_back({GridColumn(names[i]), i});
    } else {
        for (const GridColumn& c : columns) {
            const int i = indexOf(c.field);
            // Matching is case-insensitive, so a column "reg" finds "REG". Hidden columns and
            // fields the statement lacks are skipped.
            if (!c.hidden && i >= 0)
                fields.push_back({c, i});
        }
    }

    QByteArray buffer;
    if (control.byteOrderMark)
        buffer += "\xEF\xBB\xBF";
    QStringList line;
    for (const Field& f : fields)
        line << f.column.shownTitle();
    appendLine(buffer, line);

    db::Cursor cursor = statement->open(*transaction, params);
    db::Row row;
    // At least 1, so a batch of 0 or less still makes progress.
    const int batch = qMax(1, control.batch);
    bool more = true;
    while (more) {
        int read = 0;
        // The assignment ends the outer loop once fetch fails, after the partial batch has been
        // written. Example: 1200 rows in batches of 500 report 500, 1000 and 1200. With exactly
        // 1000 rows, a last empty pass reports 1000 again.
        while (read < batch && (more = cursor.fetch(row))) {
            line.clear();
            for (const Field& f : fields)
                line << fieldText(f.column, row.value(f.index));
            appendLine(buffer, line);
            ++read;
        }
        out.write(buffer);
        buffer.clear();
        result.rows += read;
        if (control.progress)
            control.progress(result.rows);
        if (cancelled()) {
            result.cancelled = true;
            // Returning destroys out, which removes the passing file; an own transaction is
            // dropped without its commit.
            return result; // the passing file goes with out
        }
    }
    // The cursor is closed and the own transaction committed before finish, so a failure in either
    // leaves no named file.
    cursor.close();
    if (own)
        own->commit();
    out.finish();
    return result;
}

} // namespace rz::csv
