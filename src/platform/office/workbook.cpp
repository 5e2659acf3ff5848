#include "platform/office/workbook.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"

namespace {

std::string NaoGrava(const std::string& path, const std::string& why) {
  return "Cannot write the workbook \"" + path + "\"" + (why.empty() ? "" : ": " + why);
}

// libxlsxwriter keeps its errors in return codes; a failed call stops the file.
void Verifica(lxw_error e, const std::string& path) {
  if (e != LXW_NO_ERROR) throw EInOutError(NaoGrava(path, lxw_strerror(e)));
}

// "A", "B", ... "Z", "AA": the column as the spreadsheet names it.
std::string NomeColuna(int col) {
  std::string s;
  for (int c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
  return s;
}

struct LiberaWorkbook {
  void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};

}  // namespace

std::string WorkbookText(std::string_view s) {
  static const std::string kTroca = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  out.reserve(s.size());
  // an invalid byte is a one-byte piece of its own, never part of a well-formed sequence
  for (const std::string& ch : utf8::Chars(s)) {
    const bool invalido = ch.size() == 1 && static_cast<unsigned char>(ch[0]) >= 0x80;
    const bool proibido = ch[0] == '\0' || ch == "\xEF\xBF\xBE" || ch == "\xEF\xBF\xBF";
    out += invalido || proibido ? kTroca : ch;
  }
  return out;
}

void WriteWorkbook(const std::string& path, const std::vector<TWorkbookSheet>& sheets) {
  if (sheets.empty()) throw EInOutError("A workbook needs one sheet at least");
  // Every text cleaned and measured before a byte is written: a refused cell leaves no file.
  std::vector<std::vector<std::string>> textos(sheets.size());
  for (size_t n = 0; n < sheets.size(); ++n) {
    const std::string folha = sheets[n].Name.empty() ? "Sheet" + std::to_string(n + 1) : sheets[n].Name;
    for (const auto& [pos, c] : sheets[n].Cells) {
      if (c.Kind != wcText) continue;
      textos[n].push_back(WorkbookText(c.Text));
      const size_t tamanho = utf8::Length(textos[n].back());
      if (tamanho > kMaxCellText)
        throw EInOutError(NaoGrava(path, "the text of cell " + NomeColuna(pos.second) +
                                             std::to_string(pos.first + 1) + " of sheet \"" +
                                             WorkbookText(folha) + "\" has " + std::to_string(tamanho) +
                                             " characters; a cell holds at most 32,767"));
    }
  }
  // Written beside the file and put in its place only once complete, so a failure never
  // leaves a partial workbook (nor spoils the one that was there).
  const std::string temp = path + ".partial-" + std::to_string(::getpid());
  lxw_workbook_options opcoes{};
  opcoes.constant_memory = LXW_FALSE;
  std::unique_ptr<lxw_workbook, LiberaWorkbook> wb(workbook_new_opt(temp.c_str(), &opcoes));
  if (wb == nullptr) throw EInOutError(NaoGrava(path, ""));
  lxw_format* data = workbook_add_format(wb.get());
  format_set_num_format(data, "dd/mm/yyyy hh:mm:ss");
  std::set<std::string> usados;
  for (size_t n = 0; n < sheets.size(); ++n) {
    const TWorkbookSheet& s = sheets[n];
    std::string nome = WorkbookText(s.Name);
    if (nome.empty() || usados.count(nome)) nome = "Sheet" + std::to_string(n + 1);
    usados.insert(nome);
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), nome.c_str());
    if (ws == nullptr) throw EInOutError("Invalid sheet name \"" + nome + "\"");
    for (const auto& [coluna, largura] : s.ColumnWidths)
      Verifica(worksheet_set_column(ws, static_cast<lxw_col_t>(coluna), static_cast<lxw_col_t>(coluna), largura,
                                    nullptr),
               path);
    size_t t = 0;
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
          Verifica(worksheet_write_string(ws, linha, col, textos[n][t++].c_str(), nullptr), path);
          break;
      }
    }
  }
  const lxw_error fim = workbook_close(wb.release());  // frees it, written or not
  std::error_code ec;
  if (fim != LXW_NO_ERROR) {
    std::filesystem::remove(temp, ec);
    throw EInOutError(NaoGrava(path, lxw_strerror(fim)));
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignora;
    std::filesystem::remove(temp, ignora);
    throw EInOutError(NaoGrava(path, ec.message()));
  }
}
