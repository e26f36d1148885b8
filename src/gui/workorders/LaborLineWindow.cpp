/*
 * Edits the current row of the shell's shared labor dataset. Only the memo goes through a
 * RecordBinder; the technician, description, hours, rate and total boxes are filled from the row
 * by hand. Typing hours or a rate writes the parsed value into the row at once and redraws the
 * other work boxes, leaving the box being typed in as it is. The picker buttons replace the
 * technician or the work type, and every user action runs through runStep with the shell's
 * messages. OK checks both typed numbers, writes the typed ones, asks laborLineRefusal, stores the
 * memo and settles the line with the chosen status.
 */
#include "gui/workorders/LaborLineWindow.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/Formats.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/base/NumberInput.h"
#include "core/data/RecordDataset.h"
#include "core/app/RecordCommand.h"
#include "core/app/RunStep.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "core/workorders/LaborLines.h"
#include "core/workorders/WorkOrderRecords.h"
#include "gui/dialogs/Pickers.h"
#include "gui/inventory/CatalogueLists.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/OkCancelButtons.h"
#include "gui/workorders/TimeEntryWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz::gui {

namespace {

const QString kHours = QStringLiteral("HOURS");
const QString kRate = QStringLiteral("RATE");

QLineEdit* shownBox(const char* objectName, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setReadOnly(true);
    return box;
}

QPushButton* button(const QString& caption, const char* objectName, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(objectName));
    // Auto-default is off so that Enter in the form reaches the dialog's default OK rather than
    // this button.
    b->setAutoDefault(false);
    return b;
}

// Hours as the labor lists show them: "####0.000".
QString hoursText(const QVariant& hours)
{
    // A stored 2.5 shows as "2.500", and a null value shows as an empty box.
    return hours.isNull() ? QString() : QString::number(hours.toDouble(), 'f', 3);
}

} // namespace

LaborLineWindow::LaborLineWindow(ShellState& shell, QWidget* parent)
    : QDialog(parent), m_shell(shell), m_line(*shell.data->laborLines), m_binder(m_line)
{
    setObjectName(QStringLiteral("laborLineDialog"));
    setWindowTitle(QStringLiteral("Labor Line"));

    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memoPlainTextEdit"));
    m_binder.bind(memo, "MEMO", FieldKind::Memo, QStringLiteral("Actual Work Done"));
    auto* memoGroup = new QGroupBox(QStringLiteral("Actual Work Done"), this);
    memoGroup->setObjectName(QStringLiteral("memoGroupBox"));
    auto* memoLayout = new QVBoxLayout(memoGroup);
    memoLayout->addWidget(memo);

    auto* groups = new QHBoxLayout;
    groups->addWidget(buildTechnicianGroup());
    groups->addWidget(buildWorkGroup());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(memoGroup, 1);
    layout->addLayout(okCancelButtons(this, [this] { runStep(*m_shell.messages, [this] { onOk(); }); }));
    resize(640, 420);

    // The status comes from openLaborLine before load(), because the status box is not bound; its
    // index is handed to settleLaborLine at OK.
    m_status->setCurrentIndex(workorders::openLaborLine(m_shell));
    m_binder.load();
    showTechnician();
    showWork();
    m_hours->setFocus();
}

QWidget* LaborLineWindow::buildTechnicianGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Technician"), this);
    group->setObjectName(QStringLiteral("technicianGroupBox"));
    m_techId = shownBox("techIdLineEdit", group);
    m_techName = shownBox("techNameLineEdit", group);
    m_techRole = shownBox("techRoleLineEdit", group);
    auto* pick = button(catalogue::text(Text::TechnicianButton), "technicianPushButton", group);
    connect(pick, &QPushButton::clicked, this, [this] { runStep(*m_shell.messages, [this] { chooseTechnician(); }); });
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("ID#"), m_techId);
    form->addRow(QStringLiteral("Name"), m_techName);
    form->addRow(QStringLiteral("Role"), m_techRole);
    form->addRow(QString(), pick);
    return group;
}

QWidget* LaborLineWindow::buildWorkGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Work "), this);
    group->setObjectName(QStringLiteral("workGroupBox"));
    m_description = shownBox("descriptionLineEdit", group);
    m_hours = new QLineEdit(group);
    m_hours->setObjectName(QStringLiteral("hoursLineEdit"));
    m_hours->setAlignment(Qt::AlignRight);
    connect(m_hours, &QLineEdit::textEdited, this, [this] { runStep(*m_shell.messages, [this] { hoursTyped(); }); });
    m_rate = new QLineEdit(group);
    m_rate->setObjectName(QStringLiteral("rateLineEdit"));
    m_rate->setAlignment(Qt::AlignRight);
    connect(m_rate, &QLineEdit::textEdited, this, [this] { runStep(*m_shell.messages, [this] { rateTyped(); }); });
    m_total = shownBox("totalCostLineEdit", group);
    m_total->setAlignment(Qt::AlignRight);
    m_status = new QComboBox(group);
    m_status->setObjectName(QStringLiteral("statusComboBox"));
    m_status->addItems(workorders::laborStatusList());

    auto* labor = button(catalogue::text(Text::LaborButton), "laborPushButton", group);
    connect(labor, &QPushButton::clicked, this, [this] { runStep(*m_shell.messages, [this] { chooseWorkType(); }); });
    auto* time = button(catalogue::text(Text::TimeCaption), "timePushButton", group);
    connect(time, &QPushButton::clicked, this, [this] { runStep(*m_shell.messages, [this] { enterTime(); }); });

    auto* form = new QFormLayout(group);
    auto* description = new QHBoxLayout;
    description->addWidget(m_description, 1);
    description->addWidget(labor);
    form->addRow(catalogue::text(Text::DescriptionCaption), description);
    auto* hours = new QHBoxLayout;
    hours->addWidget(m_hours, 1);
    hours->addWidget(time);
    form->addRow(catalogue::text(Text::HoursCaption), hours);
    form->addRow(catalogue::text(Text::RateCaption), m_rate);
    form->addRow(QStringLiteral("Total Cost"), m_total);
    form->addRow(QStringLiteral("Status"), m_status);
    return group;
}

