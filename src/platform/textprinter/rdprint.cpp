/*
 * Records a text report as pages of items placed by line and column, and logs the calls beside
 * them. Abrir empties both and starts page 1, Imp and ImpF place text on the last page, NovaPagina
 * adds a page, and Fechar ends printing but keeps pages and log readable. A refused call does not
 * throw: it is logged with its reason, reported through the event or the box hook, and told by its
 * return value. RenderGrid turns a page's items into rows of characters, from which PageText and
 * ReportText make plain text.
 */
#include "platform/textprinter/rdprint.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"

std::function<void(const std::string&)> TRDprint::ErrorBoxHook;

namespace {
const char* const kNotOpenImp = "Erro #06 - (IMP/IMPF) Relatório não foi aberto...";
const char* const kNotOpenPage = "Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...";

std::string InvalidPosition(int linha, int coluna) {
  return "Erro #09 - (POSIÇÃO INVÁLIDA) Linha " + std::to_string(linha) + ", Coluna " +
         std::to_string(coluna);
}

bool IsControl(char32_t c) {
  return c < 0x20 || c == 0x7f;
}

// Code points that are no characters (U+FDD0-U+FDEF, and the last two of every plane):
// no text holds them, and the PDF's drawing refuses them.
bool IsNonCharacter(char32_t c) {
  // The mask drops the plane's bits and the lowest bit: U+1FFFE and U+1FFFF both leave 0xFFFE.
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}
}  // namespace

TRDprintSetting& TRDprintSetting::operator=(int value) {
  // Stored before the owner is told, because SettingWritten reads the settings again to update the
  // open page.
  value_ = value;
  owner_->SettingWritten(*this);
  return *this;
}

