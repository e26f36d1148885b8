#pragma once

#include <QDialog>

class QLineEdit;

namespace rz {
class MessageFunnel;
}

namespace rz::gui {

// The time window of a labor line: the hours worked typed as whole hours and minutes. It opens on the line's
// hours and, on OK, gives back the hours typed.
class TimeEntryWindow : public QDialog
{
    Q_OBJECT
public:
    TimeEntryWindow(MessageFunnel& messages, double hours, QWidget* parent = nullptr);

    // The hours typed, valid after OK.
    double hours() const { return m_hours; }

private:
    void onOk();

    MessageFunnel& m_messages;
    QLineEdit* m_hoursBox;
    QLineEdit* m_minutesBox;
    double m_hours;
};

} // namespace rz::gui
