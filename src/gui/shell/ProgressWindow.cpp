/*
 * Shows a modeless box with a bar running from 0 to 100, which step advances by 5, so twenty steps
 * fill it.
 */
#include "gui/shell/ProgressWindow.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz::gui {

ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("progressWindowDialog"));
    setWindowTitle(QStringLiteral(" "));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    // The two buttons exist but the backup never offers them.
    for (const char* caption : {"&Cancel", "&Ok"}) {
        auto* b = new QPushButton(QLatin1String(caption));
        b->setVisible(false);
        layout->addWidget(b);
    }
    setFixedSize(360, 80);
}

void ProgressWindow::step()
{
    // The value stops at the maximum: from 98 a step gives 100, and any further steps leave it
    // there.
    m_bar->setValue(std::min(m_bar->maximum(), m_bar->value() + 5));
}

} // namespace rz::gui
