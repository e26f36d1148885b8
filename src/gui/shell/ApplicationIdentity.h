#pragma once

namespace rz::gui {

// Names the program: "Vozavorav Rozizoda" (the caption of the plain message, the name the desktop lists).
// The display name stays empty on purpose: desktops that add it to every window title (X11, Wayland) would
// otherwise show "Login — Vozavorav Rozizoda" where the window says "Login".
void setApplicationIdentity();

} // namespace rz::gui
