/*
 * Reads and writes the two start settings under the group "Start", either in the per-user store Qt
 * keeps for the organization and application names given or in an INI file when a path is passed.
 * Each of load and save opens its own QSettings through openSettings, so no state is shared
 * between calls.
 */
#include "core/maintenance/StartSettings.h"

#include "core/base/Error.h"

#include <QDir>
#include <QSettings>
#include <memory>

namespace rz::startup {

namespace {

const QString kGroup = QStringLiteral("Start");
const QString kAlwaysOpenData = QStringLiteral("AlwaysOpenData");
const QString kFeedbackAtExit = QStringLiteral("FeedbackAtExit");

// An empty path selects the native per-user store; any other path is opened as an INI file, even
// one that does not exist yet.
std::unique_ptr<QSettings> openSettings(const QString& settingsFile)
{
    if (settingsFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda"));
    return std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
}

} // namespace

StartSettings StartSettings::load(const QString& settingsFile)
{
    const auto s = openSettings(settingsFile);
    s->beginGroup(kGroup);
    StartSettings r;
    // A key that is missing falls back to the member's default, so a computer with no saved
    // settings loads as alwaysOpenData false and feedbackAtExit true.
    r.alwaysOpenData = s->value(kAlwaysOpenData, r.alwaysOpenData).toBool();
    r.feedbackAtExit = s->value(kFeedbackAtExit, r.feedbackAtExit).toBool();
    return r;
}

void StartSettings::save(const QString& settingsFile) const
{
    const auto s = openSettings(settingsFile);
    s->beginGroup(kGroup);
    s->setValue(kAlwaysOpenData, alwaysOpenData);
    s->setValue(kFeedbackAtExit, feedbackAtExit);
    s->endGroup();
    // Flushing here lets status() report a failed write now, while the file's name is still at
    // hand for the message.
    s->sync();
    if (s->status() != QSettings::NoError)
        throw rz::Error(QStringLiteral("The start and exit settings could not be saved (%1).")
                            .arg(QDir::toNativeSeparators(s->fileName())));
}

} // namespace rz::startup
