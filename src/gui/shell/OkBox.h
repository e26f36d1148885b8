#pragma once

#include <QDialog>

class QLabel;

namespace rz::gui {

// The small box that shows one fixed message with "&Ok"; created once and reused for every message.
class OkBox : public QDialog
{
    Q_OBJECT
public:
    explicit OkBox(QWidget* parent = nullptr);
    // Replaces the message and shows the box modally until "&Ok" or the close button.
    void showMessage(const QString& text);
    QString message() const;

private:
    QLabel* m_text;
};

} // namespace rz::gui
