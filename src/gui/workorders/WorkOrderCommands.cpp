#include "WorkOrderCommands.h"

#include "shell/MainWindow.h"

namespace rz::gui {

void installWorkOrderCommands(MainWindow&) {}

} // namespace rz::gui
