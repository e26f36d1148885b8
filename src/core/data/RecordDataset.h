#pragma once

#include "core/data/Schema.h"
#include "core/db/QueryResult.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace rz {

class Session;

// A column of another table shown beside a key of this one, read by a one-row statement whose only
// parameter is the value of keyField (for instance "select FIRSTNAME from CUSTOMERS where CID = ?").
struct LookupField
{
    QString name;
    QString keyField;
    QString sql;
};

// The program's working copy of one table: a current row and the states browse, insert and edit.
//
// It never holds more than the current row. Navigation reads the neighbouring row by the row order and the
// key (first/next/prior/last each read one row through an index), so a table of a million rows opens as fast
// as an empty one; grids show many rows through QueryModel instead. A filter and a master link restrict the
// rows; lookup and calculated fields are worked out for the current row when asked for.
//
// Post writes an inserted row with the values it holds, and an edited row with only the columns whose values
// changed since edit(), found by the table's key, so a column changed meanwhile on another workstation keeps
// its value. A changed column that the program moves by itself (schema::MovedBy) is not written as typed: a
// count (the stock) changes by the difference the user made, on what is stored at the post, and the post
// says so in notices() when the stored count had moved meanwhile; a figure (a cost, a balance) is written only
// while the stored value is still the one edit() read, and otherwise the post is refused, nothing written.
// Statements run in the session's transaction when one is active, otherwise they commit by themselves.
class RecordDataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };
    Q_ENUM(State)

    RecordDataset(Session& session, const QString& tableName, QObject* parent = nullptr);

    // Row order: by the key, ascending unless descending; or by a column and then the key, ascending.
    void setOrder(const QString& column, bool descending = false);
    // A condition on the table's columns with "?" for its values, or an empty text for none. Reopens.
    void setFilter(const QString& condition, const QVariantList& params = {});
    QString filter() const { return m_filter; }
    // Shows only the rows whose detailField equals the master's current masterField; follows the master.
    void setMaster(RecordDataset* master, const QString& masterField, const QString& detailField);
    void addLookup(const LookupField& lookup);
    void addCalculated(const QString& name, std::function<QVariant(const RecordDataset&)> compute);

    const schema::Table& table() const { return *m_table; }
    Session& session() const { return m_session; }

    void open();
    void close();
    // A dataset that opens itself the first time it is moved, read or edited, so that a program with many
    // working copies reads none of them before a window needs it. A closed one opens again on its next use.
    void setOpenOnUse(bool on) { m_openOnUse = on; }
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // True when there is no current row (an empty table or filter).
    bool isEmpty() const;

    bool first();
    bool last();
    bool next();
    bool prior();
    // Moves to the first row, in row order, whose column equals value; stays put and returns false if none.
    bool locate(const QString& column, const QVariant& value);
    bool locateKey(const QVariant& key);
    // Reads the current row again (and the first row when it is gone).
    void refresh();

    // A column, lookup or calculated field of the current row; a null QVariant when there is no row.
    QVariant value(const QString& field) const;
    void setValue(const QString& field, const QVariant& value);
    QVariant key() const;
    bool hasField(const QString& field) const;

    void append();
    void edit();
    // Throws rz::Error, nothing written and the row still in edit state, when the row is gone or a figure the
    // program moves was changed by both the user and another workstation.
    void post();
    void cancel();
    void remove();

    // What the last post wants the user told: a count the user changed that had moved on another workstation
    // meanwhile, with what was stored, what was typed and what the count is now. Empty after any other post.
    const QStringList& notices() const { return m_notices; }

signals:
    void currentChanged();
    void stateChanged(rz::RecordDataset::State state);

private:
    QString selectList() const;
    QString baseCondition(QVariantList& params) const;
    QString orderClause(bool reversed) const;
    bool readOne(const QString& extraCondition, const QVariantList& extraParams, bool reversed);
    void setCurrent(const db::Row& row, bool has);
    void setState(State s);
    void requireBrowse(const char* what) const;
    void openIfUsed() const;
    void masterMoved();
    // A count the user changed: its index, the value edit() read, the value typed, the difference written.
    struct CountChange
    {
        int index;
        QVariant opened, typed, difference;
    };
    QList<CountChange> postEdit(const QString& keyCol);
    void noteMovedCount(const CountChange& change);

    Session& m_session;
    const schema::Table* m_table;
    QString m_orderColumn;
    bool m_descending = false;
    QString m_filter;
    QVariantList m_filterParams;
    RecordDataset* m_master = nullptr;
    QString m_masterField, m_detailField;
    QList<LookupField> m_lookups;
    QHash<QString, std::function<QVariant(const RecordDataset&)>> m_calculated;
    mutable QHash<QString, QVariant> m_lookupCache;

    State m_state = State::Inactive;
    bool m_openOnUse = false;
    bool m_hasRow = false;
    db::Row m_row;
    db::Row m_original; // the row as read, to find what an edit changed and to restore on cancel
    bool m_hadRowBeforeInsert = false;
    QStringList m_notices;
};

} // namespace rz