std::string RDQuote(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned: in a signed char the bytes of a UTF-8 letter would be negative, fall below
  // 0x20 and be escaped.
  for (unsigned char c : text) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

TRDprint::TRDprint(TComponent* owner) : TComponent(owner) {}

TRDprint::~TRDprint() = default;

namespace {
// Shared by all printers of the process and not reset by Abrir, so Ordem puts the calls of several
// reports into one sequence.
std::atomic<uint64_t> ordem_das_chamadas{0};
}

// A print entry keeps its arguments, and its call is put together only when asked for; for other
// operations Texto already holds the call.
std::string TRDprintLogEntry::Chamada() const {
  if (Operacao == TRDOperation::ImpF)
    return "ImpF(" + std::to_string(Linha) + ", " + std::to_string(Coluna) + ", " + RDQuote(Texto) + ", " +
           std::to_string(Atributos) + ", " + std::to_string(Cor) + ")";
  if (Operacao == TRDOperation::Imp)
    return "Imp(" + std::to_string(Linha) + ", " + std::to_string(Coluna) + ", " + RDQuote(Texto) + ", " +
           std::to_string(Cor) + ")";
  return Texto;
}

void TRDprint::Append(TRDOperation op, std::string call, std::string refusal) {
  TRDprintLogEntry e;
  e.Pagina = PaginaAtual();
  e.Operacao = op;
  e.Recusa = std::move(refusal);
  e.Ordem = ++ordem_das_chamadas;
  e.Texto = std::move(call);
  log_.push_back(std::move(e));
}

inline void TRDprint::AppendPrint(TRDOperation op, int linha, int coluna, const std::string& texto, int atributos,
                           int cor) {
  const int pagina = PaginaAtual();
  TRDprintLogEntry& e = log_.emplace_back();  // made in place: every printed cell passes here
  e.Pagina = pagina;
  e.Operacao = op;
  e.Ordem = ++ordem_das_chamadas;
  e.Linha = linha;
  e.Coluna = coluna;
  e.Atributos = atributos;
  e.Cor = cor;
  e.Texto = texto;
}

void TRDprint::SettingWritten(const TRDprintSetting& setting) {
  Append(TRDOperation::Setting, std::string(setting.Name()) + " := " + std::to_string(setting.Value()));
  // The open page takes the new values while earlier pages keep theirs. Before Abrir the setting
  // is only logged, and StartPage picks it up later.
  if (open_ && !pages_.empty()) {
    TRDprintPage& page = pages_.back();
    page.Linhas = TamanhoQteLinhas;
    page.Colunas = TamanhoQteColunas;
    page.LPP = TamanhoQteLPP;
    page.Fonte = FonteTamanhoPadrao;
  }
}

void TRDprint::StartPage() {
  TRDprintPage page;
  page.Numero = static_cast<int>(pages_.size()) + 1;
  page.Linhas = TamanhoQteLinhas;
  page.Colunas = TamanhoQteColunas;
  page.LPP = TamanhoQteLPP;
  page.Fonte = FonteTamanhoPadrao;
  // A document's pages mostly hold about as many items as the one before.
  if (!pages_.empty()) page.Itens.reserve(pages_.back().Itens.size());
  pages_.push_back(std::move(page));
}

void TRDprint::Abrir() {
  pages_.clear();
  log_.clear();
  open_ = true;
  StartPage();
  Append(TRDOperation::Abrir, "Abrir()");
  // Comes last because the handler may print: Print needs open_ set and a page in pages_.
  if (OnNewPage) OnNewPage(this, 1);
}

void TRDprint::Fechar() {
  Append(TRDOperation::Fechar, "Fechar()");
  open_ = false;
}

void TRDprint::Refuse(const std::string& call, TRDOperation op, const std::string& text, bool box) {
  // Logged before it is reported, so the handler already finds the entry in the log.
  Append(op, call, text);
  Report(text, box);
}

void TRDprint::Report(const std::string& text, bool box) {
  // A handler replaces the box. With neither, the refusal shows only in the log and in the
  // caller's return value.
  if (OnErrorMessage) {
    OnErrorMessage(this, text);
  } else if (box && ErrorBoxHook) {
    ErrorBoxHook(text);
  }
}

bool TRDprint::Refused(int linha, int coluna, const std::string& texto, int atributos, int cor, TRDOperation op) {
  // The position is judged first: a bad position on a closed report is reported as a bad position.
  // Only the not-opened error asks for the box.
  const bool bad = !Placeable(linha, coluna);
  AppendPrint(op, linha, coluna, texto, atributos, cor);
  const std::string recusa = bad ? InvalidPosition(linha, coluna) : kNotOpenImp;
  log_.back().Recusa = recusa;  // a copy: the error event may print and grow the log
  Report(recusa, !bad);
  return false;
}

// Every printed cell passes here: the call logged and the item placed in one go, in line.
[[gnu::always_inline]] inline bool TRDprint::Print(TRDOperation op, int linha, int coluna, const std::string& texto,
                                                   int atributos, int cor) {
  if (!open_ || !Placeable(linha, coluna)) [[unlikely]]
    return Refused(linha, coluna, texto, atributos, cor, op);
  AppendPrint(op, linha, coluna, texto, atributos, cor);
  // An empty text is logged and counts as printed but leaves no item. pages_.back() is valid here
  // because open_ is set only in Abrir, which starts a page at once.
  if (!texto.empty()) {
    TRDprintItem& item = pages_.back().Itens.emplace_back();
    item.Linha = linha;
    item.Coluna = coluna;
    item.Texto = texto;
    item.Atributos = atributos;
    item.Cor = cor;
  }
  return true;
}

bool TRDprint::ImpF(int Linha, int Coluna, const std::string& Texto, int Atributos, int Cor) {
  return Print(TRDOperation::ImpF, Linha, Coluna, Texto, Atributos, Cor);
}

bool TRDprint::Imp(int Linha, int Coluna, const std::string& Texto, int Cor) {
  return Print(TRDOperation::Imp, Linha, Coluna, Texto, AtributosPadrao, Cor);
}

int TRDprint::NovaPagina() {
  if (!open_) {
    Refuse("NovaPagina()", TRDOperation::NovaPagina, kNotOpenPage, true);
    return -1;
  }
  int next = static_cast<int>(pages_.size()) + 1;
  Append(TRDOperation::NovaPagina, "NovaPagina() = " + std::to_string(next));
  // Runs while the old page is still the last one, so a footer printed by the handler lands there.
  // With two pages, next is 3 and the handler gets 2; OnNewPage then gets 3 once the new page
  // exists.
  if (OnBeforeNewPage) OnBeforeNewPage(this, next - 1);
  StartPage();
  if (OnNewPage) OnNewPage(this, next);
  return next;
}

std::string TRDprint::LogText() const {
  std::string out;
  for (const TRDprintLogEntry& e : log_) {
    // One line per call, such as [1] Imp(3, 5, "Total", 0), with " -> " and the reason added when
    // it was refused.
    out += '[';
    out += std::to_string(e.Pagina);
    out += "] ";
    out += e.Chamada();
    if (!e.Recusa.empty()) out += " -> " + e.Recusa;
    out += "\n";
  }
  return out;
}

std::vector<std::u32string> RenderGrid(const TRDprintPage& page) {
  int lines = std::max(page.Linhas, 0);
  for (const TRDprintItem& item : page.Itens) lines = std::max(lines, item.Linha);
  std::vector<std::u32string> grid(static_cast<size_t>(lines));
  for (const TRDprintItem& item : page.Itens) {
    // Linha and Coluna count from 1 and must not be less, since both are lowered by one to make an
    // index.
    std::u32string& row = grid[static_cast<size_t>(item.Linha - 1)];
    // Decoded so that a character takes one column whatever its bytes: "ção" is five bytes but
    // three columns.
    std::u32string text = utf8::Decode(item.Texto);
    size_t start = static_cast<size_t>(item.Coluna - 1);
    // Rows only grow: three characters at column 5 start at index 4 and need 7 cells. Where items
    // overlap, the later one wins, blanks included.
    if (row.size() < start + text.size()) row.resize(start + text.size(), U' ');
    // Controls and non-characters are replaced rather than dropped, so the text after them keeps
    // its column.
    for (size_t i = 0; i < text.size(); ++i)
      row[start + i] = IsControl(text[i]) ? U' ' : IsNonCharacter(text[i]) ? U'\uFFFD' : text[i];
  }
  return grid;
}

std::string TRDprint::PageText(int pagina) const {
  // A page number outside 1 to the page count gives an empty text, not an error.
  if (pagina < 1 || pagina > static_cast<int>(pages_.size())) return {};
  std::string out;
  for (std::u32string& row : RenderGrid(pages_[static_cast<size_t>(pagina - 1)])) {
    while (!row.empty() && row.back() == U' ') row.pop_back();
    // Trailing blanks are gone by now, but an empty row still writes its line break, so the lines
    // keep their numbers.
    out += utf8::Encode(row);
    out += "\n";
  }
  return out;
}

std::string TRDprint::ReportText() const {
  std::string out;
  for (size_t i = 0; i < pages_.size(); ++i) {
    // The form feed stands on a line of its own between pages, not after the last: three pages
    // have two.
    if (i > 0) out += "\f\n";
    out += PageText(static_cast<int>(i) + 1);
  }
  return out;
}
