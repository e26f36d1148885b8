#pragma once

class QComboBox;
class QLineEdit;

namespace rz::gui {

// Holds a text box to a number of characters as the database counts them, whole characters only: a column of
// 30 characters takes 30 emoji, and typing or pasting past the limit never leaves half of one behind.
void limitCharacters(QLineEdit* box, int characters);
void limitCharacters(QComboBox* list, int characters);

} // namespace rz::gui
