#include "platform/office/workbook.h"

#include <xlsxwriter.h>

#include <cmath>
#include <set>

#include "platform/core/sysutils.h"

namespace {

// libxlsxwriter keeps its errors in return codes; a failed call stops the file.
void Verifica(lxw_error e, const std::string& path) {
  if (e != LXW_NO_ERROR) throw EInOutError("Cannot write the workbook \"" + path + "\": " + lxw_strerror(e));
}

}  // namespace

void WriteWorkbook(const std::string& path, const std::vector<TWorkbookSheet>& sheets) {
  if (sheets.empty()) throw EInOutError("A workbook needs one sheet at least");
  lxw_workbook_options opcoes{};
  opcoes.constant_memory = LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &opcoes);
  if (wb == nullptr) throw EInOutError("Cannot write the workbook \"" + path + "\"");
  lxw_format* data = workbook_add_format(wb);
  format_set_num_format(data, "dd/mm/yyyy hh:mm:ss");
  std::set<std::string> usados;
  int n = 0;
  try {
    for (const TWorkbookSheet& s : sheets) {
      ++n;
      std::string nome = s.Name;
      if (nome.empty() || usados.count(nome)) nome = "Sheet" + std::to_string(n);
      usados.insert(nome);
      lxw_worksheet* ws = workbook_add_worksheet(wb, nome.c_str());
      if (ws == nullptr) throw EInOutError("Invalid sheet name \"" + nome + "\"");
      for (const auto& [coluna, largura] : s.ColumnWidths)
        Verifica(worksheet_set_column(ws, static_cast<lxw_col_t>(coluna), static_cast<lxw_col_t>(coluna),
                                      largura, nullptr),
                 path);
      for (const auto& [pos, c] : s.Cells) {
        const auto linha = static_cast<lxw_row_t>(pos.first);
        const auto col = static_cast<lxw_col_t>(pos.second);
        switch (c.Kind) {
          case wcNumber:
          case wcInteger:
            Verifica(worksheet_write_number(ws, linha, col, c.Number, nullptr), path);
            break;
          case wcDateTime:
            Verifica(worksheet_write_number(ws, linha, col, c.Number, data), path);
            break;
          case wcText:
            Verifica(worksheet_write_string(ws, linha, col, c.Text.c_str(), nullptr), path);
            break;
        }
      }
    }
  } catch (...) {
    workbook_close(wb);
    throw;
  }
  Verifica(workbook_close(wb), path);
}
