/*
 * Wraps a shared library found beside the executable. load opens it, and each call resolves its
 * entry point by name and runs it inside guarded. A call does nothing and returns its fallback (0
 * or an empty string) when the library is not loaded or lacks the symbol. An exception from the
 * library becomes a plain message and the same fallback.
 */
#include "gui/shell/CompanionLibrary.h"

#include "core/base/MessageFunnel.h"

#include <QCoreApplication>
#include <QDir>
#include <exception>
#include <vector>

namespace rz::gui {

namespace {

using XBox = int(void*, const char16_t*, int);
using GetQuery = const char*();
using DataPath = void(char16_t*, int, void*);
using BSite = void(int);

// Runs one call into the library; whatever it throws is shown and the caller gets the fallback.
template <class Call, class Result> Result guarded(Call&& call, Result fallback)
{
    try {
        return call();
    } catch (const std::exception& e) {
        messages().plain(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        messages().plain(QStringLiteral("The companion library failed without saying why."));
    }
    return fallback;
}

} // namespace

CompanionLibrary::CompanionLibrary(const QString& name)
    : m_library(QDir(QCoreApplication::applicationDirPath()).filePath(name))
{
}

CompanionLibrary::~CompanionLibrary()
{
    // Unloads only what load actually loaded.
    if (m_library.isLoaded())
        m_library.unload();
}

bool CompanionLibrary::load()
{
    return m_library.load();
}

template <class Function> Function* CompanionLibrary::entryPoint(const char* name)
{
    // The symbol is cast to the signature named by Function, and nothing here checks that
    // signature against the library.
    return m_library.isLoaded() ? reinterpret_cast<Function*>(m_library.resolve(name)) : nullptr;
}

int CompanionLibrary::xBox(QWidget* owner, const QString& text, int style)
{
    XBox* call = entryPoint<XBox>("xBox");
    if (!call)
        return 0;
    return guarded([&] { return call(owner, reinterpret_cast<const char16_t*>(text.utf16()), style); }, 0);
}

QString CompanionLibrary::getQuery()
{
    GetQuery* call = entryPoint<GetQuery>("GetQuery");
    if (!call)
        return {};
    return guarded([&] { return QString::fromUtf8(call()); }, QString());
}

QString CompanionLibrary::dataPath()
{
    DataPath* call = entryPoint<DataPath>("DataPath");
    if (!call)
        return {};
    return guarded(
        [&] {
            // Room for the longest path the file system allows, and the closing zero.
            std::vector<char16_t> buffer(4097, u'\0');
            call(buffer.data(), static_cast<int>(buffer.size()), nullptr);
            // Forced to zero in case the library filled the whole buffer, so fromUtf16 always
            // finds an end.
            buffer.back() = u'\0';
            return QString::fromUtf16(buffer.data());
        },
        QString());
}

void CompanionLibrary::bsite(int page)
{
    BSite* call = entryPoint<BSite>("bsite");
    if (!call)
        return;
    guarded(
        [&] {
            call(page);
            // The true only gives guarded a result type, and the value is dropped.
            return true;
        },
        false);
}

} // namespace rz::gui
