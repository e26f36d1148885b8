#pragma once

#include "report/ReportLayout.h"

#include <QString>

class QIODevice;

namespace rz::report {

// The same report as a document without pages: plain text (fixed columns, 80 characters to the line) and
// HTML (a table per band). Both are written row by row as the sources are read, whatever the length.
void writeText(Report& report, QIODevice& out);
void writeHtml(Report& report, QIODevice& out);
// An OpenDocument text through Qt's text document, for a report whose layout fits one (Layout::fitsTextDocument).
void writeOdt(Report& report, const QString& file);

// The file formats a report is saved in, by the file's suffix.
enum class FileKind { Pdf, Html, Text, Odt, Unknown };
FileKind fileKindOf(const QString& file);

// Writes the report into file in the format its suffix names (.pdf, .html/.htm, .txt, .odt). Throws rz::Error
// for another suffix or a file that cannot be written. Returns false when progress stopped a PDF.
bool writeReportFile(Report& report, const QString& file);

} // namespace rz::report
