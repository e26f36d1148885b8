#pragma once

// Internal to the database layer: the client library's entry objects and the one place where its
// exceptions become DbError. Nothing outside src/core/db includes this header.

#include <firebird/Interface.h>

#include <type_traits>

namespace rz::db {
class DbError;
}

namespace rz::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

[[noreturn]] void throwFrom(const Firebird::FbException& e);

// Runs f(status) with a fresh status wrapper; any engine failure leaves as DbError.
template <class F> auto guarded(F&& f)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Disposer
    {
        Firebird::ThrowStatusWrapper& s;
        ~Disposer() { s.dispose(); }
    } disposer{status};
    try {
        return f(status);
    } catch (const Firebird::FbException& e) {
        throwFrom(e);
    }
}

} // namespace rz::db::fb
