#pragma once

class QDateEdit;

namespace rz::gui {

// Lets a date box take typing from the first click, as a text box does. A click selects the part of the date it
// landed on (day, month or year), so the digits typed next replace that part instead of being refused in the
// middle of it. In a box that shows no date the first digit starts from today's date with its first part
// selected; a click alone leaves the box empty.
void typeFromFirstClick(QDateEdit* box);

} // namespace rz::gui
