#pragma once

#include "gui/shell/MessageDialog.h"

namespace rz::gui {

// The told message box under its former name, for the windows that still make one of their own.
using OkBox = MessageDialog;

} // namespace rz::gui
