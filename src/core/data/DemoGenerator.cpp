/*
 * Defines generateDemoData as a function that ignores its arguments and does nothing.
 */
#include "DemoGenerator.h"

namespace rz {

void generateDemoData(Session&, const DemoSize&, const std::function<void(qint64, qint64)>&) {}

} // namespace rz