void LaborLineWindow::showTechnician()
{
    m_techId->setText(m_line.value(QStringLiteral("thetechid")).toString());
    m_techName->setText(m_line.value(QStringLiteral("Techname")).toString());
    m_techRole->setText(m_line.value(QStringLiteral("techtitle")).toString());
}

void LaborLineWindow::showWork(const QLineEdit* typing)
{
    m_description->setText(m_line.value(QStringLiteral("DESCRIPTIONX")).toString());
    // The box being typed in is skipped so its text is not rewritten while the user types; typing
    // "1.5" would otherwise become "1.500" mid-edit.
    if (typing != m_hours)
        m_hours->setText(hoursText(m_line.value(kHours)));
    if (typing != m_rate) {
        const QVariant rate = m_line.value(kRate);
        // The rate box shows the plain amount that can be typed back, while the total uses the
        // full money display.
        m_rate->setText(rate.isNull() ? QString() : Money::fromStored(rate).toPlainString());
    }
    const QVariant total = m_line.value(QStringLiteral("TOTALCOST"));
    m_total->setText(total.isNull() ? QString() : Money::fromStored(total).toString());
}

void LaborLineWindow::chooseTechnician()
{
    // The key stays 0 when nothing is picked, and only a positive key is written to the row.
    int key = 0;
    pickTechnician(m_shell, this, key);
    if (key <= 0)
        return;
    m_line.setValue(QStringLiteral("TECHID"), key);
    showTechnician();
    m_techName->setFocus();
}

void LaborLineWindow::chooseWorkType()
{
    const int lid = pickWorkType(m_shell, this);
    // A work type sets the hours and the rate itself, so both typed flags are cleared and all the
    // work boxes are redrawn from the row.
    if (lid >= 1 && workorders::chooseWorkType(*m_shell.session, m_line, lid)) {
        m_hoursTyped = m_rateTyped = false;
        showWork();
    }
}

void LaborLineWindow::enterTime()
{
    const QVariant hours = m_line.value(kHours);
    // A null HOURS value opens the time entry at 0.
    TimeEntryWindow window(*m_shell.messages, hours.isNull() ? 0.0 : hours.toDouble(), this);
    if (execDialog(window) != QDialog::Accepted)
        return;
    workorders::setLaborHours(m_line, window.hours());
    // Only the hours flag is cleared; a rate typed earlier is still taken as typed at OK.
    m_hoursTyped = false;
    showWork();
}

void LaborLineWindow::hoursTyped()
{
    // The flag is set even when the text does not parse, so OK checks that text and refuses it.
    m_hoursTyped = true;
    // What is not a number yet (a sign, half a figure) waits for the next key, and OK refuses it; so does a
    // number of hours too large to work out a cost with.
    if (const std::optional<double> hours = workorders::amountFromText(m_hours->text())) {
        try {
            workorders::setLaborHours(m_line, *hours);
        } catch (const rz::Error&) {
            return;
        }
        // The hours box keeps its typed text while the rate and total boxes are redrawn from the
        // row.
        showWork(m_hours);
    }
}

void LaborLineWindow::rateTyped()
{
    // The flag is set before parsing, so OK sees and checks any rate text the user typed, even
    // text that does not parse yet.
    m_rateTyped = true;
    if (const std::optional<Money> rate = Money::fromText(m_rate->text())) {
        try {
            workorders::setLaborRate(m_line, *rate);
        } catch (const rz::Error&) {
            return;
        }
        showWork(m_rate);
    }
}

void LaborLineWindow::onOk()
{
    // The boxes the user typed in hold numbers, or OK is refused there; what they hold is the line's.
    const std::optional<double> hours = workorders::amountFromText(m_hours->text());
    if (!hours) {
        m_hours->setFocus();
        m_shell.messages->warn(numberRefusal(catalogue::text(Text::HoursCaption), m_hours->text(), false));
        return;
    }
    const std::optional<Money> rate = Money::fromText(m_rate->text());
    if (!rate) {
        m_rate->setFocus();
        m_shell.messages->warn(numberRefusal(catalogue::text(Text::RateCaption), m_rate->text(), false));
        return;
    }
    // Untyped boxes are not written back: a stored 2.5004 hours shows as "2.500", and writing that
    // text back would change the value.
    if (m_hoursTyped)
        m_line.setValue(kHours, *hours);
    if (m_rateTyped)
        m_line.setValue(kRate, rate->toVariant());
    // The row is checked only after the typed values are in it, and before the memo is written.
    const QString refusal = workorders::laborLineRefusal(m_line);
    if (!refusal.isEmpty()) {
        m_shell.messages->warn(refusal);
        return;
    }
    // store() throws rz::Error on a text with half a character, so the window then stays open and
    // accept() is not reached.
    m_binder.store();
    workorders::settleLaborLine(m_line, m_status->currentIndex());
    accept();
}

} // namespace rz::gui
