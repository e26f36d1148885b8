#pragma once

#include <QDialog>

namespace rz::gui {

class CompanionLibrary;

// "&About...": the product title, the maker's lines and a button to the maker's home page.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    AboutBox(CompanionLibrary& companion, QWidget* parent = nullptr);
};

} // namespace rz::gui
