/*
 * Holds the process-wide handler queue and unscripted-dialog count behind execDialog, which takes
 * the oldest queued handler first, else rejects and counts when rejection is set, else runs the
 * dialog modally.
 */
#include "gui/shell/DialogRunner.h"

#include <QList>

namespace rz::gui {

namespace {
QList<DialogHandler>& queue()
{
    static QList<DialogHandler> q;
    return q;
}
bool g_rejectUnscripted = false;
int g_unscripted = 0;
} // namespace

int execDialog(QDialog& dialog)
{
    if (!queue().isEmpty()) {
        DialogHandler handler = queue().takeFirst();
        dialog.setModal(true);
        dialog.show();
        const int result = handler(dialog);
        dialog.hide();
        return result;
    }
    if (g_rejectUnscripted) {
        ++g_unscripted;
        return QDialog::Rejected;
    }
    return dialog.exec();
}

void pushDialogHandler(DialogHandler handler)
{
    queue().push_back(std::move(handler));
}

void clearDialogHandlers()
{
    queue().clear();
    // The reject flag is kept; only the queue and the count are reset.
    g_unscripted = 0;
}

int pendingDialogHandlers()
{
    return static_cast<int>(queue().size());
}

void setRejectUnscriptedDialogs(bool reject)
{
    g_rejectUnscripted = reject;
}

int unscriptedDialogs()
{
    return g_unscripted;
}

} // namespace rz::gui
