#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace rz::schema {

enum class ColumnType { Integer, Double, Varchar, Memo, Date, Time };

// Whether the program itself moves a column's value, besides a user typing it into a record window. A record
// window's value of such a column is as old as the window, so it is never written back as it stands.
enum class MovedBy {
    User,   // only typing changes it: what the user typed is stored
    Counts, // receipts, bookings and orders add and take amounts (the stock): what the user typed is a change by
            // the difference to the value the window opened with, made on the value stored at the save
    Figure, // the program sets it whole (the cost a receipt brings, the balance a completion leaves): what the
            // user typed is stored only while the stored value is still the one the window opened with
};

struct Column
{
    const char* name;
    ColumnType type;
    int length = 0; // characters, for Varchar
    bool notNull = false;
    const char* defaultSql = nullptr; // default value as SQL, or null
    MovedBy movedBy = MovedBy::User;
    const char* figure = nullptr; // what the shop calls a column the program moves ("stock of this part")

    QString sqlType() const;
};

struct Table
{
    const char* name;
    const char* keyColumn;     // null for the one-row tables without a key
    const char* generatorBase; // generator GEN_<base>_ID; null when the table has none
    bool keyFromDatabase;      // a trigger fills the key when a row arrives without one
    std::span<const Column> columns;

    QString generatorName() const;                   // "GEN_" + base + "_ID" in capitals; empty when none
    const Column* column(const QString& name) const; // by name, ignoring case
    int columnIndex(const QString& name) const;
    bool hasKey() const { return keyColumn != nullptr; }
};

struct Index
{
    const char* name;
    const char* table;
    const char* columns;
    bool descending = false;
};

// Every table of the database, in creation order.
std::span<const Table> tables();
// The secondary indexes: every reference column and every column the program looks rows up by.
std::span<const Index> indexes();
// The statement that creates one of them.
QString indexStatement(const Index& index);
// A table by name, ignoring case; null when there is none.
const Table* table(const QString& name);

// The statements that create the whole schema on an empty database: tables with primary keys, generators,
// key triggers and indexes.
QStringList creationStatements();

// The generator base the record numbering uses for a table: its name, except VEHICLES ("vehicle") and the
// miscellaneous charges table VOZAVORAV ("usedmisc").
QString generatorBaseFor(const QString& tableName);

} // namespace rz::schema
