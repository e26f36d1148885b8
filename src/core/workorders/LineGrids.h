#pragma once

#include "core/data/GridColumn.h"

namespace rz::workorders {

// One of the work order window's line lists: its statement (one parameter, the WORKID), its columns, and the
// key column that names a line.
struct LineGrid
{
    GridQuery query;
    QString keyColumn;
};

// The parts used, with the line status in words.
LineGrid partsLinesGrid();
// The labor lines, with the technician's name and number.
LineGrid laborLinesGrid();
// The miscellaneous charges.
LineGrid chargesGrid();

} // namespace rz::workorders
