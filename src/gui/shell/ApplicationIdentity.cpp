#include "gui/shell/ApplicationIdentity.h"

#include "core/base/Catalogue.h"

#include <QGuiApplication>

namespace rz::gui {

void setApplicationIdentity()
{
    QGuiApplication::setApplicationName(catalogue::text(1));
    // Set, and empty: an unset display name falls back to the application name, which the title would get.
    QGuiApplication::setApplicationDisplayName(QString());
}

} // namespace rz::gui
