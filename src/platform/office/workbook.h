#pragma once
// The workbook files of the office stand-in: sheets of typed cells written as an .xlsx
// file through libxlsxwriter. Both faces (the workbook component XLS and the spreadsheet
// program's automation objects) keep their sheets in this form.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum TWorkbookCellKind { wcNumber, wcInteger, wcDateTime, wcText };

struct TWorkbookCell {
  TWorkbookCellKind Kind = wcText;
  double Number = 0;  // numbers, integers and date-times (days since 1899-12-30)
  std::string Text;
};

struct TWorkbookSheet {
  std::string Name;
  std::map<std::pair<int, int>, TWorkbookCell> Cells;  // (row, column), both from 0
  std::map<int, double> ColumnWidths;                  // in characters
};

// The most characters a text cell holds (the format's limit).
inline constexpr size_t kMaxCellText = 32767;

// A text as a cell can hold it: an invalid UTF-8 byte, a NUL and the two code points XML
// cannot carry (U+FFFE, U+FFFF) each become U+FFFD; everything else is kept.
std::string WorkbookText(std::string_view text);

// Writes the sheets as an .xlsx file, replacing one that exists (EInOutError when it cannot
// be written). A workbook needs one sheet at least; sheets without a name, or whose name is
// taken, get "Sheet" and their number. Texts (and sheet names) are cleaned as WorkbookText
// says; a text longer than kMaxCellText characters is refused, naming its cell. The file is
// written under a name of its own beside path and moved into place once complete: a
// workbook that fails leaves nothing behind, and the file that was there as it was.
void WriteWorkbook(const std::string& path, const std::vector<TWorkbookSheet>& sheets);
