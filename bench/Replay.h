#pragma once

#include "core/db/Statement.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace rz {
class Session;
}

namespace rz::bench {

// Records the statements a piece of the program runs, with their values and how many rows it read from each
// cursor, so that the same work can be timed against the engine alone.
class Recorder : public db::StatementObserver
{
public:
    struct Step
    {
        bool cursor = false;
        QString sql;
        QVariantList params;
        int rows = 0;
        bool toTheEnd = false;
    };

    Recorder() { db::setStatementObserver(this); }
    ~Recorder() override { db::setStatementObserver(nullptr); }

    void executed(const QString& sql, const QVariantList& params) override
    {
        m_steps.push_back({false, sql, params, 0});
    }
    int opened(const QString& sql, const QVariantList& params) override
    {
        m_steps.push_back({true, sql, params, 0});
        return static_cast<int>(m_steps.size()) - 1;
    }
    void fetched(int id) override { ++m_steps[id].rows; }
    void exhausted(int id) override { m_steps[id].toTheEnd = true; }

    const QList<Step>& steps() const { return m_steps; }

private:
    QList<Step> m_steps;
};

// Runs the recorded steps on a connection of its own, in one read-write transaction that commits at the end,
// with every statement prepared beforehand; returns the milliseconds the engine took. Steps that the program
// ran inside a command still open (a line added from the work order window) are replayed likewise, then
// rolled back (commit false): their commit belongs to the command, not to the step.
double replay(const QString& database, const QList<Recorder::Step>& steps, bool commit = true);

} // namespace rz::bench
