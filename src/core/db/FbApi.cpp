/*
 * Hands out the client library's master interface and dispatcher, each fetched once into a
 * function-local static, and turns every engine exception into DbError.
 */
#include "core/db/FbApi.h"

#include "core/db/DbError.h"

namespace rz::db::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

void throwFrom(const Firebird::FbException& e)
{
    throw DbError::fromStatus(e.getStatus());
}

} // namespace rz::db::fb
