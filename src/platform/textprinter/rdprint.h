#pragma once
// TRDprint: a line-and-column text printer. Items are placed on numbered pages by
// 1-based line and column; every call is logged; pages render as fixed-width text
// (one character a cell) and as a PDF.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/classes.h"

class TRDprint;

// Line spacing values (TamanhoQteLPP).
enum TRDTamanhoLPP : int { lpp6 = 0, lpp8 = 1 };
// Pitch values (FonteTamanhoPadrao), characters per inch.
enum TRDFonteTamanho : int { cpp10 = 0, cpp12 = 1, cpp15 = 2, cpp17 = 3, cpp20 = 4 };
// How accented letters reach the paper.
enum TRDAcentuacao : int { acTransliterate = 0, acSemAcento = 1 };

// A page setting: reads as an int; every write is logged on its printer.
class TRDprintSetting {
 public:
  TRDprintSetting(TRDprint* owner, const char* name, int value) : owner_(owner), name_(name), value_(value) {}
  TRDprintSetting(const TRDprintSetting&) = delete;
  TRDprintSetting& operator=(const TRDprintSetting& other) { return *this = other.value_; }
  TRDprintSetting& operator=(int value);
  operator int() const { return value_; }
  int Value() const { return value_; }
  const char* Name() const { return name_; }
  // Design-time assignment: no log entry.
  void Design(int value) { value_ = value; }

 private:
  TRDprint* owner_;
  const char* name_;
  int value_;
};

struct TRDprintItem {
  int Linha = 0;
  int Coluna = 0;
  std::string Texto;
  int Atributos = 0;
  int Cor = 0;
};

struct TRDprintPage {
  int Numero = 0;
  // Geometry as last set while this page was current.
  int Linhas = 0;
  int Colunas = 0;
  int LPP = lpp6;
  int Fonte = cpp17;
  std::vector<TRDprintItem> Itens;  // accepted items, in call order
};

enum class TRDOperation { Abrir, Fechar, ImpF, Imp, NovaPagina, Setting };

struct TRDprintLogEntry {
  int Pagina = 0;  // page current when the call was made (0 before the report opened)
  TRDOperation Operacao = TRDOperation::ImpF;
  std::string Recusa;  // refusal text, empty when the call was taken
  uint64_t Ordem = 0;  // process-wide call order, so that two printers' logs interleave
  // The call with its arguments, e.g. ImpF(3, 10, "ABC", 64, 536870911). Made when read:
  // an edition prints thousands of calls and the log is read only by whoever looks.
  std::string Chamada() const;

  // The call's arguments (Imp and ImpF), or its whole text for the other operations.
  int Linha = 0, Coluna = 0, Atributos = 0, Cor = 0;
  std::string Texto;
};

using TRDErrorEvent = std::function<void(TObject* Sender, const std::string& Mensagem)>;
using TRDPageEvent = std::function<void(TObject* Sender, int Pagina)>;

class TRDprint : public TComponent {
  KORVA_CLASS(TRDprint)
 public:
  static constexpr int DefaultColor = 0x1FFFFFFF;  // the default font colour
  static constexpr int MaxPosition = 999;

  explicit TRDprint(TComponent* owner);
  ~TRDprint() override;

  // Page settings.
  TRDprintSetting TamanhoQteLinhas{this, "TamanhoQteLinhas", 66};
  TRDprintSetting TamanhoQteColunas{this, "TamanhoQteColunas", 80};
  TRDprintSetting TamanhoQteLPP{this, "TamanhoQteLPP", lpp6};
  TRDprintSetting FonteTamanhoPadrao{this, "FonteTamanhoPadrao", cpp10};
  TRDAcentuacao Acentuacao = acTransliterate;
  int AtributosPadrao = 0;  // attributes of Imp

  // Events. OnNewPage runs for the first page at Abrir and after each NovaPagina;
  // OnBeforeNewPage runs before a page is closed by NovaPagina.
  TRDPageEvent OnBeforeNewPage;
  TRDPageEvent OnNewPage;
  TRDErrorEvent OnErrorMessage;
  // Shows an error message box; wired by the host to its user interface. Unset: the
  // message is only logged.
  static std::function<void(const std::string& Mensagem)> ErrorBoxHook;

  // Report lifecycle, driven by the host. Abrir starts a fresh report (pages and log).
  void Abrir();
  void Fechar();
  bool Aberto() const { return open_; }

  bool ImpF(int Linha, int Coluna, const std::string& Texto, int Atributos, int Cor = DefaultColor);
  bool Imp(int Linha, int Coluna, const std::string& Texto, int Cor = DefaultColor);
  int NovaPagina();  // the new page number, -1 when refused
  int PaginaAtual() const { return open_ || !pages_.empty() ? static_cast<int>(pages_.size()) : 0; }

  // Results.
  const std::vector<TRDprintPage>& Paginas() const { return pages_; }
  const std::vector<TRDprintLogEntry>& Log() const { return log_; }
  // One line per log entry: "[page] call" plus " -> refusal" for refused calls.
  std::string LogText() const;
  // A page as text: at least the page's lines, more when items lie beyond them;
  // trailing blanks of each line dropped; lines end with "\n".
  std::string PageText(int pagina) const;
  // Every page; pages separated by a form feed line.
  std::string ReportText() const;
  // Writes the report as a PDF, one PDF page per page; EInOutError on failure (a drawing
  // that failed among them), and then no file is left at path.
  void SaveToPdf(const std::string& path) const;

  // Used by TRDprintSetting.
  void SettingWritten(const TRDprintSetting& setting);

 private:
  bool Placeable(int linha, int coluna) const {
    return linha <= MaxPosition && coluna <= MaxPosition && linha > 0 && coluna > 0 &&
           coluna <= TamanhoQteColunas.Value();
  }
  bool Print(TRDOperation op, int linha, int coluna, const std::string& texto, int atributos, int cor);
  // A call refused (closed report, bad position): logged with the refusal, reported; false.
  bool Refused(int linha, int coluna, const std::string& texto, int atributos, int cor, TRDOperation op);
  void Refuse(const std::string& call, TRDOperation op, const std::string& text, bool box);
  void Report(const std::string& text, bool box);  // the refusal to the error event or box
  void StartPage();
  void Append(TRDOperation op, std::string call, std::string refusal = {});
  void AppendPrint(TRDOperation op, int linha, int coluna, const std::string& texto, int atributos, int cor);

  bool open_ = false;
  std::vector<TRDprintPage> pages_;
  std::vector<TRDprintLogEntry> log_;
};

// Renders items onto a grid of cells: later items overwrite earlier ones cell by cell.
// Bytes that are no UTF-8 read as Latin-1; control characters are blank cells, and code
// points that are no characters (U+FFFE...) show as U+FFFD.
std::vector<std::u32string> RenderGrid(const TRDprintPage& page);
// A text quoted for the log: control characters escaped.
std::string RDQuote(const std::string& text);
