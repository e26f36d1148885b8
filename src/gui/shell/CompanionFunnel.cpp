#include "gui/shell/CompanionFunnel.h"

#include "gui/shell/CompanionLibrary.h"
#include "gui/shell/DialogRunner.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace rz::gui {

CompanionFunnel::CompanionFunnel(CompanionLibrary& library, QWidget* owner) : m_library(library), m_owner(owner) {}

int CompanionFunnel::box(const QString& text, int style)
{
    if (style != Plain)
        return m_library.xBox(m_owner, text, style);
    plainMessage(m_owner, text);
    return 1; // its only button
}

void CompanionFunnel::plainMessage(QWidget* owner, const QString& text)
{
    QMessageBox plain(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, owner);
    execDialog(plain);
}

} // namespace rz::gui
