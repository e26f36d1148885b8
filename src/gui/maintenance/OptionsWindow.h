#pragma once

#include "core/maintenance/BackupRotation.h"
#include "core/maintenance/StartSettings.h"
#include "gui/widgets/RecordBinder.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace rz {
struct ShellState;
}

namespace rz::gui {

// The options window: the outlet's name and address, the two taxes and the business type; the prefixes and
// widths of the display numbers; the labels of the vehicles' custom fields; the automatic backups of this
// computer and how the program starts and ends on it. Every box of the first three pages is bound to the one row of the
// shared options dataset, which the calling command has put into edit state; "&Ok" checks the numbers and hands the row
// back ready to post. The backup page shows this computer's settings; the command saves what it holds after the row is
// stored.
class OptionsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsWindow(ShellState& state, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    // The automatic backup settings as the page shows them.
    backup::RotationSettings backupSettings() const;
    // As they were stored when the window opened.
    const backup::RotationSettings& storedBackupSettings() const { return m_storedBackup; }
    // How this computer starts and ends the program, as the page shows it and as it was stored.
    startup::StartSettings startSettings() const;
    const startup::StartSettings& storedStartSettings() const { return m_storedStart; }

private:
    QWidget* buildOutletPage();
    QWidget* buildIdsPage();
    QWidget* buildOtherPage();
    QWidget* buildBackupPage();
    QWidget* buildStartPage();
    void browseBackupFolder();
    // Empty when the backup page holds settings that can work; otherwise what is wrong.
    QString backupRefusal() const;
    // A text box for a column of the options row, as long as the column allows; number columns take only
    // the characters of a number.
    QWidget* box(const char* column, const QString& caption, const char* objectName, QWidget* parent);
    void onOk();

    ShellState& m_state;
    RecordBinder m_binder;
    QTabWidget* m_pages = nullptr;
    backup::RotationSettings m_storedBackup;
    QWidget* m_backupPage = nullptr;
    QLineEdit* m_backupFolder = nullptr;
    QCheckBox* m_backupWhenClosing = nullptr;
    QCheckBox* m_backupAtFirstStart = nullptr;
    QSpinBox* m_backupKeep = nullptr;
    startup::StartSettings m_storedStart;
    QCheckBox* m_askDatabase = nullptr;
    QCheckBox* m_feedbackAtExit = nullptr;
};

// The options command, a record command over the one options row: OK posts and commits, then saves the backup
// and start settings of this computer; Cancel (or closing the window) rolls back and leaves the settings as they
// were. A failure is rolled back, the row read again as it is stored, and then shown. The caller reloads the
// option cache afterwards in every case.
void editOptions(ShellState& state, QWidget* parent);

} // namespace rz::gui
