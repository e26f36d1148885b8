#pragma once

namespace rz::gui {

// Names the program: "Vozavorav Rozizoda" (the caption of the plain message, the name the desktop lists).
// The display name stays empty on purpose: desktops (X11, Wayland) add a display name to every window title,
// and would show "Login — Vozavorav Rozizoda" where the window says "Login".
void setApplicationIdentity();

} // namespace rz::gui
