#include "gui/shell/ApplicationIdentity.h"

#include "core/base/Catalogue.h"

#include <QGuiApplication>

namespace rz::gui {

void setApplicationIdentity()
{
    QGuiApplication::setApplicationName(catalogue::text(Text::ProductName));
    // Empty, and set so: an earlier setting (a test, a plugin) would otherwise stay and reach every title.
    QGuiApplication::setApplicationDisplayName(QString());
}

} // namespace rz::gui
