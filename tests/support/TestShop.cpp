/*
 * Implements the shop's helpers as thin calls on the shop's one session. The constructor and
 * destructor bracket the shop's life by installing and removing the scripted messages as the
 * message funnel. count and column build a select from the table and condition they are given, and
 * openAsAdmin logs worker 1 in on the shared shell state.
 */
#include "TestShop.h"

#include "core/access/Login.h"

namespace rz::test {

TestShop::TestShop()
{
    installMessageFunnel(&messages);
}

TestShop::~TestShop()
{
    installMessageFunnel(nullptr);
}

void TestShop::run(const char* sql, const QVariantList& values)
{
    db.session().execute(QLatin1String(sql), values);
}

int TestShop::count(const QString& table, const QString& condition, const QVariantList& values)
{
    // The table and condition are spliced into the text as given, and only the condition's "?"
    // marks are bound. For example, count("CUSTOMERS", "ID = ?", {"A1"}) runs select count(*) from
    // CUSTOMERS where ID = ?.
    return session().scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, condition), values).toInt();
}

QVariant TestShop::column(const QString& table, const QString& column, const QString& condition,
                          const QVariantList& values)
{
    return session().scalar(QStringLiteral("select %1 from %2 where %3").arg(column, table, condition), values);
}

void TestShop::addCustomer(int cid, const QString& id, const QString& lastName)
{
    session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (?, ?, ?)"),
                      {cid, id, lastName});
}

void TestShop::openAsAdmin()
{
    login::enter(state, 1, QStringLiteral("Admin"));
}

} // namespace rz::test
