#pragma once

class QFileDialog;

namespace rz::gui {

class MainWindow;

// The maintenance commands of the File menu; the main window checks the rights before any of them runs.
//
// "&Backup...": asks for the archive's name in a save dialog (the same dialog every time, so it offers the
// previous name again), then writes and checks the archive off the interface thread while the progress window
// follows it; "Backup successful" or what failed.
// "Restore...": asks for an archive, checks it and its databases off the interface thread, asks before
// replacing the data with the archive's (naming the day it was taken), disconnects, restores, reconnects:
// "Data Restore Successful" or what failed, with the data as it was.
// "&Options...": the options window over the one options row; the option cache is read again afterwards, also
// after Cancel or a failure.
void installMaintenanceCommands(MainWindow& window);

// The dialogs the commands keep between their runs (created at the first run).
QFileDialog& backupFileDialog(MainWindow& window);
QFileDialog& restoreFileDialog(MainWindow& window);
// True while a backup or the check of an archive runs.
bool maintenanceRunning(const MainWindow& window);

// The automatic backups of this computer (the options window's "Backups" page), for a database in a data
// folder on this computer (a server's databases are backed up on the server).
//
// At the first start of the day, after the login, when it is due: written and checked off the interface thread
// while the progress window follows it, as "&Backup..." does. A good one says nothing (the Main tab shows it);
// a failure is shown at once and stays on the Main tab until an automatic backup passes again.
void runDailyBackupIfDue(MainWindow& window);
// When the program closes, while the database is still attached: waits for a backup still running, then
// writes the closing backup the same way and waits for it. A failure is shown and the close goes on.
void runClosingBackup(MainWindow& window);
// True while the closing backup runs (a second close waits for it).
bool closingBackupRunning(const MainWindow& window);

} // namespace rz::gui
