#pragma once

#include <QDialog>

class QProgressBar;

namespace rz::gui {

// The progress of a long task (the backup), shown without blocking the window that runs it.
class ProgressWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    QProgressBar* bar() const { return m_bar; }
    // Advances the bar by its step (5).
    void step();

private:
    QProgressBar* m_bar;
};

} // namespace rz::gui
