/*
 * Builds the bands and components of a TppReport from a text layout with one element per line. The
 * text comes from a database row or from a file, and both loaders end in LoadFromText. There
 * Divide splits each line into a leading word and its keys, and a Leitor hands those keys out with
 * defaults and checks. The order of lines carries meaning: the "report" line comes first, and a
 * component goes to the band line last seen above it. What is built belongs to a temporary owner
 * until the whole text has passed, and only then replaces the report's bands.
 */
#include "platform/report/pptemplate.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// One split line of the template. The reader adds to usadas each key it asks for, so that keys
// nobody asked for can be told apart at the end.
struct Linha {
  int numero = 0;
  std::string tipo;
  std::map<std::string, std::string> chaves;
  std::vector<std::string> usadas;
};

// Being noreturn lets Numero and Pipeline end in a call to it without a return value.
[[noreturn]] void Falha(int linha, const std::string& why) {
  throw EReportTemplateError("Modelo de relatório, linha " + std::to_string(linha) + ": " + why);
}

// A line: a word, then key=value pairs or bare flags; a value may be "quoted", with a
// backslash before a quote or a backslash inside.
Linha Divide(const std::string& texto, int numero) {
  Linha l;
  l.numero = numero;
  size_t i = 0;
  const auto espaco = [&] {
    while (i < texto.size() && (texto[i] == ' ' || texto[i] == '\t' || texto[i] == '\r')) ++i;
  };
  // Stops at "=" without consuming it, so a key ends there and the caller decides what follows.
  const auto palavra = [&] {
    const size_t de = i;
    while (i < texto.size() && texto[i] != ' ' && texto[i] != '\t' && texto[i] != '\r' && texto[i] != '=')
      ++i;
    return texto.substr(de, i - de);
  };
  espaco();
  // For label caption="a \"b\"" left=2 bold the word is label, and the keys become caption with
  // the value a "b", left with 2 and bold with 1.
  l.tipo = palavra();
  for (;;) {
    espaco();
    if (i >= texto.size()) break;
    const std::string chave = palavra();
    // An empty word here means the text stands at "=", which palavra does not step over; without
    // this stop the loop would not move on. It also rules out blanks before the sign: in left = 5,
    // left becomes a flag and the lone "=" fails.
    if (chave.empty()) Falha(numero, "\"=\" sem nome");
    // A bare flag reads as "1", the value that bold and stretch are compared with.
    std::string valor = "1";
    if (i < texto.size() && texto[i] == '=') {
      ++i;
      valor.clear();
      if (i < texto.size() && texto[i] == '"') {
        ++i;
        bool fechou = false;
        while (i < texto.size()) {
          const char c = texto[i++];
          if (c == '"') {
            fechou = true;
            break;
          }
          // The character after a backslash is taken as it is, so an escaped quote does not close
          // the value.
          if (c == '\\' && i < texto.size()) {
            valor += texto[i++];
          } else {
            valor += c;
          }
        }
        if (!fechou) Falha(numero, "aspas sem fim em \"" + chave + "\"");
      } else {
        while (i < texto.size() && texto[i] != ' ' && texto[i] != '\t' && texto[i] != '\r')
          valor += texto[i++];
      }
    }
    // emplace does not overwrite, so a second use of a key is reported instead of one value
    // winning.
    if (!l.chaves.emplace(chave, valor).second) Falha(numero, "\"" + chave + "\" repetido");
  }
  return l;
}

