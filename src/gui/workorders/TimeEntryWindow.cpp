/*
 * A dialog for the hours of a labor line, split into a whole-hours box and a minutes box. The
 * constructor fills both boxes from splitHours of the hours given. onOk passes both texts and the
 * message funnel to hoursFromTime, and only a value it returns is stored and closes the dialog;
 * otherwise hours() keeps the opening value.
 */
#include "gui/workorders/TimeEntryWindow.h"

#include "core/base/Catalogue.h"
#include "core/workorders/LaborLines.h"
#include "gui/widgets/OkCancelButtons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace rz::gui {

TimeEntryWindow::TimeEntryWindow(MessageFunnel& messages, double hours, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_hoursBox(new QLineEdit(this)), m_minutesBox(new QLineEdit(this)),
      m_hours(hours)
{
    setObjectName(QStringLiteral("timeDialog"));
    setWindowTitle(catalogue::text(Text::TimeCaption));

    const workorders::HoursAndMinutes shown = workorders::splitHours(hours);
    m_hoursBox->setObjectName(QStringLiteral("hoursLineEdit"));
    m_hoursBox->setAlignment(Qt::AlignRight);
    m_hoursBox->setText(QString::number(shown.hours));
    m_minutesBox->setObjectName(QStringLiteral("minutesLineEdit"));
    m_minutesBox->setAlignment(Qt::AlignRight);
    m_minutesBox->setText(QString::number(shown.minutes));

    auto* form = new QFormLayout;
    form->addRow(catalogue::text(Text::HoursCaption), m_hoursBox);
    form->addRow(QStringLiteral("Minutes"), m_minutesBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelButtons(this, [this] { onOk(); }));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus and selection start on the hours box, so typing replaces the shown hours at once.
    m_hoursBox->setFocus();
    m_hoursBox->selectAll();
}

void TimeEntryWindow::onOk()
{
    const std::optional<double> typed = workorders::hoursFromTime(m_hoursBox->text(), m_minutesBox->text(), m_messages);
    // No value: the dialog stays open on what was typed, and m_hours is left unchanged.
    if (!typed)
        return;
    m_hours = *typed;
    accept();
}

} // namespace rz::gui
