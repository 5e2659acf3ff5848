/*
 * Carries out the print commands of a script: it plays the suite's host, which owns a certificate
 * window, fills it, opens its queries and printers, and calls a print entry point of the library
 * on it. Command dispatches each line; most commands just store a setting (query text, selected
 * orders, page sizes, rows), and Print applies them in a fixed order before the call. One window
 * exists at a time, chosen by kind_; replacing it through NewWindow drops the settings stored for
 * it, while the order list, the clocks and the format settings stay. Afterwards Print closes
 * reports and queries and writes the pages out.
 */
#include "suite/host/host/print_road.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <variant>

#include "platform/core/sysutils.h"
#include "platform/data/bde.h"
#include "platform/textprinter/rdprint.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_CertificadoInspecao.h"
#include "printing/U_CertificadoInspecaoAvulsa.h"
#include "suite/host/host/host_app.h"

namespace host {

namespace {

using TF = TF_CertificadoInspecao;
using Member = std::variant<int32_t TF::*, bool TF::*, std::string TF::*, double TF::*>;

// The window's private state, in declaration order.
const std::pair<const char*, Member> kState[] = {
    {"DeslocamentoColuna", &TF::DeslocamentoColuna},
    {"Diversos", &TF::Diversos},
    {"DiversosVerificado", &TF::DiversosVerificado},
    {"ConsignatarioAnterior", &TF::ConsignatarioAnterior},
    {"ConsignatarioAtual", &TF::ConsignatarioAtual},
    {"DestinoAnterior", &TF::DestinoAnterior},
    {"DestinoAtual", &TF::DestinoAtual},
    {"QuantidadeTotalMetodoC", &TF::QuantidadeTotalMetodoC},
    {"PesoTotalMetodoC", &TF::PesoTotalMetodoC},
    {"UltimoConsignatario", &TF::UltimoConsignatario},
    {"UltimoDestino", &TF::UltimoDestino},
    {"QuantidadeTotal", &TF::QuantidadeTotal},
    {"PesoTotal", &TF::PesoTotal},
    {"NumeroDocumento", &TF::NumeroDocumento},
    {"ContagemRegistros", &TF::ContagemRegistros},
    {"SegundoLayout", &TF::SegundoLayout},
};

// The host opens its queries in this order before each document.
const char* const kCertificadoQueries[] = {"Q_Empresa", "Q_Pedidos", "Q_Verifica_Imprime_Dados", "Q_SIF",
                                           "Q_Relatorio"};
const char* const kAvulsaQueries[] = {"Q_Empresa", "Q_Certificado_Avulsa"};

// Declared noreturn so that the parsers below can end with it and need no value to return after a
// refusal.
[[noreturn]] void Fail(const TScriptLine& line, const std::string& why) {
  throw EScriptedUserError(line.Where() + ": " + why);
}

// The whole text must be used up: "12x" stops after 2 of 3 characters and is refused. Empty and
// out-of-range texts make stoi throw and end in the same refusal.
int ToInt(const std::string& s, const TScriptLine& line) {
  try {
    size_t used = 0;
    int v = std::stoi(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  Fail(line, "'" + s + "' is not a whole number");
}

// Takes a comma or a point as the decimal mark, and no thousands mark: "1,5" gives 1.5, but
// "1.234,5" becomes "1.234.5", where stod stops early, and is refused.
double ToDouble(std::string s, const TScriptLine& line) {
  for (char& c : s)
    if (c == ',') c = '.';
  try {
    size_t used = 0;
    double v = std::stod(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  Fail(line, "'" + s + "' is not a number");
}

bool ToBool(const std::string& s, const TScriptLine& line) {
  std::string l = LowerCase(s);
  if (l == "on" || l == "true" || l == "1" || l == "yes") return true;
  if (l == "off" || l == "false" || l == "0" || l == "no") return false;
  Fail(line, "'" + s + "' is not on or off");
}

// "dd/mm/yyyy", "dd/mm/yyyy hh:nn[:ss]" or "hh:nn[:ss]" (a time of day alone).
TDateTime ToDateTime(const std::string& s, const TScriptLine& line) {
  int d = 0, m = 0, y = 0, h = 0, n = 0, sec = 0;
  char tail = 0;
  // The count of converted parts tells the form: 3 is a date, 5 adds hh:nn and 6 adds seconds. An
  // hour alone gives 4 and is refused, and a character right after the seconds is caught by tail
  // and gives 7.
  int got = std::sscanf(s.c_str(), "%d/%d/%d %d:%d:%d%c", &d, &m, &y, &h, &n, &sec, &tail);
  if (got == 3 || got == 5 || got == 6) {
    TDateTime date = 0;
    if (TryEncodeDate(y, m, d, date) && h < 24 && n < 60 && sec < 60 && h >= 0 && n >= 0 && sec >= 0)
      return date + EncodeTime(h, n, sec, 0);
  }
  // The first attempt may have filled these. A text such as "08:30" converts one part there, fails
  // at the slash, and is read again here as a time with 2 parts.
  h = n = sec = 0;
  got = std::sscanf(s.c_str(), "%d:%d:%d%c", &h, &n, &sec, &tail);
  if ((got == 2 || got == 3) && h >= 0 && h < 24 && n >= 0 && n < 60 && sec >= 0 && sec < 60)
    return EncodeTime(h, n, sec, 0);
  Fail(line, "'" + s + "' is not a date (dd/mm/yyyy [hh:nn[:ss]]) or a time (hh:nn)");
}

// Fifteen significant digits show 0.1 as "0.1" and 12.0 as "12", without the noise of the binary
// fraction.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Output files stay inside the output folder.
bool SafeFileName(const std::string& s) {
  // Without a slash and without a leading dot the name cannot step to another folder: "../x" fails
  // at its first character and "a/b" at the slash, while "cert-1.a" passes.
  if (s.empty() || s[0] == '.') return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// A component the host's window is designed with.
template <class T>
T& Part(const TForm* w, const std::string& name) {
  // A missing component and one of another class both give null here. It throws a logic_error and
  // not a script error, since the window's design is at fault and not the script's line.
  auto* p = dynamic_cast<T*>(w->FindComponent(name));
  if (p == nullptr) throw std::logic_error("the host's window has no " + name);
  return *p;
}

// The page settings a script may give a printer before its report opens.
TRDprintSetting* PrinterSetting(TRDprint* p, const std::string& name) {
  // Hands out the address of the printer's own setting, so this one list serves both to check a
  // name (SetPrinter) and to write the value (PreparePrinters). A new setting has to be added here
  // to be accepted.
  if (name == "TamanhoQteLinhas") return &p->TamanhoQteLinhas;
  if (name == "TamanhoQteColunas") return &p->TamanhoQteColunas;
  if (name == "TamanhoQteLPP") return &p->TamanhoQteLPP;
  if (name == "FonteTamanhoPadrao") return &p->FonteTamanhoPadrao;
  return nullptr;
}

// A setting's value by its enumeration name (lpp6, cpp17...) or number.
int SettingValue(const std::string& name, const std::string& value, const TScriptLine& line) {
  static const std::pair<const char*, int> kLpp[] = {{"lpp6", lpp6}, {"lpp8", lpp8}};
  static const std::pair<const char*, int> kFonte[] = {
      {"cpp10", cpp10}, {"cpp12", cpp12}, {"cpp15", cpp15}, {"cpp17", cpp17}, {"cpp20", cpp20}};
  // Stays empty for the line and column counts, which have no named values; that emptiness picks
  // the rule used for plain numbers below.
  std::span<const std::pair<const char*, int>> names;
  if (name == "TamanhoQteLPP") names = kLpp;
  if (name == "FonteTamanhoPadrao") names = kFonte;
  for (const auto& [n, v] : names)
    if (value == n) return v;
  int v = ToInt(value, line);
  // Without names each number above 0 will do, so 66 lines pass and 0 fails. With names the number
  // must equal one of the listed values.
  bool ok = names.empty() ? v > 0 : false;
  for (const auto& entry : names) ok = ok || entry.second == v;
  if (!ok) Fail(line, "'" + value + "' is not a value of " + name);
  return v;
}

std::string YesNo(bool b) {
  return b ? "true" : "false";
}

}  // namespace

PrintRoad::PrintRoad(HostApp& app) : app_(app) {}

// The queries are closed first, because CloseQueries finds them through the window that is freed
// next. Format settings and clocks reach beyond this object, so they are put back here; resetting
// the clocks goes through app_, which must still be alive.
PrintRoad::~PrintRoad() {
  if (saved_format_) FormatSettings = *saved_format_;
  CloseQueries();
  if (certificado_ != nullptr) certificado_->Free();
  if (avulsa_ != nullptr) avulsa_->Free();
  if (clock_fixed_) SetClocks(std::nullopt, std::nullopt);
}

// Null until NewWindow has run. The methods that look up components use the result unchecked, so a
// command has to pass through EnsureWindow before it calls them.
TForm* PrintRoad::Window() const {
  if (kind_ == Kind::Avulsa) return avulsa_;
  return certificado_;
}

// CloseQueries must run before anything is cleared, as it needs the old kind_, the old window and
// the names in default_. Both pointers are set to null after Free, so the one not created again
// cannot be freed twice.
void PrintRoad::NewWindow(Kind kind) {
  CloseQueries();
  if (certificado_ != nullptr) certificado_->Free();
  if (avulsa_ != nullptr) avulsa_->Free();
  certificado_ = nullptr;
  avulsa_ = nullptr;
  sql_.clear();
  default_.clear();
  selected_.clear();
  geometry_.clear();
  settings_.clear();
  error_event_.clear();
  rows_.clear();
  kind_ = kind;
  TForm* w = nullptr;
  if (kind == Kind::Certificado)
    w = certificado_ = new TF_CertificadoInspecao(nullptr);
  else
    w = avulsa_ = new TF_CertificadoInspecaoAvulsa(nullptr);
  // Keeps the designed text of each host query. The text serves print-query's "default" and
  // queries without an override, and the keys of default_ double as the list of queries the host
  // may touch.
  for (const char* q :
       kind == Kind::Certificado
           ? std::vector<const char*>(std::begin(kCertificadoQueries), std::end(kCertificadoQueries))
           : std::vector<const char*>(std::begin(kAvulsaQueries), std::end(kAvulsaQueries)))
    default_[q] = Part<TQuery>(w, q).SQL()->Text();
  w->Show();
}

// Creates the window at first use. Commands that fit either window pass kind_ and so accept the
// one that is there; a command tied to one kind is refused when the other is open, rather than
// silently replacing it and its settings.
TForm* PrintRoad::EnsureWindow(Kind kind, const TScriptLine& line) {
  if (Window() == nullptr) NewWindow(kind);
  if (kind_ != kind)
    Fail(line, std::string("the host's window is a ") + (kind_ == Kind::Avulsa ? "loose" : "certificate") +
                   " window (print-window changes it)");
  return Window();
}

// A name in default_ was found as a TQuery when the window was made, so the cast is expected to
// succeed. Other queries of the window are refused even though FindComponent might find them.
TQuery* PrintRoad::Query(const std::string& name, const TScriptLine& line) {
  if (default_.count(name) == 0) Fail(line, "the window has no host query " + name);
  return dynamic_cast<TQuery*>(Window()->FindComponent(name));
}

TRDprint* PrintRoad::Printer(const std::string& name, const TScriptLine& line) {
  auto* p = dynamic_cast<TRDprint*>(Window()->FindComponent(name));
  if (p == nullptr) Fail(line, "the window has no text printer " + name);
  return p;
}

void PrintRoad::SetField(const std::string& name, const std::vector<std::string>& values,
                         const TScriptLine& line) {
  std::string value;
  // The words of the line are joined again with single blanks, so an unquoted text of two words
  // arrives as one value. No words at all give an empty value, which clears a text field.
  for (size_t i = 0; i < values.size(); ++i) value += (i > 0 ? " " : "") + values[i];
  if (kind_ == Kind::Certificado) {
    // State fields are looked up before components, so a name present in both means the state
    // field. The loose window has no such table and goes straight to its components.
    for (const auto& [field, member] : kState) {
      if (name != field) continue;
      // The member's type picks the parser, which keeps kState free of converters: adding a field
      // of one of the four types needs just a new row there.
      std::visit(
          [&](auto m) {
            using T = std::remove_reference_t<decltype(certificado_->*m)>;
            if constexpr (std::is_same_v<T, int32_t>)
              certificado_->*m = ToInt(value, line);
            else if constexpr (std::is_same_v<T, bool>)
              certificado_->*m = ToBool(value, line);
            else if constexpr (std::is_same_v<T, double>)
              certificado_->*m = ToDouble(value, line);
            else
              certificado_->*m = value;
          },
          member);
      return;
    }
  }
  TComponent* c = Window()->FindComponent(name);
  if (auto* radio = dynamic_cast<TcxRadioGroup*>(c)) {
    // by position (#n or n) or by the item's caption
    std::string v = !value.empty() && value[0] == '#' ? value.substr(1) : value;
    int index = -1;
    // The caption is compared with the value as written, before any number is tried, so an item
    // captioned "2" wins over position 2. When several items share a caption the last one is
    // taken.
    for (size_t i = 0; i < radio->Properties.Items.size(); ++i)
      if (radio->Properties.Items[i].Caption == value) index = static_cast<int>(i);
    // Positions count from 0: "#1" and "1" both mean the second item. A value that is neither a
    // caption nor a number is refused inside ToInt.
    if (index < 0) index = ToInt(v, line);
    if (index < 0 || index >= static_cast<int>(radio->Properties.Items.size()))
      Fail(line, name + " has no item " + value);
    radio->SetItemIndex(index);
  } else if (auto* time = dynamic_cast<TcxTimeEdit*>(c)) {
    // TimeOf drops the day, so a full date and time leaves just its time of day here. Empty and
    // "0" both mean zero, the value FieldLines shows as "0".
    time->SetTime(value.empty() || value == "0" ? 0 : TimeOf(ToDateTime(value, line)));
  } else if (auto* date = dynamic_cast<TcxDateEdit*>(c)) {
    date->SetDate(value.empty() ? NullDate : ToDateTime(value, line));
  } else if (auto* num = dynamic_cast<TNumEdit*>(c)) {
    num->SetValue(ToDouble(value, line));
  } else if (auto* check = dynamic_cast<TCheckBox*>(c)) {
    check->SetChecked(ToBool(value, line));
  } else if (auto* memo = dynamic_cast<TMemo*>(c)) {
    // A line break in a memo is the platform's CR LF, as typing Enter puts it.
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
      // A line feed that already follows a carriage return is left alone: "a\nb" becomes "a\r\nb",
      // and "a\r\nb" stays as it is.
      if (value[i] == '\n' && (i == 0 || value[i - 1] != '\r')) text += '\r';
      text += value[i];
    }
    memo->SetText(text);
  } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
    edit->SetText(value);
  } else {
    Fail(line, "the window has no field " + name + " that the host sets");
  }
}

void PrintRoad::SetFormat(const std::string& name, const std::string& value, const TScriptLine& line) {
  // The change is made on a copy and stored at the end, so a refused name or value leaves the
  // workstation's settings as they were.
  TFormatSettings f = FormatSettings;
  auto separator = [&](char& c) {
    // A separator is held in one char, so a character of several bytes cannot be taken; the byte
    // must lie from 0x20 to 0x7F.
    if (value.size() != 1 || static_cast<unsigned char>(value[0]) < 0x20 ||
        static_cast<unsigned char>(value[0]) >= 0x80)
      Fail(line, name + " wants one character, got '" + value + "'");
    c = value[0];
  };
  auto format = [&](std::string& s) {
    if (Trim(value).empty()) Fail(line, name + " wants a format");
    s = value;
  };
  if (name == "DecimalSeparator")
    separator(f.DecimalSeparator);
  else if (name == "ThousandSeparator")
    separator(f.ThousandSeparator);
  else if (name == "DateSeparator")
    separator(f.DateSeparator);
  else if (name == "TimeSeparator")
    separator(f.TimeSeparator);
  else if (name == "ShortDateFormat")
    format(f.ShortDateFormat);
  else if (name == "LongTimeFormat")
    format(f.LongTimeFormat);
  else if (name == "ShortTimeFormat")
    format(f.ShortTimeFormat);
  else
    Fail(line, "the workstation has no format setting " + name);
  // Saved at the first change and not again, so that "print-format default" and the destructor
  // return to the settings from before the script and not to an intermediate state.
  if (!saved_format_) saved_format_ = FormatSettings;
  FormatSettings = f;
}

void PrintRoad::SetPrinter(const std::string& printer, const std::string& name, const std::string& value,
                           const TScriptLine& line) {
  TRDprint* p = Printer(printer, line);
  if (PrinterSetting(p, name) == nullptr)
    Fail(line, printer + " has no page setting " + name +
                   " (TamanhoQteLinhas, TamanhoQteColunas, TamanhoQteLPP, FonteTamanhoPadrao)");
  // Just noted here; PreparePrinters writes it before the report opens. Values are applied in the
  // order given, so for a setting named twice the last one holds.
  settings_[printer].emplace_back(name, SettingValue(name, value, line));
}

// Acts on the memo at once, unlike the printer settings, and so is lost when a new window is made.
// A width also switches the wrap on, while "on" alone keeps the width the memo has.
void PrintRoad::SetMemo(const std::string& name, const std::string& value, const TScriptLine& line) {
  auto* memo = dynamic_cast<TCustomMemo*>(Window()->FindComponent(name));
  if (memo == nullptr) Fail(line, "the window has no memo " + name);
  if (value == "off") {
    memo->SetWordWrap(false);
  } else if (value == "on") {
    memo->SetWordWrap(true);
  } else if (value == "keep" || value == "drop") {
    memo->SetBreakKeepsBlank(value == "keep");
  } else {
    int width = ToInt(value, line);
    if (width <= 0) Fail(line, "a memo's width is a number of characters above 0");
    memo->SetWrapColumns(width);
    memo->SetWordWrap(true);
  }
}

// Names the printers in a fixed order and leaves out those the window does not have. Without a
// window the list is empty, as the null test comes before the lookup.
std::vector<std::string> PrintRoad::PrinterNames() const {
  std::vector<std::string> out;
  for (const char* n : {"RDprint1", "RDprint2"})
    if (Window() != nullptr && dynamic_cast<TRDprint*>(Window()->FindComponent(n)) != nullptr)
      out.push_back(n);
  return out;
}

// Every printer of the window gets the host's page and settings, opened or not.
void PrintRoad::PreparePrinters(const TScriptLine& line) {
  // The marks belong to one print; CallLog reads them after the call.
  event_got_.clear();
  for (const std::string& name : PrinterNames()) {
    TRDprint* p = Printer(name, line);
    auto g = geometry_.find(name);
    // The page size goes in before the single settings, so a TamanhoQteLinhas from print-printer
    // overrides the line count given by print-page.
    if (g != geometry_.end()) {
      p->TamanhoQteLinhas = g->second.Linhas;
      p->TamanhoQteColunas = g->second.Colunas;
    }
    auto s = settings_.find(name);
    if (s != settings_.end())
      for (const auto& [setting, value] : s->second) *PrinterSetting(p, setting) = value;
    if (error_event_.count(name) > 0) {
      // Takes the newest entry of the printer's log as the call that raised the event and keeps
      // its Ordem, by which CallLog marks the line. The handler holds this and the printer and
      // stays assigned after the print, until a later preparation replaces it.
      p->OnErrorMessage = [this, p](TObject*, const std::string&) {
        if (!p->Log().empty()) event_got_.insert(p->Log().back().Ordem);
      };
    } else {
      p->OnErrorMessage = nullptr;
    }
  }
}

// Queries the script wants on a row other than the first; Q_Pedidos' row is set after the
// grid's selection, which it then stands apart from.
void PrintRoad::PlaceQueries(const TScriptLine& line) {
  // Has to follow OpenQueries, whose Locate and First calls move Q_Pedidos and would undo a row
  // placed earlier. The stored rows hold for later prints too, so each print checks them again
  // against the rows it got.
  for (const auto& [name, row] : rows_) {
    TQuery* q = Query(name, line);
    if (!q->Active()) Fail(line, name + " is not open (its text is empty)");
    int count = q->RecordCount();
    if (row > count)
      Fail(line, name + " has " + std::to_string(count) + " row(s): row " + std::to_string(row) +
                     " is past the end");
    q->SetRecNo(row);
  }
}

// The text is listed even for a closed query, which lets print-get show an override before the
// next print opens it. A record number below 0 is shown as row 0.
std::vector<std::string> PrintRoad::QueryLines(const std::string& name) const {
  std::vector<std::string> out;
  auto* q = dynamic_cast<TQuery*>(Window()->FindComponent(name));
  if (q == nullptr) return out;
  if (q->Active())
    out.push_back(name + ": open, Eof = " + YesNo(q->Eof()) + ", row " +
                  std::to_string(std::max(0, q->RecNo())) + " of " + std::to_string(q->RecordCount()));
  else
    out.push_back(name + ": closed");
  const TStrings* sql = q->SQL();
  out.push_back(name + " SQL (" + std::to_string(sql->Count()) + " line(s)):");
  for (int i = 0; i < sql->Count(); ++i) out.push_back("  | " + (*sql)[i]);
  return out;
}

std::vector<std::string> PrintRoad::PrinterLines(const std::string& name) const {
  auto* p = dynamic_cast<TRDprint*>(Window()->FindComponent(name));
  if (p == nullptr) return {};
  return {name + ": report " + (p->Aberto() ? "open" : "not open") +
          ", TamanhoQteLinhas = " + std::to_string(p->TamanhoQteLinhas.Value()) +
          ", TamanhoQteColunas = " + std::to_string(p->TamanhoQteColunas.Value()) +
          ", TamanhoQteLPP = " + std::to_string(p->TamanhoQteLPP.Value()) +
          ", FonteTamanhoPadrao = " + std::to_string(p->FonteTamanhoPadrao.Value()) + ", error event " +
          (p->OnErrorMessage ? "assigned" : "not assigned")};
}

// Gives the text as one quoted value and then the lines as the memo breaks it, so that a wrap can
// be told from a line break that is part of the text.
std::vector<std::string> PrintRoad::MemoLines(const std::string& name) const {
  auto* m = dynamic_cast<TCustomMemo*>(Window()->FindComponent(name));
  if (m == nullptr) return {};
  std::vector<std::string> out;
  out.push_back(name + " = " + RDQuote(m->Text()));
  const TStringList& l = m->Lines();
  // The width, and the memo's rule at a wrap: a break at a blank keeps the blank at the end
  // of the line (the platform's memo), or takes it, so the line shown ends before it.
  out.push_back(name + " lines (" + std::to_string(l.Count()) + ", " +
                (m->WordWrap() && m->WrapColumns() > 0
                     ? "wrapped at " + std::to_string(m->WrapColumns()) + ", the blank at a break " +
                           (m->BreakKeepsBlank() ? "kept" : "dropped")
                     : std::string("not wrapped")) +
                "):");
  for (int i = 0; i < l.Count(); ++i) out.push_back("  | " + l[i]);
  return out;
}

// One field of the window as the host reads it.
std::vector<std::string> PrintRoad::FieldLines(const std::string& name, const TScriptLine& line) const {
  if (kind_ == Kind::Certificado) {
    // Reuses StateLines so that print-get and the state listing format a value alike. The " = " in
    // the prefix matters: without it "Diversos" would also match the line of "DiversosVerificado".
    for (const auto& entry : kState)
      if (name == entry.first)
        for (const std::string& s : StateLines())
          if (s.rfind(name + " = ", 0) == 0) return {s};
  }
  TComponent* c = Window()->FindComponent(name);
  if (dynamic_cast<TQuery*>(c) != nullptr) return QueryLines(name);
  if (dynamic_cast<TRDprint*>(c) != nullptr) return PrinterLines(name);
  if (dynamic_cast<TCustomMemo*>(c) != nullptr) return MemoLines(name);
  std::string v;
  if (auto* radio = dynamic_cast<TcxRadioGroup*>(c)) {
    int i = radio->ItemIndex();
    // With no item chosen the index stands alone, without a caption.
    v = "#" + std::to_string(i) +
        (i >= 0 && i < static_cast<int>(radio->Properties.Items.size())
             ? " \"" + radio->Properties.Items[static_cast<size_t>(i)].Caption + "\""
             : std::string());
  } else if (auto* time = dynamic_cast<TcxTimeEdit*>(c)) {
    v = time->Time() == 0 ? "0" : FormatDateTime("hh:nn:ss", time->Time());
  } else if (auto* date = dynamic_cast<TcxDateEdit*>(c)) {
    v = date->Date() <= 0 ? "(none)" : FormatDateTime("dd/mm/yyyy", date->Date());
  } else if (auto* num = dynamic_cast<TNumEdit*>(c)) {
    v = Number(num->Value());
  } else if (auto* check = dynamic_cast<TCheckBox*>(c)) {
    v = check->Checked() ? "on" : "off";
  } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
    v = RDQuote(edit->Text());
  } else {
    Fail(line, "the window has no field " + name + " that the host reads");
  }
  return {name + " = " + v};
}

// The calls of every printer of the window since the host began this print, in the order
// they were made; refusals that reached an error event say so.
std::vector<std::string> PrintRoad::CallLog(uint64_t since) const {
  std::vector<std::pair<const TRDprintLogEntry*, std::string>> all;
  // The list holds pointers into the printers' own logs, so no printer may log anything until the
  // lines below are built.
  for (const std::string& name : PrinterNames())
    for (const TRDprintLogEntry& e : Part<TRDprint>(Window(), name).Log())
      if (e.Ordem > since) all.emplace_back(&e, name);
  // Merges the printers' logs into one sequence by Ordem, so that calls alternating between two
  // printers are shown interleaved and not printer by printer.
  std::sort(all.begin(), all.end(),
            [](const auto& a, const auto& b) { return a.first->Ordem < b.first->Ordem; });
  std::vector<std::string> out;
  out.push_back("host: call log (" + std::to_string(all.size()) + " call(s)):");
  for (const auto& [e, name] : all)
    out.push_back("  " + name + " [" + std::to_string(e->Pagina) + "] " + e->Chamada() +
                  (e->Recusa.empty() ? "" : " -> " + e->Recusa) +
                  (event_got_.count(e->Ordem) > 0 ? " (to the error event)" : ""));
  return out;
}

// Sets two clocks: the workstation's, which the platform's code reads, and the one of the database
// engine behind SYSDATE. Each lambda holds its own copy of the time, so the clock stands still at
// that value; a missing value puts that clock back on the system's time.
void PrintRoad::SetClocks(std::optional<TDateTime> workstation, std::optional<TDateTime> sysdate) {
  if (workstation) {
    TDateTime t = *workstation;
    SetClock([t] { return t; });
  } else {
    SetClock(nullptr);
  }
  if (sysdate) {
    TDateTime t = *sysdate;
    app_.Engine().SetClock([t] { return t; });
  } else {
    app_.Engine().SetClock(nullptr);
  }
  // Tells the destructor whether there is anything to put back.
  clock_fixed_ = workstation.has_value() || sysdate.has_value();
}

void PrintRoad::FillOrders() {
  // No print-orders yet leaves the table untouched. An empty list is different: the old rows of
  // key 0 are deleted and none are added.
  if (!orders_) return;
  // This is the session that HandOverSession gives to the window's queries, so they work on the
  // same rows, with no commit needed here.
  sql::Session& s = app_.Session();
  s.ExecuteDirect("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0");
  for (int order : *orders_) {
    auto st = s.Prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :numero)");
    st->Bind("numero", Variant(order));
    st->Execute();
  }
}

// Returns a database just when one had to be made for this print. The caller owns it and must keep
// it until the queries are closed; null means that the existing Data_Base already uses the host's
// session or has received it through DBSync.
std::unique_ptr<TDatabase> PrintRoad::HandOverSession() {
  TDatabase* db = ::Session->FindDatabase("Data_Base");
  if (db != nullptr && db->Handle() == &app_.Session()) return nullptr;
  if (db != nullptr && app_.Library() != nullptr && !app_.Library()->Exited()) {
    // A host hands its session over before it calls anything else.
    app_.Library()->DBSync(&app_.Session());
    app_.Print("host: DBSync done");
    return nullptr;
  }
  // No library database: the host's window queries get one of their own on its session.
  auto own = std::make_unique<TDatabase>(nullptr);
  own->SetDatabaseName("Data_Base");
  own->SetHandle(&app_.Session());
  return own;
}

void PrintRoad::OpenQueries(Kind kind, const TScriptLine& line) {
  // All texts are set before the first query opens. Each print starts from the override or the
  // designed text, so a change the entry point made to a query's SQL does not carry over to the
  // next print.
  for (const auto& [name, text] : default_) {
    auto it = sql_.find(name);
    TQuery* q = &Part<TQuery>(Window(), name);
    q->Close();
    q->SQL()->SetText(it != sql_.end() ? it->second : text);
  }
  auto open = [&](const char* name) {
    TQuery* q = &Part<TQuery>(Window(), name);
    // A query with a blank text is left closed and is no error; PlaceQueries then refuses a row
    // for it.
    if (!Trim(q->SQL()->Text()).empty()) q->Open();
  };
  if (kind == Kind::Avulsa) {
    for (const char* name : kAvulsaQueries) open(name);
    return;
  }
  for (const char* name : kCertificadoQueries) open(name);
  TQuery* pedidos = certificado_->Q_Pedidos;
  certificado_->DBGrid2->SelectedRows().Clear();
  // Each order is made the current row and then marked, because the grid selects just its current
  // row. The loop leaves the cursor on the last order, which is why it is moved again afterwards.
  for (int order : selected_) {
    if (!pedidos->Locate("SEQUENCIAL_PEDIDO", Variant(order)))
      Fail(line, "order " + std::to_string(order) + " is not among the rows of Q_Pedidos");
    certificado_->DBGrid2->SelectedRows().SetCurrentRowSelected(true);
  }
  // The grid's current order: the first one selected.
  if (!selected_.empty())
    pedidos->Locate("SEQUENCIAL_PEDIDO", Variant(selected_.front()));
  else
    pedidos->First();
}

// May be called with no window and with queries already closed, which the destructor, NewWindow
// and Print count on. It uses a plain lookup and not Part, so a missing component is passed over
// and does not throw during clean-up.
void PrintRoad::CloseQueries() {
  TForm* w = Window();
  if (w == nullptr) return;
  for (const auto& entry : default_)
    if (auto* q = dynamic_cast<TQuery*>(w->FindComponent(entry.first))) q->Close();
}

std::vector<std::string> PrintRoad::StateLines() const {
  std::vector<std::string> out;
  if (kind_ != Kind::Certificado) {
    for (const char* q : kAvulsaQueries)
      for (std::string& l : QueryLines(q)) out.push_back(std::move(l));
    for (std::string& l : MemoLines("Memo1")) out.push_back(std::move(l));
    for (const std::string& p : PrinterNames())
      for (std::string& l : PrinterLines(p)) out.push_back(std::move(l));
    return out;
  }
  // The "field = value" form of these lines is relied on by FieldLines, which finds a field by
  // that beginning.
  for (const auto& [field, member] : kState) {
    std::string v = std::visit(
        [&](auto m) -> std::string {
          const auto& x = certificado_->*m;
          using T = std::remove_cv_t<std::remove_reference_t<decltype(x)>>;
          if constexpr (std::is_same_v<T, bool>)
            return x ? "true" : "false";
          else if constexpr (std::is_same_v<T, std::string>)
            return "\"" + x + "\"";
          else
            return Number(static_cast<double>(x));
        },
        member);
    out.push_back(std::string(field) + " = " + v);
  }
  // What the grid shows: how many orders are selected and which is current.
  TQuery* pedidos = certificado_->Q_Pedidos;
  out.push_back("DBGrid2 selected rows = " + std::to_string(certificado_->DBGrid2->SelectedRows().Count()));
  out.push_back("Q_Pedidos current order = " + (pedidos->Active() && !pedidos->IsEmpty()
                                                    ? pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsString()
                                                    : std::string("(none)")));
  for (const char* q : kCertificadoQueries)
    for (std::string& l : QueryLines(q)) out.push_back(std::move(l));
  for (std::string& l : MemoLines("Memo1")) out.push_back(std::move(l));
  for (const std::string& p : PrinterNames())
    for (std::string& l : PrinterLines(p)) out.push_back(std::move(l));
  return out;
}

// Works in stages: read the options, refuse what can be refused, hand over the session, prepare,
// call, note the state, close, write. The refusals before the hand-over leave no report or query
// open, so they need no clean-up; later failures have to go through finish.
void PrintRoad::Print(const TScriptLine& line) {
  const auto& a = line.Args;
  if (a.empty()) Fail(line, "print wants an entry point");
  std::string entry = a[0];
  Kind kind = kind_;
  bool kindGiven = false;
  std::vector<std::string> printers;
  std::string name = entry;
  bool closed = false, log = false, boxes = false, state = false, pages = false;
  for (size_t i = 1; i < a.size(); ++i) {
    const std::string& w = a[i];
    // Moves i on to the value, so the loop does not read it again as an option: after "as closed"
    // the name is "closed" and the report is still opened.
    auto next = [&]() -> const std::string& {
      if (i + 1 >= a.size()) Fail(line, w + " wants a value");
      return a[++i];
    };
    if (w == "certificate" || w == "avulsa") {
      kind = w == "avulsa" ? Kind::Avulsa : Kind::Certificado;
      kindGiven = true;
    } else if (w == "on") {
      const std::string& p = next();
      if (p == "both")
        printers = {"RDprint1", "RDprint2"};
      else
        printers = {p};
    } else if (w == "as") {
      name = next();
      if (!SafeFileName(name)) Fail(line, "'" + name + "' is not a plain file name");
    } else if (w == "closed") {
      closed = true;
    } else if (w == "log") {
      log = true;
    } else if (w == "boxes") {
      boxes = true;
    } else if (w == "state") {
      state = true;
    } else if (w == "pages") {
      pages = true;
    } else {
      Fail(line, "print does not know '" + w + "'");
    }
  }
  if (FormatSettings.DecimalSeparator == FormatSettings.ThousandSeparator)
    Fail(line, "the workstation's decimal and thousands separators are both '" +
                   std::string(1, FormatSettings.DecimalSeparator) + "'");
  // Without a kind on the line the print uses the window that is there; with no window at all it
  // makes a certificate window.
  if (!kindGiven && Window() == nullptr) kind = Kind::Certificado;
  EnsureWindow(kind, line);
  if (printers.empty()) printers = {"RDprint1"};
  std::vector<TRDprint*> rd;
  // Looked up after EnsureWindow, since the printers are components of the window. An unknown
  // printer is refused here, before the library is loaded.
  for (const std::string& p : printers) rd.push_back(Printer(p, line));

  // A symbol found by name carries no type. The prefix tells the entry points that take the
  // address of a window pointer, as called below, from window entry points, which CallWindow calls
  // with other arguments.
  if (entry.rfind("ex_", 0) != 0)
    Fail(line, "print calls print entry points (ex_...); " + entry + " is none (windows open with call)");
  for (const std::string& p : printers) {
    // Must build the same names as the writing step at the end: with two printers and the name
    // "cert", RDprint1 gives cert-RDprint1.txt and cert-RDprint1.pdf.
    std::string base = printers.size() > 1 ? name + "-" + p : name;
    for (const char* ext : {".txt", ".pdf"})
      if (!app_.OutDir().empty() && app_.IsHostFile(app_.OutDir() + "/" + base + ext))
        Fail(line, "'" + base + ext + "' is one of the host's own files; choose another name");
  }
  app_.Load();
  if (app_.Library()->Exited())
    Fail(line, "the library was shut down (libexit); unload it and load it again");
  void* proc = app_.Library()->Find(entry);
  if (proc == nullptr) Fail(line, "the library has no entry point " + entry);

  std::string where;
  for (size_t i = 0; i < printers.size(); ++i) where += (i > 0 ? " and " : "") + printers[i];
  app_.Print("host: print " + entry + " on " + where + (closed ? " (report not opened)" : ""));

  // Comes before the preparation, because the window's queries need the Data_Base database with
  // the host's session to open.
  std::unique_ptr<TDatabase> own = HandOverSession();
  // The transcript goes on through the whole script; entries from this index on belong to this
  // print.
  size_t seen = ScriptedUser().Transcript().size();
  std::string ended;
  bool cancelled = false;
  // Closes reports left open and then the queries before the database made for them goes away. The
  // try blocks below call it before they pass a failure on, and a normal run calls it once the
  // state has been noted.
  auto finish = [&] {
    for (TRDprint* p : rd)
      if (p->Aberto()) p->Fechar();
    CloseQueries();
    own.reset();
  };
  // The logs keep the calls of earlier prints. With last numbers 12 and 15 on the two printers,
  // since is 15 and CallLog shows entries from 16 on. It is taken before the preparation, so calls
  // logged while opening the reports count as part of this print.
  uint64_t since = 0;
  for (const std::string& p : PrinterNames()) {
    const auto& l = Printer(p, line)->Log();
    if (!l.empty()) since = std::max(since, l.back().Ordem);
  }
  // The host's own preparation: a failure here is the script's, not the edition's.
  try {
    // The order matters: the scratch list is filled before a query that reads it can open, rows
    // are placed once the queries are open, and the printers get their page settings before Abrir
    // opens the report.
    FillOrders();
    OpenQueries(kind, line);
    PlaceQueries(line);
    PreparePrinters(line);
    if (!closed)
      for (TRDprint* p : rd) p->Abrir();
  } catch (const Exception& e) {
    finish();
    Fail(line, "the host could not prepare the print: " + e.ClassName() + ": " + e.Message);
  } catch (...) {
    finish();
    throw;
  }
  try {
    // The entry point gets the address of the host's own window pointer and not the window itself.
    // The kind must match the window in use, which EnsureWindow has checked; otherwise the pointer
    // passed would be null.
    if (kind == Kind::Certificado) {
      reinterpret_cast<void (*)(TF_CertificadoInspecao**)>(proc)(&certificado_);
    } else {
      reinterpret_cast<void (*)(TF_CertificadoInspecaoAvulsa**)>(proc)(&avulsa_);
    }
    ended = "returned";
  } catch (const EAbort&) {
    // Caught ahead of Exception so that a cancelled print is not counted as a failure. It also
    // keeps the writing step below from producing files.
    ended = "cancelled print";
    cancelled = true;
  } catch (const Exception& e) {
    // what escapes a print entry point is an error the suite's host would show
    app_.CountFailure();
    // The script goes on after such an error, and the pages made up to that point are still
    // written.
    ended = "error " + e.ClassName() + ": " + e.Message;
  } catch (...) {
    finish();
    throw;
  }
  // Report what the call left before the host refreshes its window.
  std::vector<std::string> stateLines = StateLines();
  finish();
  // Read after finish, so that whatever closing the report adds to the log is listed too.
  std::vector<std::string> logLines = CallLog(since);
  app_.Print("host: print " + entry + ": " + ended);

  std::string out = app_.OutDir();
  for (size_t i = 0; i < rd.size(); ++i) {
    TRDprint* p = rd[i];
    std::string label = rd.size() > 1 ? printers[i] + ": " : "";
    if (cancelled) {
      app_.Print("host: " + label + "nothing printed");
    } else if (out.empty()) {
      app_.Print("host: " + label + std::to_string(p->Paginas().size()) +
                 " page(s); no --out folder to write to");
    } else {
      std::string base = rd.size() > 1 ? name + "-" + printers[i] : name;
      std::filesystem::create_directories(out);
      // Binary mode keeps the line ends exactly as ReportText gives them.
      std::ofstream(out + "/" + base + ".txt", std::ios::binary) << p->ReportText();
      p->SaveToPdf(out + "/" + base + ".pdf");
      app_.Print("host: " + label + std::to_string(p->Paginas().size()) + " page(s) written to " + base +
                 ".txt and " + base + ".pdf");
    }
    if (pages && !cancelled) {
      std::string text = p->ReportText();
      // Splits at line feeds: "a\nb\n" prints two lines, with no empty third one, and a last line
      // without a line feed is printed as well.
      size_t start = 0;
      while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        app_.Print("  | " + text.substr(start, end - start));
        start = end + 1;
      }
    }
  }
  if (log)
    for (const std::string& l : logLines) app_.Print(l);
  if (boxes) {
    const auto& t = ScriptedUser().Transcript();
    std::vector<std::string> shown;
    // Keeps message boxes alone; other kinds of transcript entry from this print are left out of
    // the count.
    for (size_t i = seen; i < t.size(); ++i)
      if (t[i].Kind == "MessageDlg" || t[i].Kind == "ShowMessage" || t[i].Kind == "MessageBox")
        shown.push_back(t[i].Line());
    app_.Print("host: " + std::to_string(shown.size()) + " box(es) shown");
    for (const std::string& s : shown) app_.Print("  " + s);
  }
  // These lines were taken before finish, so they show the queries and reports as the entry point
  // left them and not the closed ones.
  if (state) {
    app_.Print("host: window state after the call:");
    for (const std::string& s : stateLines) app_.Print("  " + s);
  }
}

// Returns false just for a command it does not know, so that the caller can tell it from one that
// was carried out; wrong arguments raise a script error through Fail.
bool PrintRoad::Command(const TScriptLine& line) {
  const std::string& c = line.Command;
  const auto& a = line.Args;
  if (c == "print") {
    Print(line);
  } else if (c == "print-window") {
    // print-window [certificate|avulsa]: a new window, with its designed values
    Kind kind = !a.empty() && a[0] == "avulsa" ? Kind::Avulsa : Kind::Certificado;
    if (!a.empty() && a[0] != "avulsa" && a[0] != "certificate")
      Fail(line, "print-window wants certificate or avulsa");
    NewWindow(kind);
    app_.Print(std::string("host: new ") + (kind == Kind::Avulsa ? "loose certificate" : "certificate") +
               " window");
  } else if (c == "print-orders") {
    // print-orders N...: key 0 of the scratch list (none: an empty selection)
    std::vector<int> orders;
    // The numbers are read into a local list first, so a bad one leaves the earlier order list in
    // place.
    for (const std::string& s : a) orders.push_back(ToInt(s, line));
    orders_ = orders;
  } else if (c == "print-selected") {
    // The selection lives in the grid of the certificate window, so a loose window is refused. The
    // orders are looked up at the next print, when Q_Pedidos has rows.
    EnsureWindow(Kind::Certificado, line);
    selected_.clear();
    for (const std::string& s : a) selected_.push_back(ToInt(s, line));
  } else if (c == "print-query") {
    // print-query QUERY "SQL" | print-query QUERY default
    if (a.size() != 2) Fail(line, "print-query wants a query and its text (or default)");
    EnsureWindow(kind_, line);
    // Called for its check alone: an unknown name is refused before sql_ changes.
    Query(a[0], line);
    // Just the bare word default returns to the designed text; in quotes it is taken as a query
    // text like another.
    if (a[1] == "default" && !line.Quoted[1])
      sql_.erase(a[0]);
    else
      sql_[a[0]] = a[1];
    // The query holds its text from now on, as print-get shows it.
    TQuery* q = Query(a[0], line);
    q->Close();
    q->SQL()->SetText(sql_.count(a[0]) > 0 ? sql_[a[0]] : default_[a[0]]);
  } else if (c == "print-set") {
    // print-set FIELD VALUE: a control of the window or one of its state fields
    if (a.empty()) Fail(line, "print-set wants a field and its value");
    EnsureWindow(kind_, line);
    SetField(a[0], std::vector<std::string>(a.begin() + 1, a.end()), line);
  } else if (c == "print-page") {
    // print-page PRINTER LINES COLUMNS: the stationery, set before the report opens
    if (a.size() != 3) Fail(line, "print-page wants a printer, lines and columns");
    EnsureWindow(kind_, line);
    // Again a check alone, so that a wrong printer name fails on this line and not at the next
    // print.
    Printer(a[0], line);
    Geometry g{ToInt(a[1], line), ToInt(a[2], line)};
    if (g.Linhas < 1 || g.Colunas < 1) Fail(line, "a page has at least one line and one column");
    geometry_[a[0]] = g;
  } else if (c == "print-printer") {
    // print-printer PRINTER SETTING VALUE: a page setting written before the report opens
    if (a.size() != 3) Fail(line, "print-printer wants a printer, a page setting and its value");
    EnsureWindow(kind_, line);
    SetPrinter(a[0], a[1], a[2], line);
  } else if (c == "print-error-event") {
    // print-error-event PRINTER on|off: the host assigns the printer's error event or not
    if (a.size() != 2) Fail(line, "print-error-event wants a printer and on or off");
    EnsureWindow(kind_, line);
    Printer(a[0], line);
    if (ToBool(a[1], line))
      error_event_.insert(a[0]);
    else
      error_event_.erase(a[0]);
  } else if (c == "print-row") {
    // print-row QUERY N: the row the host leaves the query on (1 is the first)
    if (a.size() != 2) Fail(line, "print-row wants a host query and a row number");
    EnsureWindow(kind_, line);
    Query(a[0], line);
    int row = ToInt(a[1], line);
    if (row < 1) Fail(line, "a row number starts at 1");
    rows_[a[0]] = row;
  } else if (c == "print-memo") {
    // print-memo MEMO WIDTH|on|off|keep|drop: the memo's width in characters, its word wrap,
    // or whether a break at a blank keeps the blank at the end of the line
    if (a.size() != 2) Fail(line, "print-memo wants a memo and a width (or on, off, keep, drop)");
    EnsureWindow(kind_, line);
    SetMemo(a[0], a[1], line);
  } else if (c == "print-format") {
    // print-format SETTING VALUE | print-format default: the workstation's format settings
    if (a.size() == 1 && a[0] == "default") {
      if (saved_format_) FormatSettings = *saved_format_;
      // With the saved copy gone, the next print-format saves the settings afresh.
      saved_format_.reset();
    } else if (a.size() == 2) {
      SetFormat(a[0], a[1], line);
    } else {
      Fail(line, "print-format wants a setting and its value (or default)");
    }
  } else if (c == "print-get") {
    // print-get FIELD: what the host reads in a field of its window
    if (a.size() != 1) Fail(line, "print-get wants a field");
    EnsureWindow(kind_, line);
    for (const std::string& l : FieldLines(a[0], line)) app_.Print("host: " + l);
  } else if (c == "print-clock") {
    // print-clock WHEN [SYSDATE] | print-clock system
    if (a.empty() || a.size() > 2) Fail(line, "print-clock wants a date and time (or system)");
    if (a.size() == 1 && a[0] == "system") {
      SetClocks(std::nullopt, std::nullopt);
      app_.Print("host: clocks follow the system");
    } else {
      TDateTime w = ToDateTime(a[0], line);
      // With one time given, both clocks stand at it.
      TDateTime s = a.size() > 1 ? ToDateTime(a[1], line) : w;
      SetClocks(w, s);
      app_.Print("host: workstation clock " + FormatDateTime("dd/mm/yyyy hh:nn:ss", w) + ", SYSDATE " +
                 FormatDateTime("dd/mm/yyyy hh:nn:ss", s));
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace host
