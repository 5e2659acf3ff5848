#pragma once
// The text of reports, measured and drawn with the face it prints in (Pango on cairo), in
// pixels of 96 to the inch. Arial, Times New Roman and Courier New print as their
// metric-compatible free faces Liberation Sans, Serif and Mono, so a layout made for them
// keeps its widths; any other name goes to the system's font matching.
#include <cairo.h>

#include <string>
#include <vector>

#include "platform/ui/controls.h"

struct TQRPageItem;

// The face a report's font name prints in ("Liberation Sans" for "Arial").
std::string ReportFontFamily(const std::string& name);
// Text whose invalid UTF-8 sequences are replaced (U+FFFD): what measuring and drawing see.
std::string ReportValidText(const std::string& text);
// The width of one line of text in the font, in pixels (not rounded).
double ReportTextWidth(const std::string& text, const TFont& font);
// The height of one line of the font, in whole pixels.
int ReportLineHeight(const TFont& font);
// The lines of a text no wider than width: paragraphs at line feeds and, when wrap is on,
// broken between words (inside a word only when the word alone is wider).
std::vector<std::string> ReportWrapText(const std::string& text, int width, const TFont& font, bool wrap);
// The part of one line that fits in width: whole characters are let go at the end of a
// left-aligned line, at the start of a right-aligned one and at both ends of a centred one.
std::string ReportFitText(const std::string& line, int width, const TFont& font, TAlignment alignment);
// Draws a text item's lines into its box on a context in pixels, each line fitted and
// aligned inside the box and clipped to it.
void DrawReportText(cairo_t* cr, const TQRPageItem& item);
