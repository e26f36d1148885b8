#pragma once

#include <QDialog>
#include <functional>

namespace rz::gui {

// Every modal window of the program runs through execDialog. A test queues handlers that stand in for the
// user: each execDialog takes the next handler, which receives the dialog already shown, fills it in or
// clicks its buttons, and returns the dialog's result (usually dialog.result() after clicking OK or Cancel).
// With no handler queued the dialog runs modally as usual.
using DialogHandler = std::function<int(QDialog& dialog)>;

int execDialog(QDialog& dialog);

void pushDialogHandler(DialogHandler handler);
void clearDialogHandlers();
int pendingDialogHandlers();
// When set, a dialog that finds no queued handler is rejected at once and counted instead of waiting for a
// user who is not there (tests set this so that a missing script fails instead of hanging).
void setRejectUnscriptedDialogs(bool reject);
int unscriptedDialogs();

} // namespace rz::gui
