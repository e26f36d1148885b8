/*
 * Prepares every recorded statement on a new connection, then runs them in recorded order in one
 * read-write transaction. Each cursor is opened and read as far as the program read it, and the
 * transaction is then committed or rolled back.
 */
#include "Replay.h"

#include "core/db/Connection.h"
#include "core/db/Statement.h"

#include <QElapsedTimer>
#include <memory>
#include <vector>

namespace rz::bench {

double replay(const QString& database, const QList<Recorder::Step>& steps, bool commit)
{
    auto connection = db::Connection::attach({database, {}});
    std::vector<std::shared_ptr<db::Statement>> prepared;
    for (const Recorder::Step& s : steps)
        prepared.push_back(std::make_shared<db::Statement>(*connection, s.sql));

    QElapsedTimer timer;
    // The timer starts after all statements are prepared, so preparing them is not in the figure.
    timer.start();
    {
        db::Transaction t(*connection, db::TransactionMode::ReadWrite);
        for (int i = 0; i < steps.size(); ++i) {
            const Recorder::Step& s = steps[i];
            if (!s.cursor) {
                db::Row ignored;
                prepared[size_t(i)]->execute(t, s.params, &ignored);
                continue;
            }
            db::Cursor c = prepared[size_t(i)]->open(t, s.params);
            db::Row row;
            // With rows 3 and toTheEnd false this fetches three rows; with toTheEnd true it
            // fetches until fetch reports no more rows.
            for (int n = 0; (s.toTheEnd || n < s.rows) && c.fetch(row); ++n) {
            }
        }
        if (commit)
            t.commit();
        else
            t.rollback();
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace rz::bench
