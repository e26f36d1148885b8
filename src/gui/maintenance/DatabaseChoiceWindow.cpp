/*
 * Asks at start-up, before any database is open, whether to use the demonstration database or the
 * shop's own data, and whether to skip the question from now on. The two radio buttons are indexes
 * kDemo and kData of a ChoiceGroup. The check box is enabled only while kData is chosen, and
 * alwaysOpenData checks the choice again, so a tick never counts together with the demo. ask reads
 * the answer however the window was closed.
 */
#include "gui/maintenance/DatabaseChoiceWindow.h"

#include "gui/shell/DialogRunner.h"
#include "gui/widgets/ChoiceGroup.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rz::gui {

namespace {
// Indexes of the two buttons, in the order their labels are given to the ChoiceGroup; reordering
// the labels means changing these.
constexpr int kDemo = 0;
constexpr int kData = 1;
} // namespace

DatabaseChoiceWindow::DatabaseChoiceWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("databaseChoiceDialog"));
    setWindowTitle(QStringLiteral("Database"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("bandFrame"));
    band->setFixedHeight(48);
    band->setStyleSheet(QStringLiteral(
        "QFrame#bandFrame { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e8c, stop:1 white); }"));

    m_choice = new ChoiceGroup(
        QString(),
        {QStringLiteral("Use the demonstration database"), QStringLiteral("Use the database for the new software.")},
        this);
    m_choice->setObjectName(QStringLiteral("databaseChoiceGroup"));
    m_choice->setButtonNames({QStringLiteral("demoRadioButton"), QStringLiteral("dataRadioButton")});
    m_choice->setFlat(true);
    // Set before the toggled connection below is made, so the check box hears nothing yet; it is
    // enabled by default, which matches this choice.
    m_choice->setCurrentIndex(kData);

    m_always = new QCheckBox(QStringLiteral("Always open the outlet's data"), this);
    m_always->setObjectName(QStringLiteral("alwaysDataCheckBox"));
    m_always->setToolTip(QStringLiteral("Start on the outlet's data without this question. The question comes back "
                                        "when it is switched on again in the program options."));
    // Only the outlet's data can be opened without asking: the demonstration is chosen each time.
    connect(m_choice->button(kData), &QRadioButton::toggled, m_always, &QWidget::setEnabled);

    auto* proceed = new QPushButton(QStringLiteral("&Continue"), this);
    proceed->setObjectName(QStringLiteral("continuePushButton"));
    proceed->setDefault(true);
    connect(proceed, &QPushButton::clicked, this, &QDialog::accept);

    auto* choices = new QVBoxLayout;
    choices->setContentsMargins(24, 16, 24, 8);
    choices->addWidget(m_choice);
    choices->addWidget(m_always);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(proceed);
    buttons->setContentsMargins(24, 8, 24, 16);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool DatabaseChoiceWindow::demoChosen() const
{
    return m_choice->currentIndex() == kDemo;
}

bool DatabaseChoiceWindow::alwaysOpenData() const
{
    // A disabled box keeps its tick, so the choice is checked here as well.
    return !demoChosen() && m_always->isChecked();
}

DatabaseChoiceWindow::Choice DatabaseChoiceWindow::ask(QWidget* parent)
{
    DatabaseChoiceWindow window(parent);
    execDialog(window); // the result does not matter: closing the window also takes what is selected
    return {window.demoChosen(), window.alwaysOpenData()};
}

// The base class runs first so that the window is already shown when it is raised and activated.
void DatabaseChoiceWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first window of the start: the first key the user presses is for it, even when the main window
    // behind it was given the focus a moment later.
    raise();
    activateWindow();
}

} // namespace rz::gui
