#pragma once

#include <QDialog>

class QLabel;

namespace rz::gui {

// A question with "&Yes" and "&No"; created once and reused. Closing the box counts as No.
class YesNoBox : public QDialog
{
    Q_OBJECT
public:
    explicit YesNoBox(QWidget* parent = nullptr);
    bool ask(const QString& text);
    QString message() const;

private:
    QLabel* m_text;
};

} // namespace rz::gui