class Leitor {
 public:
  Leitor(TppReport* rep, Linha& l) : rep_(rep), l_(l) {}
  std::string Texto(const std::string& chave, const std::string& padrao = "") {
    // Noted even when the key is absent, since Fim only looks up the keys that were given.
    l_.usadas.push_back(chave);
    auto it = l_.chaves.find(chave);
    return it == l_.chaves.end() ? padrao : it->second;
  }
  // An absent or empty value gives padrao. Otherwise the whole text must be the number: for 12mm
  // stod stops at 2 of 4 characters, so it is refused. What stod throws is swallowed and ends in
  // the same error.
  double Numero(const std::string& chave, double padrao) {
    const std::string s = Texto(chave);
    if (s.empty()) return padrao;
    try {
      size_t fim = 0;
      const double v = std::stod(s, &fim);
      // "nan" and "inf" read as numbers, but are no size or place on a page
      if (fim == s.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    Falha(l_.numero, "\"" + chave + "\" não é um número: \"" + s + "\"");
  }
  TppDBPipeline* Pipeline(const std::string& chave, bool obrigatorio) {
    const std::string nome = Texto(chave);
    if (nome.empty()) {
      if (obrigatorio) Falha(l_.numero, "falta \"" + chave + "\"");
      return nullptr;
    }
    // Pipelines are looked up by UserName among the components of the report's owner, and the
    // first match wins. With no owner, a named pipeline counts as not found.
    TComponent* dono = rep_->Owner();
    for (int i = 0; dono != nullptr && i < dono->ComponentCount(); ++i)
      if (auto* p = dynamic_cast<TppDBPipeline*>(dono->Components(i)); p != nullptr && p->UserName == nome)
        return p;
    Falha(l_.numero, "pipeline \"" + nome + "\" não encontrado");
  }
  // Every key given was read: a misspelt key is an error, not a silent default.
  void Fim() {
    for (const auto& [chave, valor] : l_.chaves)
      if (std::find(l_.usadas.begin(), l_.usadas.end(), chave) == l_.usadas.end())
        Falha(l_.numero, "\"" + chave + "\" desconhecido em \"" + l_.tipo + "\"");
  }

 private:
  TppReport* rep_;
  Linha& l_;
};

// Maps the band names a template may use; group headers and footers have none, so they cannot be
// asked for.
const std::map<std::string, TppBandKind>& Faixas() {
  static const std::map<std::string, TppBandKind> m = {{"header", bkHeader},
                                                       {"title", bkTitle},
                                                       {"detail", bkDetail},
                                                       {"summary", bkSummary},
                                                       {"footer", bkFooter}};
  return m;
}

TppBand* NovaFaixa(TComponent* owner, TppBandKind k) {
  switch (k) {
    case bkHeader:
      return new TppHeaderBand(owner);
    case bkTitle:
      return new TppTitleBand(owner);
    case bkSummary:
      return new TppSummaryBand(owner);
    case bkFooter:
      return new TppFooterBand(owner);
    // Of the kinds in Faixas, only bkDetail gets here.
    default:
      return new TppDetailBand(owner);
  }
}

const std::map<std::string, TppSysVarType>& Variaveis() {
  static const std::map<std::string, TppSysVarType> m = {
      {"pageno", vtPageNo},          {"pagecount", vtPageCount}, {"pagenodesc", vtPageNoDesc},
      {"datetime", vtPrintDateTime}, {"date", vtDate},           {"time", vtTime}};
  return m;
}

// Position, size, font and alignment, common to every component. A size left out is the
// component's own (1 x 0.2 inches) in the template's units.
void Comum(Leitor& r, TppComponent* c, int linha, TppUnitType unidades) {
  // The built-in sizes are in inches, so in millimetres 1 x 0.2 becomes 25.4 x 5.08. Values given
  // in the template are not converted.
  const double fator = unidades == utMillimeters ? 25.4 : 1.0;
  c->Left = r.Numero("left", 0);
  c->Top = r.Numero("top", 0);
  c->Width = r.Numero("width", c->Width * fator);
  c->Height = r.Numero("height", c->Height * fator);
  c->Font.Name = r.Texto("font", c->Font.Name);
  // The fraction is dropped: 9.7 gives 9.
  c->Font.Size = static_cast<int>(r.Numero("size", c->Font.Size));
  if (r.Texto("bold") == "1") c->Font.Style |= fsBold;
  const std::string a = r.Texto("align", "left");
  if (a == "left")
    c->TextAlignment = taLeftJustify;
  else if (a == "center")
    c->TextAlignment = taCenter;
  else if (a == "right")
    c->TextAlignment = taRightJustify;
  else
    Falha(linha, "align \"" + a + "\" desconhecido");
}

}  // namespace

TppTemplate::TppTemplate(TppReport* report) : TComponent(report), report_(report) {}

// Walks the rows from the first and loads the first one whose name matches, leaving the pipeline
// on that row. The columns are checked on a row, so with no rows the error is that the template
// was not found.
void TppTemplate::LoadFromDatabase() {
  TppDBPipeline* p = DatabaseSettings.DataPipeline;
  if (p == nullptr || p->DataSet() == nullptr)
    throw EReportTemplateError("Modelo de relatório sem pipeline.");
  p->Open();
  for (p->First(); !p->Eof(); p->Next()) {
    TField* nome = p->Field(DatabaseSettings.NameField);
    TField* modelo = p->Field(DatabaseSettings.TemplateField);
    if (nome == nullptr || modelo == nullptr)
      throw EReportTemplateError("Modelo de relatório: colunas \"" + DatabaseSettings.NameField + "\"/\"" +
                                 DatabaseSettings.TemplateField + "\" ausentes.");
    if (nome->AsString() == DatabaseSettings.Name) {
      LoadFromText(modelo->AsString());
      return;
    }
  }
  throw EReportTemplateError("Modelo de relatório \"" + DatabaseSettings.Name + "\" não encontrado.");
}

void TppTemplate::LoadFromFile() {
  // Binary mode can leave a carriage return at the end of a line; Divide treats it as a blank.
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EReportTemplateError("Modelo de relatório \"" + FileName + "\" não encontrado.");
  std::ostringstream s;
  s << in.rdbuf();
  LoadFromText(s.str());
}

void TppTemplate::LoadFromText(const std::string& text) {
  if (Format != ftASCII) throw EReportTemplateError("Modelo de relatório: só o formato texto é lido.");
  std::vector<Linha> linhas;
  {
    std::istringstream in(text);
    std::string s;
    int n = 0;
    while (std::getline(in, s)) {
      // Skipped lines count too, so the number in an error matches the text.
      ++n;
      Linha l = Divide(s, n);
      if (l.tipo.empty() || l.tipo[0] == '#') continue;
      linhas.push_back(std::move(l));
    }
  }
  if (linhas.empty() || linhas[0].tipo != "report")
    Falha(linhas.empty() ? 1 : linhas[0].numero, "o modelo começa por \"report\"");
  // Built apart first: a fault anywhere leaves the report as it was.
  auto novo = std::make_unique<TComponent>(nullptr);
  TppDBPipeline* principal = nullptr;
  TppUnitType unidades = utInches;
  // A copy, so a later error leaves the report's own setup untouched.
  TppPrinterSetup setup = report_->PrinterSetup;
  std::vector<TppBand*> faixas;
  std::map<TppBand*, std::vector<TppComponent*>> itens;
  TppBand* faixa = nullptr;
  for (Linha& l : linhas) {
    Leitor r(report_, l);
    if (l.tipo == "report") {
      // Comparing addresses works because linhas no longer grows in this loop.
      if (&l != &linhas[0]) Falha(l.numero, "\"report\" repetido");
      principal = r.Pipeline("pipeline", false);
      const std::string u = r.Texto("units", "in");
      if (u == "mm")
        unidades = utMillimeters;
      else if (u != "in")
        Falha(l.numero, "units \"" + u + "\" desconhecido");
      setup.PaperName = r.Texto("paper", setup.PaperName);
      if (setup.PaperName != "A4" && setup.PaperName != "Letter")
        Falha(l.numero, "paper \"" + setup.PaperName + "\"");
      const std::string o = r.Texto("orientation", "portrait");
      if (o == "landscape")
        setup.Orientation = poLandscape;
      else if (o == "portrait")
        setup.Orientation = poPortrait;
      else
        Falha(l.numero, "orientation \"" + o + "\" desconhecido");
      // -1 stands for no margin given, so the setup keeps its four margins, while 0 does set them
      // to zero. The value is in millimetres whatever units says.
      const double m = r.Numero("margin", -1);
      if (m >= 0) setup.mmMarginTop = setup.mmMarginBottom = setup.mmMarginLeft = setup.mmMarginRight = m;
    } else if (l.tipo == "band") {
      const std::string k = r.Texto("kind");
      auto it = Faixas().find(k);
      if (it == Faixas().end()) Falha(l.numero, "band kind \"" + k + "\" desconhecido");
      // Each kind may appear once in a template.
      for (TppBand* b : faixas)
        if (b->BandKind() == it->second) Falha(l.numero, "band \"" + k + "\" repetida");
      faixa = NovaFaixa(novo.get(), it->second);
      // The default height of 0.3 inches becomes 7.62 in millimetres; units is already known
      // because the report line came first.
      faixa->Height = r.Numero("height", faixa->Height * (unidades == utMillimeters ? 25.4 : 1.0));
      if (r.Texto("stretch") == "1") faixa->PrintHeight = phDynamic;
      faixas.push_back(faixa);
    } else {
      if (faixa == nullptr) Falha(l.numero, "\"" + l.tipo + "\" fora de uma band");
      TppComponent* c = nullptr;
      if (l.tipo == "label") {
        auto* x = new TppLabel(novo.get());
        x->Caption = r.Texto("caption");
        c = x;
      } else if (l.tipo == "text") {
        auto* x = new TppDBText(novo.get());
        x->DataPipeline = r.Pipeline("pipeline", true);
        x->DataField = r.Texto("field");
        x->DisplayFormat = r.Texto("format");
        if (x->DataField.empty()) Falha(l.numero, "falta \"field\"");
        c = x;
      } else if (l.tipo == "memo") {
        auto* x = new TppDBMemo(novo.get());
        x->DataPipeline = r.Pipeline("pipeline", true);
        x->DataField = r.Texto("field");
        x->Stretch = r.Texto("stretch") == "1";
        if (x->DataField.empty()) Falha(l.numero, "falta \"field\"");
        c = x;
      } else if (l.tipo == "sysvar") {
        auto* x = new TppSystemVariable(novo.get());
        const std::string v = r.Texto("var", "pageno");
        auto it = Variaveis().find(v);
        if (it == Variaveis().end()) Falha(l.numero, "var \"" + v + "\" desconhecido");
        x->VarType = it->second;
        x->DisplayFormat = r.Texto("format");
        c = x;
      } else if (l.tipo == "line") {
        c = new TppLine(novo.get());
      } else {
        Falha(l.numero, "\"" + l.tipo + "\" desconhecido");
      }
      Comum(r, c, l.numero, unidades);
      itens[faixa].push_back(c);
    }
    // Has to follow all the reads for this line, Comum included, or keys not yet asked for would
    // be refused as unknown.
    r.Fim();
  }
  // The old layout goes, the new one moves into the report.
  while (report_->BandCount() > 0) delete report_->Bands(0);
  report_->DataPipeline = principal;
  report_->Units = unidades;
  report_->PrinterSetup = setup;
  for (TppBand* b : faixas) {
    // Ownership moves from novo to the report; whatever novo still owned would be destroyed with
    // it on return.
    novo->RemoveComponent(b);
    report_->InsertComponent(b);
    b->SetReport(report_);
    for (TppComponent* c : itens[b]) {
      novo->RemoveComponent(c);
      report_->InsertComponent(c);
      c->SetBand(b);
    }
  }
}
