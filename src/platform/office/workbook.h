#pragma once
// The workbook files of the office stand-in: sheets of typed cells written as an .xlsx
// file through libxlsxwriter. Both faces (the workbook component XLS and the spreadsheet
// program's automation objects) keep their sheets in this form.
#include <map>
#include <string>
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

// Writes the sheets as an .xlsx file, replacing one that exists (EInOutError when it cannot
// be written). A workbook needs one sheet at least; sheets without a name, or whose name is
// taken, get "Sheet" and their number.
void WriteWorkbook(const std::string& path, const std::vector<TWorkbookSheet>& sheets);
