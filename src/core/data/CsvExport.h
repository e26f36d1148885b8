#pragma once

#include "core/data/GridColumn.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <functional>

namespace rz {

class Session;

namespace csv {

// How a long export reports back: the rows written so far, after each batch; and a flag the window's Cancel
// button sets to stop it (nothing half written is kept).
struct ExportControl
{
    std::function<void(qint64 rows)> progress;
    const std::atomic<bool>* cancel = nullptr;
    // Spreadsheet programs take a file for UTF-8 only when it starts with the byte-order mark.
    bool byteOrderMark = false;
    // Rows read and written between two reports and two looks at the cancel flag.
    int batch = 500;
};

struct ExportResult
{
    qint64 rows = 0;
    bool cancelled = false; // the user stopped it: no file was written
};

// Writes every row of a list's statement to file as comma-separated values, as the list shows them: one line
// of titles, then the declared columns in their order (hidden keys and columns the statement does not give
// are left out, as the grid leaves them out). Fields holding a comma, a quote, a carriage return or a line
// feed are quoted, quotes doubled; lines end with CR LF; the text is UTF-8.
//
// The rows are read through a cursor of the export's own a batch at a time, so a list of a million work orders
// is written without holding it: in a read-only transaction of its own, or inside the running command's
// transaction when there is one (a list opened from a command window shows that command's rows). The file is
// written under a passing name beside the target and gets its name only when complete; an older file of that
// name stays as it was until then. Throws rz::Error saying what failed (a folder that cannot be written, a full
// disk, the statement); after a failure or a cancel no file is left behind.
ExportResult exportRows(Session& session, const QString& sql, const QVariantList& params,
                        const QList<GridColumn>& columns, const QString& file, const ExportControl& control = {});

// A value of a column as the file holds it: money as 0.00 with a full stop and no thousands separators, numbers
// with a full stop, dates as yyyy-MM-dd, times of day as HH:mm:ss; empty for a null.
QString fieldText(const GridColumn& column, const QVariant& value);

// A field quoted when it has to be.
QString quoted(const QString& field);

} // namespace csv
} // namespace rz
