// Stand-ins for the companion library in the binding's tests. Built twice: "recordingcompanion" remembers the
// last box it was asked to show and fails on purpose in its other calls; "emptycompanion" has no entry point
// at all.
#include <stdexcept>
#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef COMPANION_STUB_ENTRY_POINTS

namespace {
void* g_owner = nullptr;
std::u16string g_text;
int g_style = -1;
} // namespace

STUB_EXPORT int xBox(void* ownerWindow, const char16_t* text, int style)
{
    if (std::u16string(text) == u"break")
        throw std::runtime_error("The box broke down.");
    g_owner = ownerWindow;
    g_text = text;
    g_style = style;
    return style == 36 ? 6 : 1;
}

STUB_EXPORT const char* GetQuery()
{
    throw std::runtime_error("The work order list is not available.");
}

STUB_EXPORT void DataPath(char16_t*, int, void*)
{
    throw 42; // not even an exception object
}

// bsite is missing on purpose.

STUB_EXPORT void* stubLastOwner()
{
    return g_owner;
}

STUB_EXPORT const char16_t* stubLastText()
{
    return g_text.c_str();
}

STUB_EXPORT int stubLastStyle()
{
    return g_style;
}

#else

STUB_EXPORT int stubNothingElse()
{
    return 0;
}

#endif
