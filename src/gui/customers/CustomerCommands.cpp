#include "CustomerCommands.h"

#include "shell/MainWindow.h"

namespace rz::gui {

void installCustomerCommands(MainWindow&) {}

} // namespace rz::gui
