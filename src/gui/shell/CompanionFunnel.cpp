#include "gui/shell/CompanionFunnel.h"

#include "gui/shell/CompanionLibrary.h"
#include "gui/shell/DialogRunner.h"

#include <QApplication>
#include <QMessageBox>

namespace rz::gui {

CompanionFunnel::CompanionFunnel(CompanionLibrary& library, QWidget* owner) : m_library(library), m_owner(owner) {}

QWidget* CompanionFunnel::ownerFor(QWidget* fallback)
{
    // The window that asked is the modal window on top (the worker window, the work order window...), or the
    // active window when none is modal; a box over it cannot open behind it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return fallback;
}

int CompanionFunnel::box(const QString& text, int style)
{
    QWidget* owner = ownerFor(m_owner);
    if (style != Plain)
        return m_library.xBox(owner, text, style);
    plainMessage(owner, text);
    return 1; // its only button
}

void CompanionFunnel::plainMessage(QWidget* owner, const QString& text)
{
    QMessageBox plain(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, ownerFor(owner));
    execDialog(plain);
}

} // namespace rz::gui
