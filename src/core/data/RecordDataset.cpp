/*
 * Keeps one current row of a schema-described table and moves through it with single-row queries,
 * not a held result set. first and last take the ends of the order, next and prior ask for the row
 * just past the current key and order value, and locate and refresh find a row by value. State
 * goes from Inactive to Browse on open, and from Browse to Insert or Edit on append and edit; post
 * or cancel bring it back, and moving, editing and deleting need Browse. m_row holds the current
 * values and m_original those to compare or restore, and post turns them into an insert or an
 * update. A master dataset narrows the detail rows and sends the detail back to its first row when
 * its current row moves.
 */
#include "core/data/RecordDataset.h"

#include "core/base/Error.h"
#include "core/base/Money.h"
#include "core/data/Session.h"

namespace rz {

namespace {

bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls are the same, a null and a non-null always differ, so null and 0 differ, and
    // otherwise QVariant equality decides.
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

// a - b for a column the program counts in; a count never made (empty) counts as none.
QVariant countDifference(const schema::Column& column, const QVariant& a, const QVariant& b)
{
    if (column.type == schema::ColumnType::Integer)
        return a.toInt() - b.toInt();
    return a.toDouble() - b.toDouble();
}

// A figure as the shop reads it: money to the cent with its separators, a count as a whole number.
QString figureText(const schema::Column& column, const QVariant& value)
{
    // Integers are checked first, so an empty count shows as 0. Only an empty figure column shows
    // as the word "nothing"; anything else goes through Money.
    if (column.type == schema::ColumnType::Integer)
        return QString::number(value.toInt());
    if (value.isNull() && column.movedBy == schema::MovedBy::Figure)
        return QStringLiteral("nothing");
    try {
        return Money::fromStored(value).toString();
    } catch (const rz::Error&) {
        return value.toString(); // a stored value that is no amount is shown as it is
    }
}

QString figureMovedMessage(const schema::Column& column, const QVariant& opened, const QVariant& stored,
                           const QVariant& typed)
{
    // The arguments run %1 the figure's name, %2 stored now, %3 stored at opening, %4 typed.
    return QStringLiteral("The %1 changed on another workstation while you edited it: %2 is stored now (%3 when "
                          "you opened it), and you typed %4. Nothing was saved: open it again and type your "
                          "figure once more if it still holds.")
        .arg(QLatin1String(column.figure), figureText(column, stored), figureText(column, opened),
             figureText(column, typed));
}

} // namespace

RecordDataset::RecordDataset(Session& session, const QString& tableName, QObject* parent)
    : QObject(parent), m_session(session), m_table(schema::table(tableName))
{
    // An unknown table throws. m_row starts with one null slot per column, so value() on a dataset
    // without a row reads nulls.
    if (!m_table)
        throw rz::Error(QStringLiteral("There is no table %1.").arg(tableName));
    m_row = db::Row(static_cast<int>(m_table->columns.size()));
}

void RecordDataset::setOrder(const QString& column, bool descending)
{
    // Ordering by the key column is kept as an empty order column, meaning plain key order; any
    // other column name is upper-cased.
    m_orderColumn = (m_table->keyColumn && column.compare(QLatin1String(m_table->keyColumn), Qt::CaseInsensitive) == 0)
                        ? QString()
                        : column.toUpper();
    // Only the key order can run backwards; a column order runs forwards, ties broken by the key.
    m_descending = m_orderColumn.isEmpty() && descending;
    if (!m_orderColumn.isEmpty() && !m_table->column(m_orderColumn))
        throw rz::Error(QStringLiteral("There is no column %1 in %2.").arg(column, QLatin1String(m_table->name)));
}

void RecordDataset::setFilter(const QString& condition, const QVariantList& params)
{
    m_filter = condition;
    m_filterParams = params;
    // A dataset that is not open takes the filter when it opens.
    if (isActive())
        first();
}

void RecordDataset::setMaster(RecordDataset* master, const QString& masterField, const QString& detailField)
{
    // The old master's signals are cut so a replaced master no longer moves this dataset.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (m_master)
        connect(m_master, &RecordDataset::currentChanged, this, &RecordDataset::masterMoved);
}

void RecordDataset::masterMoved()
{
    // A detail in Insert or Edit keeps its row until posted or cancelled, even when the master
    // moves.
    if (isActive() && m_state == State::Browse)
        first();
}

void RecordDataset::addLookup(const LookupField& lookup)
{
    m_lookups.push_back(lookup);
}

void RecordDataset::addCalculated(const QString& name, std::function<QVariant(const RecordDataset&)> compute)
{
    m_calculated.insert(name.toLower(), std::move(compute));
}

QString RecordDataset::selectList() const
{
    QStringList cols;
    for (const schema::Column& c : m_table->columns)
        cols << QLatin1String(c.name);
    return cols.join(QStringLiteral(", "));
}

// Parameters are appended in the order of their placeholders. A master with no row, or a null
// linking value, gives "1 = 0", so the detail shows nothing rather than every row. The isEmpty
// call may open the master.
QString RecordDataset::baseCondition(QVariantList& params) const
{
    QStringList parts;
    if (!m_filter.trimmed().isEmpty()) {
        parts << QStringLiteral("(%1)").arg(m_filter);
        params << m_filterParams;
    }
    if (m_master) {
        if (m_master->isEmpty() || m_master->value(m_masterField).isNull()) {
            parts << QStringLiteral("1 = 0");
        } else {
            parts << QStringLiteral("%1 = ?").arg(m_detailField);
            params << m_master->value(m_masterField);
        }
    }
    return parts.join(QStringLiteral(" and "));
}

QString RecordDataset::orderClause(bool reversed) const
{
    // A table without a key column gets no order by, so which row comes first is left to the
    // database.
    if (!m_table->keyColumn)
        return {};
    const QString key = QLatin1String(m_table->keyColumn);
    if (m_orderColumn.isEmpty())
        return QStringLiteral(" order by %1 %2").arg(key, (m_descending != reversed) ? "desc" : "asc");
    // Ascending puts empty (null) values first, descending last: one order is the exact mirror of the other.
    const char* dir = reversed ? "desc" : "asc";
    // For NAME over key ID this gives "order by NAME asc, ID asc" for first and "NAME desc, ID
    // desc" for last.
    return QStringLiteral(" order by %1 %2, %3 %2").arg(m_orderColumn, QLatin1String(dir), key);
}

bool RecordDataset::readOne(const QString& extraCondition, const QVariantList& extraParams, bool reversed)
{
    QVariantList params;
    // The filter and master conditions come first, then the move's own condition, with parameters
    // in the same order.
    QString where = baseCondition(params);
    if (!extraCondition.isEmpty()) {
        where = where.isEmpty() ? extraCondition : where + QStringLiteral(" and ") + extraCondition;
        params << extraParams;
    }
    const QString sql =
        QStringLiteral("select first 1 %1 from %2%3%4")
            .arg(selectList(), QLatin1String(m_table->name),
                 where.isEmpty() ? QString() : QStringLiteral(" where ") + where, orderClause(reversed));
    const db::QueryResult r = m_session.query(sql, params);
    // When nothing is found, the current row is left unchanged; the caller decides what to do.
    if (r.isEmpty())
        return false;
    setCurrent(r.rows[0], true);
    return true;
}

void RecordDataset::setCurrent(const db::Row& row, bool has)
{
    // The new row also becomes m_original, and cached lookups are dropped because they depend on
    // the current row.
    m_hasRow = has;
    m_row = has ? row : db::Row(static_cast<int>(m_table->columns.size()));
    m_original = m_row;
    m_lookupCache.clear();
    emit currentChanged();
}

void RecordDataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void RecordDataset::openIfUsed() const
{
    // Opening reads the row the dataset would have shown had it been opened at the start: what it caches
    // changes, not what it is, so a read through a const reference may do it.
    if (m_openOnUse && m_state == State::Inactive)
        const_cast<RecordDataset*>(this)->open();
}

bool RecordDataset::isEmpty() const
{
    openIfUsed();
    return !m_hasRow;
}

void RecordDataset::requireBrowse(const char* what) const
{
    openIfUsed();
    if (m_state != State::Browse)
        throw rz::Error(QStringLiteral("The %1 list cannot %2 now: a record is being edited or the list is closed.")
                            .arg(QLatin1String(m_table->name), QLatin1String(what)));
}

void RecordDataset::open()
{
    if (isActive())
        return;
    setState(State::Browse);
    first();
}

void RecordDataset::close()
{
    // Whoever follows this dataset (a detail list, a bound window) hears that it has no row; reading it then
    // must not open it again.
    const bool openOnUse = m_openOnUse;
    // Open-on-use is switched off only while the empty row is announced, then restored, so a later
    // read may open the dataset again.
    m_openOnUse = false;
    setState(State::Inactive);
    setCurrent({}, false);
    m_openOnUse = openOnUse;
}

bool RecordDataset::first()
{
    requireBrowse("move");
    // An empty result empties the dataset, unlike next and prior, which keep the current row when
    // nothing follows.
    if (readOne({}, {}, false))
        return true;
    setCurrent({}, false);
    return false;
}

bool RecordDataset::last()
{
    requireBrowse("move");
    if (readOne({}, {}, true))
        return true;
    setCurrent({}, false);
    return false;
}

bool RecordDataset::next()
{
    requireBrowse("move");
    // Without a row or a key there is no position to move from.
    if (!m_hasRow || !m_table->keyColumn)
        return false;
    const QVariant k = key();
    if (m_orderColumn.isEmpty())
        return readOne(QStringLiteral("%1 %2 ?").arg(QLatin1String(m_table->keyColumn), m_descending ? "<" : ">"), {k},
                       false);
    const QVariant c = value(m_orderColumn);
    const QString K = QLatin1String(m_table->keyColumn), C = m_orderColumn;
    // Nulls sort first ascending, so from a null order value the next row is any non-null one or a
    // null one with a greater key. With rows (null,1), (null,4), ("A",2), going from (null,1)
    // reaches (null,4), and from (null,4) reaches ("A",2).
    if (c.isNull())
        return readOne(QStringLiteral("(%1 is not null or %2 > ?)").arg(C, K), {k}, false);
    return readOne(QStringLiteral("(%1 > ? or (%1 = ? and %2 > ?))").arg(C, K), {c, c, k}, false);
}

bool RecordDataset::prior()
{
    requireBrowse("move");
    if (!m_hasRow || !m_table->keyColumn)
        return false;
    const QVariant k = key();
    if (m_orderColumn.isEmpty())
        return readOne(QStringLiteral("%1 %2 ?").arg(QLatin1String(m_table->keyColumn), m_descending ? ">" : "<"), {k},
                       true);
    const QVariant c = value(m_orderColumn);
    const QString K = QLatin1String(m_table->keyColumn), C = m_orderColumn;
    // From a null only null rows with a smaller key come before. From a non-null value, smaller
    // values, every null, and equal values with a smaller key come before: from ("A",2) with the
    // rows above, prior gives (null,4).
    if (c.isNull())
        return readOne(QStringLiteral("(%1 is null and %2 < ?)").arg(C, K), {k}, true);
    return readOne(QStringLiteral("(%1 < ? or %1 is null or (%1 = ? and %2 < ?))").arg(C, K), {c, c, k}, true);
}

bool RecordDataset::locate(const QString& column, const QVariant& v)
{
    requireBrowse("move");
    if (!m_table->column(column))
        throw rz::Error(QStringLiteral("There is no column %1 in %2.").arg(column, QLatin1String(m_table->name)));
    // A null is looked up with "is null", since "= ?" with a null parameter matches nothing.
    if (v.isNull())
        return readOne(QStringLiteral("%1 is null").arg(column), {}, false);
    return readOne(QStringLiteral("%1 = ?").arg(column), {v}, false);
}

bool RecordDataset::locateKey(const QVariant& k)
{
    // Without a key column, locateKey finds nothing and returns false.
    if (!m_table->keyColumn)
        return false;
    return locate(QLatin1String(m_table->keyColumn), k);
}

void RecordDataset::refresh()
{
    requireBrowse("refresh");
    // The current row is read again by its key. If it is gone, or no longer passes the filter or
    // master, the dataset falls back to its first row.
    if (m_hasRow && m_table->keyColumn && locateKey(key()))
        return;
    first();
}

bool RecordDataset::hasField(const QString& field) const
{
    if (m_table->column(field) || m_calculated.contains(field.toLower()))
        return true;
    for (const LookupField& l : m_lookups)
        if (l.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Names resolve as a table column, then a lookup field, then a calculated field, else the call
// throws; a lookup named like a column is never reached.
QVariant RecordDataset::value(const QString& field) const
{
    openIfUsed();
    const int i = m_table->columnIndex(field);
    if (i >= 0)
        return m_row[i];
    for (const LookupField& l : m_lookups) {
        if (l.name.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        auto cached = m_lookupCache.find(l.name);
        if (cached != m_lookupCache.end())
            return cached.value();
        const QVariant k = value(l.keyField);
        // A null key gives null without a query. The result is cached even when null, so a lookup
        // that found nothing is not asked again until the row changes.
        const QVariant v = k.isNull() ? QVariant() : m_session.scalar(l.sql, {k});
        m_lookupCache.insert(l.name, v);
        return v;
    }
    auto calc = m_calculated.find(field.toLower());
    if (calc != m_calculated.end())
        return calc.value()(*this);
    throw rz::Error(QStringLiteral("There is no field %1 in %2.").arg(field, QLatin1String(m_table->name)));
}

void RecordDataset::setValue(const QString& field, const QVariant& v)
{
    // Only Insert and Edit accept values; they stay in m_row until post.
    if (m_state != State::Insert && m_state != State::Edit)
        throw rz::Error(QStringLiteral("The %1 record is not being edited.").arg(QLatin1String(m_table->name)));
    const int i = m_table->columnIndex(field);
    if (i < 0)
        throw rz::Error(QStringLiteral("There is no column %1 in %2.").arg(field, QLatin1String(m_table->name)));
    m_row[i] = v;
    // The cache is dropped because a changed value may be a lookup's key.
    m_lookupCache.clear();
}

QVariant RecordDataset::key() const
{
    return m_table->keyColumn ? value(QLatin1String(m_table->keyColumn)) : QVariant();
}

void RecordDataset::append()
{
    requireBrowse("add a record");
    // The row shown before, and whether there was one, are kept so cancel can put them back.
    m_hadRowBeforeInsert = m_hasRow;
    const db::Row previous = m_row;
    m_row = db::Row(static_cast<int>(m_table->columns.size()));
    for (size_t i = 0; i < m_table->columns.size(); ++i) {
        const schema::Column& c = m_table->columns[i];
        if (c.defaultSql)
            m_row[static_cast<int>(i)] = c.type == schema::ColumnType::Double
                                             ? QVariant(QString::fromLatin1(c.defaultSql).toDouble())
                                             : QVariant(QString::fromLatin1(c.defaultSql).toInt());
    }
    // A detail row belongs to the master's current row from the start.
    if (m_master && !m_master->isEmpty()) {
        const int detail = m_table->columnIndex(m_detailField);
        if (detail >= 0)
            m_row[detail] = m_master->value(m_masterField);
    }
    // m_original holds the previous row, not the new one; an insert's post does not compare
    // against it.
    m_original = previous; // restored by cancel
    m_lookupCache.clear();
    setState(State::Insert);
}

void RecordDataset::edit()
{
    requireBrowse("edit");
    if (!m_hasRow)
        throw rz::Error(QStringLiteral("There is no %1 record to edit.").arg(QLatin1String(m_table->name)));
    m_original = m_row;
    setState(State::Edit);
}

void RecordDataset::post()
{
    const QString table = QLatin1String(m_table->name);
    const QString keyCol = m_table->keyColumn ? QLatin1String(m_table->keyColumn) : QString();
    QVariant newKey;
    QList<CountChange> counted;
    // Only this post's notices remain afterwards.
    m_notices.clear();
    if (m_state == State::Insert) {
        QStringList cols;
        QVariantList values;
        // Only non-null values are listed, so the database fills in defaults and generated values
        // for the rest; with every value null it uses "default values". The returning clause gives
        // the new key.
        for (size_t i = 0; i < m_table->columns.size(); ++i)
            if (!m_row[static_cast<int>(i)].isNull()) {
                cols << QLatin1String(m_table->columns[i].name);
                values << m_row[static_cast<int>(i)];
            }
        db::Row returned;
        if (cols.isEmpty()) {
            m_session.execute(QStringLiteral("insert into %1 default values%2")
                                  .arg(table, keyCol.isEmpty() ? QString() : QStringLiteral(" returning ") + keyCol),
                              {}, &returned);
        } else {
            m_session.execute(QStringLiteral("insert into %1 (%2) values (%3)%4")
                                  .arg(table, cols.join(QStringLiteral(", ")),
                                       QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                                       keyCol.isEmpty() ? QString() : QStringLiteral(" returning ") + keyCol),
                              values, &returned);
        }
        if (!returned.isEmpty())
            newKey = returned[0];
    } else if (m_state == State::Edit) {
        counted = postEdit(keyCol);
        // The key is taken from m_row, so an edited key is the one read back.
        newKey = keyCol.isEmpty() ? QVariant() : m_row[m_table->columnIndex(keyCol)];
    } else {
        throw rz::Error(QStringLiteral("The %1 record is not being edited.").arg(table));
    }

    // Read the row back as stored: keys and defaults that the database filled in, values normalised.
    setState(State::Browse);
    if (!keyCol.isEmpty() && !newKey.isNull()) {
        const db::QueryResult r = m_session.query(
            QStringLiteral("select %1 from %2 where %3 = ?").arg(selectList(), table, keyCol), {newKey});
        // When the row cannot be read back (no key, a null key, or no row found), the values as
        // typed become current.
        if (!r.isEmpty()) {
            setCurrent(r.rows[0], true);
            // Notices come after setCurrent because noteMovedCount reads the stored result from
            // m_row.
            for (const CountChange& c : counted)
                noteMovedCount(c);
            return;
        }
    }
    setCurrent(m_row, true);
}

QList<RecordDataset::CountChange> RecordDataset::postEdit(const QString& keyCol)
{
    QStringList sets, conditions;
    QVariantList setValues, conditionValues;
    QList<CountChange> counted;
    QList<int> figures;
    // Only changed columns go into the update, each in the way its movedBy kind asks.
    for (size_t i = 0; i < m_table->columns.size(); ++i) {
        const int ix = static_cast<int>(i);
        const schema::Column& column = m_table->columns[i];
        const QString name = QLatin1String(column.name);
        const QVariant& now = m_row[ix];
        const QVariant& was = m_original[ix];
        if (sameValue(now, was))
            continue;
        switch (column.movedBy) {
        case schema::MovedBy::User:
            sets << QStringLiteral("%1 = ?").arg(name);
            setValues << now;
            break;
        case schema::MovedBy::Counts: {
            // The user counted from what the window showed; receipts and bookings since then stay counted.
            const QVariant difference = countDifference(column, now, was);
            // coalesce adds to an empty count as 0. Opened at 10 and typed 7 gives -3; if another
            // workstation moved it to 12 meanwhile, 9 is stored.
            sets << QStringLiteral("%1 = coalesce(%1, 0) + ?").arg(name);
            setValues << difference;
            counted.push_back({ix, was, now, difference});
            break;
        }
        case schema::MovedBy::Figure:
            // Claimed by the update itself: the figure the user replaced must still be the one stored. One that
            // another workstation set to what the user typed is no conflict.
            sets << QStringLiteral("%1 = ?").arg(name);
            setValues << now;
            // The stored figure must still be the one opened or already equal what was typed;
            // otherwise no row matches.
            conditions << QStringLiteral("(%1 is not distinct from ? or %1 is not distinct from ?)").arg(name);
            conditionValues << was << now;
            figures << ix;
            break;
        }
    }
    // With nothing changed, no statement runs and no notices follow.
    if (sets.isEmpty())
        return {};

    const QString table = QLatin1String(m_table->name);
    QVariantList keyValue;
    // The row is matched by its original key, so an edited key still finds it.
    if (!keyCol.isEmpty())
        keyValue << m_original[m_table->columnIndex(keyCol)];
    QStringList where;
    if (!keyCol.isEmpty())
        where << QStringLiteral("%1 = ?").arg(keyCol);
    where << conditions;
    QString sql = QStringLiteral("update %1 set %2").arg(table, sets.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    // Parameters follow the placeholders: set values, then key, then figure conditions. Without a
    // key and without figure conditions, an update that touched no row still counts as done.
    if (m_session.execute(sql, setValues + keyValue + conditionValues) > 0 || (keyCol.isEmpty() && figures.isEmpty()))
        return counted;

    // No row was updated, so either a figure moved or the row is gone. The figures are read again,
    // and one that matches neither the opened nor the typed value gives the conflict message.
    if (!figures.isEmpty()) {
        QStringList columns;
        for (int ix : figures)
            columns << QLatin1String(m_table->columns[static_cast<size_t>(ix)].name);
        const db::QueryResult stored =
            m_session.query(QStringLiteral("select %1 from %2%3")
                                .arg(columns.join(QStringLiteral(", ")), table,
                                     keyCol.isEmpty() ? QString() : QStringLiteral(" where %1 = ?").arg(keyCol)),
                            keyValue);
        if (!stored.isEmpty())
            for (int k = 0; k < figures.size(); ++k) {
                const int ix = figures[k];
                // The stored columns were selected in the order of figures, so k indexes both.
                const QVariant& now = stored.rows[0][k];
                if (!sameValue(now, m_original[ix]) && !sameValue(now, m_row[ix]))
                    throw rz::Error(
                        figureMovedMessage(m_table->columns[static_cast<size_t>(ix)], m_original[ix], now, m_row[ix]));
            }
    }
    // Reached when the row is missing or no figure conflict explains the failed update.
    throw rz::Error(QStringLiteral("This record no longer exists: it was deleted on another "
                                   "workstation. Your changes were not saved."));
}

void RecordDataset::noteMovedCount(const CountChange& change)
{
    const schema::Column& column = m_table->columns[static_cast<size_t>(change.index)];
    const QVariant result = m_row[change.index];
    // The stored result is the value before plus the difference. Opened at 10, typed 7 (-3) and
    // stored 9 gives 12 before, which is 2 away from 10, so a notice follows.
    const QVariant before = countDifference(column, result, change.difference);
    // Nothing moved meanwhile: what the user typed is what is stored, and there is nothing to tell.
    if (countDifference(column, before, change.opened).toDouble() == 0)
        return;
    m_notices << QStringLiteral("The %1 changed on another workstation while you edited it: %2 when you opened "
                                "it, %3 when you saved. Your change from %2 to %4 was made on the %3, so it is "
                                "now %5.")
                     .arg(QLatin1String(column.figure), figureText(column, change.opened), figureText(column, before),
                          figureText(column, change.typed), figureText(column, result));
}

void RecordDataset::cancel()
{
    // Cancelling an insert brings back the row shown before append and whether there was one;
    // cancelling an edit brings back the values from edit. In any other state nothing happens.
    if (m_state == State::Insert) {
        setState(State::Browse);
        setCurrent(m_original, m_hadRowBeforeInsert);
    } else if (m_state == State::Edit) {
        setState(State::Browse);
        setCurrent(m_original, true);
    }
}

void RecordDataset::remove()
{
    requireBrowse("delete");
    if (!m_hasRow)
        return;
    if (!m_table->keyColumn)
        throw rz::Error(
            QStringLiteral("Records of %1 cannot be deleted one by one.").arg(QLatin1String(m_table->name)));
    m_session.execute(QStringLiteral("delete from %1 where %2 = ?")
                          .arg(QLatin1String(m_table->name), QLatin1String(m_table->keyColumn)),
                      {key()});
    // m_row still holds the deleted row's key and order value, so next, or failing that prior,
    // lands on a neighbour; with neither, the dataset becomes empty.
    if (!next() && !prior())
        setCurrent({}, false);
}

} // namespace rz
