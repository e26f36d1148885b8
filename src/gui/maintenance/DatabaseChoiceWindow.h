#pragma once

#include <QDialog>

class QRadioButton;

namespace rz::gui {

// TDemoForm: asked at every start, before any database is opened - the demonstration database or the shop's
// own data.
class DatabaseChoiceWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DatabaseChoiceWindow(QWidget* parent = nullptr);

    bool demoChosen() const;

    // Shows the window modally; true when the demonstration database is selected when it closes, whether by
    // "&Continue", Enter or the close button.
    static bool askForDemo(QWidget* parent);

private:
    QRadioButton* m_demo = nullptr;
    QRadioButton* m_data = nullptr;
};

} // namespace rz::gui
