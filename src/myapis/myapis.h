#pragma once

// The companion library's four services. The program loads the library at run time and looks every entry
// point up by name, so these are plain C functions; an owner window is the QWidget* of the program's window.

#define MYAPIS_EXPORT extern "C" __attribute__((visibility("default")))

// Shows the message modally over the owner (null: over the modal window on top, or the active window) and returns the
// number of the button pressed, with the style and result numbers of the classic message box: 48 warning with OK, 64
// information with OK, 36 question with Yes and No; 1 is OK, 6 Yes, 7 No.
MYAPIS_EXPORT int xBox(void* ownerWindow, const char16_t* text, int style);

// The base text of the work order list (UTF-8, zero-terminated, valid for the life of the library): no
// condition and no ordering, so that callers append their own.
MYAPIS_EXPORT const char* GetQuery();

// Writes the documents folder, zero-terminated, into the caller's buffer (empty when it does not fit).
MYAPIS_EXPORT void DataPath(char16_t* buffer, int capacity, void* ownerWindow);

// Opens one of the maker's pages in the user's browser: 1 help contents, 2 home page, 4 forum.
MYAPIS_EXPORT void bsite(int page);
