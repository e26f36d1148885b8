#pragma once

namespace rz::gui {

class MainWindow;

// The printed documents: "Print Work Order" of the Work Orders page and of the work order window prints the
// current work order as an invoice; the purchasing windows print a purchase order through the shell's hook.
void installReportCommands(MainWindow& window);

} // namespace rz::gui
