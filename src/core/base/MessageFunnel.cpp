/*
 * Routes messages to the installed funnel, or to a fallback that prints the text to stderr and
 * answers every question No.
 */
#include "core/base/MessageFunnel.h"

#include <cstdio>

namespace rz {

namespace {

class StderrFunnel : public MessageFunnel
{
public:
    int box(const QString& text, int) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        // 0 is never kYes, so ask() reads it as No.
        return 0;
    }
};

MessageFunnel* g_funnel = nullptr;

} // namespace

MessageFunnel& messages()
{
    static StderrFunnel fallback;
    return g_funnel ? *g_funnel : fallback;
}

void installMessageFunnel(MessageFunnel* funnel)
{
    // Only the pointer is kept, so the caller keeps the funnel alive; nullptr brings back the
    // fallback.
    g_funnel = funnel;
}

} // namespace rz
