#pragma once

#include <QString>

namespace rz::startup {

// How the program starts and ends on this computer: whether the database choice is asked at each start or the
// outlet's data opened at once, and whether the feedback window is shown when the program closes. They belong
// to the computer, not to the shop's data, so they live in the program's settings (group "Start"), never in the
// database. Out of the box the choice is asked and the feedback window shown.
struct StartSettings
{
    bool alwaysOpenData = false; // the outlet's data, without asking
    bool feedbackAtExit = true;

    // The settings of this computer (QSettings "Vozavorav"/"Rozizoda"), or of the INI file given.
    static StartSettings load(const QString& settingsFile = {});
    // Throws rz::Error when the settings cannot be written.
    void save(const QString& settingsFile = {}) const;
    bool operator==(const StartSettings&) const = default;
};

} // namespace rz::startup
