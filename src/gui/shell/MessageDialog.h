#pragma once

#include <QDialog>

class QLabel;

namespace rz::gui {

// The shell's small box for one message under the program's name: either told, with "&Ok", or asked, with
// "&Yes" and "&No". Created once and reused for every message of its kind.
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Buttons { Ok, YesNo };

    explicit MessageDialog(QWidget* parent = nullptr, Buttons buttons = Buttons::Ok);

    // Replaces the message and shows the box modally until a button or the close button ends it.
    void showMessage(const QString& text);
    // The same, for a question: true for "&Yes"; closing the box counts as No.
    bool ask(const QString& text);
    QString message() const;

private:
    QLabel* m_text;
};

} // namespace rz::gui
