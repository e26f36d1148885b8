/*
 * Keeps the labor lines of a work order on the shared labor dataset, each holding HOURS, RATE and
 * a TOTALCOST derived from them. Every setter that changes hours or rate rewrites TOTALCOST
 * through laborCost, so the stored total follows the figures shown. splitHours and hoursFromTime
 * convert between decimal hours and the time window's hours and minutes. The add, edit and delete
 * commands run through RecordCommand, whose beforePost hooks refuse negative hours before anything
 * is saved, and the add hook draws a ULID only for a line that has none.
 */
#include "core/workorders/LaborLines.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/NumberInput.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"

#include <cmath>

namespace rz::workorders {

namespace {

const QString kTable = QStringLiteral("USEDLABOR");
const QString kKey = QStringLiteral("ULID");
const QString kHours = QStringLiteral("HOURS");
const QString kRate = QStringLiteral("RATE");
const QString kTotal = QStringLiteral("TOTALCOST");
constexpr int kMinutesPerHour = 60;
// A minute's fraction below this is the noise of a double, not time: 1 h 9 is 1.15, which is a hair below.
constexpr double kMinuteNoise = 1e-6;

// Every change to hours or rate ends here, so TOTALCOST is never left at an older rate or older
// hours.
void writeCost(RecordDataset& line)
{
    line.setValue(kTotal, laborCost(line).toVariant());
}

const QString kHoursBelowZero = QStringLiteral("The hours worked cannot be below 0.");

// Null hours are not negative; laborCost counts them as 0.
bool hoursBelowZero(const RecordDataset& line)
{
    const QVariant hours = line.value(kHours);
    return !hours.isNull() && hours.toDouble() < 0;
}

// Time worked is never below nothing: a line of negative hours would take money off the work order as labor.
void refuseNegativeHours(RecordDataset& line)
{
    if (hoursBelowZero(line))
        throw rz::Error(kHoursBelowZero);
}

} // namespace

QStringList laborStatusList()
{
    // A line's status code minus 1 is its index in this list, so the text must stay in code order.
    return {QStringLiteral("Labor Ok "), QStringLiteral("Labor Waiting")};
}

HoursAndMinutes splitHours(double hours)
{
    // An infinite or NaN value shows as 0 h 0.
    if (!std::isfinite(hours))
        return {};
    const double whole = std::floor(hours);
    // Worked example: 1.15 gives whole 1; 0.15 × 60 is 8.9999…, plus the allowance it floors to 9,
    // so 1 h 9.
    const double minutes = std::floor((hours - whole) * kMinutesPerHour + kMinuteNoise);
    // The noise allowance can carry 59.9999999 minutes into a whole hour.
    if (minutes >= kMinutesPerHour)
        return {static_cast<int>(whole) + 1, 0};
    return {static_cast<int>(whole), static_cast<int>(minutes)};
}

std::optional<double> hoursFromTime(const QString& hours, const QString& minutes, MessageFunnel& messages)
{
    // A blank box is no whole number: the window fills both boxes, so a blank one was emptied on purpose.
    const std::optional<QVariant> m = numberFromText(minutes, true);
    // Minutes are checked before hours, so when both boxes are wrong, only the minutes message is
    // shown.
    if (!m || m->isNull()) {
        messages.plain(QStringLiteral("Enter only whole numbers in the minutes field!"));
        return std::nullopt;
    }
    if (m->toInt() >= kMinutesPerHour) {
        messages.inform(catalogue::text(Text::MinutesTooMany));
        return std::nullopt;
    }
    if (m->toInt() < 0) {
        messages.inform(QStringLiteral("The minutes entered cannot be below 0"));
        return std::nullopt;
    }
    const std::optional<QVariant> h = numberFromText(hours, true);
    if (!h || h->isNull()) {
        messages.plain(QStringLiteral("Enter only whole numbers"));
        return std::nullopt;
    }
    if (h->toInt() < 0) {
        messages.inform(QStringLiteral("The hours entered cannot be below 0"));
        return std::nullopt;
    }
    // Example: "2" and "30" give 2 + 30 / 60 = 2.5 hours.
    return h->toInt() + m->toInt() / double(kMinutesPerHour);
}

Money laborCost(const RecordDataset& line)
{
    const QVariant hours = line.value(kHours);
    // The rate is read from its stored form and multiplied by the hours, with null hours counting
    // as 0.
    return Money::fromStored(line.value(kRate)).times(hours.isNull() ? 0.0 : hours.toDouble());
}

int openLaborLine(ShellState& state)
{
    RecordDataset& line = *state.data->laborLines;
    // A description marks an existing line, whose stored STATUS code minus 1 is the list index.
    if (!line.value(QStringLiteral("DESCRIPTIONX")).toString().isEmpty())
        return line.value(QStringLiteral("STATUS")).toInt() - 1;
    line.setValue(QStringLiteral("STARTDATE"), clock::today());
    line.setValue(QStringLiteral("STARTTIME"), clock::now());
    // A new line shows index 0, the list's "Labor Ok ".
    return kLaborOk - 1;
}

void setLaborHours(RecordDataset& line, double hours)
{
    line.setValue(kHours, hours);
    writeCost(line);
}

void setLaborRate(RecordDataset& line, Money rate)
{
    line.setValue(kRate, rate.toVariant());
    writeCost(line);
}

bool chooseWorkType(Session& session, RecordDataset& line, int lid)
{
    const db::QueryResult workType =
        session.query(QStringLiteral("select NAME, RATE, HOURS from LABORCATS where LID = ?"), {lid});
    if (workType.isEmpty())
        return false;
    const db::Row& w = workType.rows[0];
    // The rate before the hours: the cost follows the new hours at the new rate.
    line.setValue(QStringLiteral("WORKTYPE"), lid);
    line.setValue(QStringLiteral("DESCRIPTIONX"), w[0]);
    line.setValue(kRate, Money::fromStored(w[1]).toVariant());
    setLaborHours(line, w[2].isNull() ? 0.0 : w[2].toDouble());
    return true;
}

QString laborLineRefusal(const RecordDataset& line)
{
    QString description = line.value(QStringLiteral("DESCRIPTIONX")).toString();
    // Spaces are stripped first, so a description made only of spaces counts as missing.
    description.remove(QLatin1Char(' '));
    // An empty technician or work type counts as 0.
    if (description.isEmpty() || line.value(QStringLiteral("TECHID")).toInt() < 0 ||
        line.value(QStringLiteral("WORKTYPE")).toInt() < 0)
        return catalogue::text(Text::FieldsNotFilled);
    if (hoursBelowZero(line))
        return kHoursBelowZero;
    return {};
}

void settleLaborLine(RecordDataset& line, int statusIndex)
{
    writeCost(line);
    // The reverse of openLaborLine: the list index plus 1 is the stored status code.
    line.setValue(QStringLiteral("STATUS"), statusIndex + 1);
}

void addLaborLines(ShellState& state, int workid, const std::function<bool()>& showWindow)
{
    Session& session = *state.session;
    // Each new line belongs to this work order, and the ulid numbering is synchronized with
    // USEDLABOR before a key is drawn.
    const auto onWorkOrder = [&session, workid](RecordDataset& line) {
        line.setValue(QStringLiteral("WORKID"), workid);
        numbering::synchronizeKey(session, QStringLiteral("ulid"), kTable);
    };
    const auto drawKey = [&session](RecordDataset& line) {
        // Negative hours are refused before a key is drawn, so a refused line consumes no number.
        refuseNegativeHours(line);
        // A ULID of 0 means the line has no key yet; a line that already has one keeps it.
        if (line.value(kKey).toInt() == 0)
            line.setValue(kKey, numbering::nextKey(session, schema::generatorBaseFor(kTable)));
    };
    RecordCommand{.session = *state.session,
                  .messages = *state.messages,
                  .dataset = *state.data->laborLines,
                  .window = showWindow,
                  .prepare = onWorkOrder,
                  .beforePost = drawKey}
        .add(RecordCommand::Repeat::AskForAnother);
}

void editLaborLine(ShellState& state, int workid, int ulid, const std::function<bool()>& showWindow)
{
    // An edited line keeps its ULID, so no numbering is touched here, unlike when adding.
    const auto onWorkOrder = [workid](RecordDataset& line) { line.setValue(QStringLiteral("WORKID"), workid); };
    RecordCommand{.session = *state.session,
                  .messages = *state.messages,
                  .dataset = *state.data->laborLines,
                  .window = showWindow,
                  .prepare = onWorkOrder,
                  .beforePost = refuseNegativeHours}
        .edit(ulid);
}

bool deleteLaborLine(ShellState& state, int ulid)
{
    return RecordCommand{.session = *state.session, .messages = *state.messages, .dataset = *state.data->laborLines}
        .remove(ulid, Text::ConfirmDeleteSelected);
}

} // namespace rz::workorders
