/*
 * Lays out banded reports as pages of items placed in pixels, then writes them as PDF or records
 * them as print jobs. Print calls Layout, which runs PpLayout over the report's rows once, or
 * twice when page totals are wanted. Itens turns a band into items, asking components for their
 * Text. They read page numbers and running totals that the layout keeps in the root report and the
 * calc objects, so those must be set before a band prints. Bands, components and groups hold plain
 * pointers to one another, which setters and destructors keep in step.
 */
#include "platform/report/ppreport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/core/settings.h"
#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"
#include "platform/data/fields.h"
#include "platform/report/reporttext.h"
#include "platform/ui/dialogs.h"

namespace {

std::function<void(const TppOutput&)>& Observador() {
  static std::function<void(const TppOutput&)> o;
  return o;
}

std::vector<TppOutput>& Trabalhos() {
  static std::vector<TppOutput> t;
  return t;
}

int AlturaLinha(const TFont& f) {
  return ReportLineHeight(f);
}

// Breaks text into lines of at most width pixels, at spaces where it can.
std::vector<std::string> Quebra(const std::string& texto, int width, const TFont& font, bool wrap) {
  return ReportWrapText(texto, width, font, wrap);
}

std::string Formata(const TField* f, const std::string& formato) {
  if (f == nullptr) return "";
  // A null field or an empty format falls back on the field's own text; types other than numbers
  // and dates ignore the format.
  if (formato.empty() || f->IsNull()) return f->DisplayText();
  switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftLargeint:
      return FormatFloat(formato, f->AsFloat());
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return FormatDateTime(formato, f->AsDateTime());
    default:
      return f->DisplayText();
  }
}

std::string Junta(const std::vector<std::string>& linhas) {
  std::string s;
  for (size_t i = 0; i < linhas.size(); ++i) s += (i ? "\n" : "") + linhas[i];
  return s;
}

}  // namespace

void SetReportOutputObserver(std::function<void(const TppOutput&)> observer) {
  Observador() = std::move(observer);
}
const std::vector<TppOutput>& PrintJobs() {
  return Trabalhos();
}
void ClearPrintJobs() {
  Trabalhos().clear();
}

// ---- pipeline ----

void TppDBPipeline::Open() {
  if (TDataSet* ds = DataSet(); ds && !ds->Active()) ds->Open();
}
void TppDBPipeline::First() {
  Open();
  if (TDataSet* ds = DataSet()) ds->First();
}
void TppDBPipeline::Next() {
  if (TDataSet* ds = DataSet()) ds->Next();
}
bool TppDBPipeline::Eof() const {
  TDataSet* ds = DataSet();
  // No dataset, or a closed one, counts as the end, so row loops simply do not run.
  return ds == nullptr || !ds->Active() || ds->Eof();
}
TField* TppDBPipeline::Field(const std::string& name) const {
  TDataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return nullptr;
  return ds->FindField(name);
}

// ---- components ----

TppComponent::TppComponent(TComponent* owner) : TComponent(owner) {
  Font.Name = "Arial";
  Font.Size = 10;
  Font.Color = clBlack;
}
TppComponent::~TppComponent() {
  SetBand(nullptr);
}
// Keeps band_ and the band's objects_ in step. The order in objects_ is the order of layout, and a
// component that changes band goes to the end.
void TppComponent::SetBand(TppBand* band) {
  if (band == band_) return;
  if (band_) std::erase(band_->objects_, this);
  band_ = band;
  if (band_) band_->objects_.push_back(this);
}
std::string TppComponent::Text(const TppCustomReport&) const {
  return "";
}
std::string TppLabel::Text(const TppCustomReport&) const {
  return Caption;
}
std::string TppDBText::Text(const TppCustomReport&) const {
  return DataPipeline ? Formata(DataPipeline->Field(DataField), DisplayFormat) : "";
}
std::string TppMemo::Text(const TppCustomReport&) const {
  std::vector<std::string> v;
  for (int i = 0; i < Lines.Count(); ++i) v.push_back(Lines[i]);
  return Junta(v);
}
std::string TppDBMemo::Text(const TppCustomReport&) const {
  const TField* f = DataPipeline ? DataPipeline->Field(DataField) : nullptr;
  return f ? f->AsString() : "";
}
std::string TppSystemVariable::Text(const TppCustomReport& r) const {
  // Dates show the moment Layout began, so they agree on all pages.
  auto data = [&](const char* padrao) {
    return FormatDateTime(DisplayFormat.empty() ? padrao : DisplayFormat, r.PrintDateTime());
  };
  switch (VarType) {
    case vtPageNo:
      return std::to_string(r.AbsolutePageNo());
    case vtPageCount:
      // Still 0 on the first of two passes; the second prints the real total.
      return std::to_string(r.PageCount());
    case vtPageNoDesc:
      return "Page " + std::to_string(r.AbsolutePageNo()) + " of " + std::to_string(r.PageCount());
    case vtGroupPageNo:
      return std::to_string(r.GroupPageNo());
    case vtGroupPageCount:
      return std::to_string(r.GroupPageCount());
    case vtGroupPageNoDesc:
      return "Page " + std::to_string(r.GroupPageNo()) + " of " + std::to_string(r.GroupPageCount());
    case vtPrintDateTime:
      return data("dd/mm/yyyy hh:nn:ss");
    case vtDate:
      return data("dd/mm/yyyy");
    case vtTime:
      return data("hh:nn:ss");
  }
  return "";
}
// value_ is the running total at the time the band prints, not a sum worked out here. Without a
// format, a count prints as a whole number and a sum with up to two decimals.
std::string TppDBCalc::Text(const TppCustomReport&) const {
  if (DisplayFormat.empty())
    return DBCalcType == dcCount ? std::to_string(static_cast<long long>(value_))
                                 : FormatFloat("0.##", value_);
  return FormatFloat(DisplayFormat, value_);
}
// Itens looks for a region's children in the region's own band, so a child on another band does
// not print.
void TppComponent::SetRegion(TppRegion* region) {
  region_ = region;
}
// Runs before ~TppComponent takes the region off its band, so the children can still be found
// through it.
TppRegion::~TppRegion() {
  if (Band() == nullptr) return;
  for (int i = 0; i < Band()->ObjectCount(); ++i)
    if (Band()->Objects(i)->region_ == this) Band()->Objects(i)->region_ = nullptr;
}
std::string TppDBImage::Bytes() const {
  const TField* f = DataPipeline ? DataPipeline->Field(DataField) : nullptr;
  return f && !f->IsNull() ? f->AsString() : std::string();
}
bool TppDBCheckBox::Checked() const {
  const TField* f = DataPipeline ? DataPipeline->Field(DataField) : nullptr;
  return f != nullptr && f->AsString() == BooleanTrue;
}
std::string TppDBCheckBox::Text(const TppCustomReport&) const {
  return Checked() ? "[X]" : "[ ]";
}
TppSubReport::TppSubReport(TComponent* owner) : TppComponent(owner), Report(nullptr) {
  Report = new TppChildReport(this, nullptr);
}

// ---- bands and groups ----

TppBand::TppBand(TComponent* owner, TppBandKind kind) : TComponent(owner), kind_(kind) {}
TppBand::~TppBand() {
  // band_ is cleared directly: SetBand would erase from objects_ while the loop walks it.
  for (TppComponent* c : objects_) c->band_ = nullptr;
  objects_.clear();
  SetReport(nullptr);
}
void TppBand::SetReport(TppCustomReport* report) {
  if (report == report_) return;
  if (report_) std::erase(report_->bands_, this);
  report_ = report;
  if (report_) report_->bands_.push_back(this);
}

// Group bands get report_ directly and stay out of bands_, so DoTipo does not find them; Executa
// prints them through groups_. The order of groups_ is the nesting, outermost first.
TppGroup::TppGroup(TComponent* owner, TppCustomReport* report) : TComponent(owner), report_(report) {
  HeaderBand = new TppGroupHeaderBand(this);
  FooterBand = new TppGroupFooterBand(this);
  HeaderBand->group_ = this;
  FooterBand->group_ = this;
  HeaderBand->report_ = report;
  FooterBand->report_ = report;
  if (report_) report_->groups_.push_back(this);
}
TppGroup::~TppGroup() {
  if (report_) std::erase(report_->groups_, this);
}

// ---- reports ----

TppCustomReport::TppCustomReport(TComponent* owner) : TComponent(owner) {}
// Whatever outlives the report loses its pointer to it, so later destructors do not reach into
// freed lists.
TppCustomReport::~TppCustomReport() {
  for (TppBand* b : bands_) b->report_ = nullptr;
  for (TppGroup* g : groups_) {
    g->report_ = nullptr;
    g->HeaderBand->report_ = nullptr;
    g->FooterBand->report_ = nullptr;
  }
}
int TppCustomReport::AbsolutePageNo() const {
  return root_ ? root_->page_ : 0;
}
int TppCustomReport::PageCount() const {
  return root_ ? root_->pageCount_ : 0;
}
// Numbering starts at 1 in each run: a run begun on page 4 shows 3 on page 6.
int TppCustomReport::GroupPageNo() const {
  return root_ ? root_->page_ - root_->groupPage_ + 1 : 0;
}
// A run ends where the next one recorded by the first pass starts, or after the last page. With
// runs starting on pages 1 and 4 of 7, the first has 4 - 1 = 3 pages and the second 8 - 4 = 4.
int TppCustomReport::GroupPageCount() const {
  if (root_ == nullptr) return 0;
  const int inicio = root_->groupPage_;
  int fim = root_->pageCount_ + 1;
  for (int r : root_->runsBefore_)
    if (r > inicio) {
      fim = r;
      break;
    }
  return std::max(fim - inicio, 0);
}
TDateTime TppCustomReport::PrintDateTime() const {
  return root_ ? root_->printed_ : 0;
}
int TppCustomReport::Pixels(double value) const {
  const double pol = Units == utInches ? value : value / 25.4;
  return static_cast<int>(std::lround(pol * kQRPixelsPerInch));
}

TppChildReport::TppChildReport(TComponent* owner, TppReport* parent) : TppCustomReport(owner) {
  root_ = parent;
}

TppReport::TppReport(TComponent* owner) : TppCustomReport(owner) {
  root_ = this;
}

// Lays out one report into pages. y is where the next band goes and topo where the room below the
// page headers starts; both, like largura and altura, are pixels inside the margins, and
// NovaPagina sets them for each page.
struct PpLayout {
  TppReport& rep;
  std::vector<TQRPreparedPage>& pages;
  int largura = 0, altura = 0, y = 0, topo = 0;

  static std::vector<TppBand*> DoTipo(const TppCustomReport& r, TppBandKind k) {
    std::vector<TppBand*> v;
    for (TppBand* b : r.bands_)
      if (b->BandKind() == k) v.push_back(b);
    return v;
  }
  // Room kept free at the foot of a page: the design heights of the footers visible now, without
  // any growth.
  int AlturaRodape() const {
    int h = 0;
    for (TppBand* b : DoTipo(rep, bkFooter))
      if (b->Visible) h += rep.Pixels(b->Height);
    return h;
  }
  TQRPreparedPage& Atual() { return pages.back(); }

  // The items of a band as they print, from y; returns the band's height.
  int Itens(TppBand* b, TppCustomReport& dono, int y0, int x0, std::vector<TQRPageItem>& saida) {
    // How far each component's bottom has moved from its design place. Only those laid out earlier
    // are in it, so ShiftRelativeTo has an effect only when it names a component that comes before
    // this one.
    std::vector<std::pair<const TppComponent*, int>> crescimento;
    int h = dono.Pixels(b->Height);
    // The band's own item goes in ahead of its contents and is filled at the end, when the height
    // is known. It is kept by index, since push_back may move the items.
    saida.push_back({});
    const size_t faixa = saida.size() - 1;
    // One component, moved down by how far the bottom of the one it is placed below moved
    // (its own move and growth) and by desloc (its region's move); returns its item's
    // bottom, or y0 when it does not print.
    std::function<int(TppComponent*, int)> um = [&](TppComponent* c, int desloc) -> int {
      // The handler runs before Visible, the text and the position are read, so it may change
      // them.
      if (c->OnPrint) c->OnPrint(c);
      if (!c->Visible) return y0;
      TQRPageItem it;
      it.Name = c->Name();
      it.X = x0 + dono.Pixels(c->Left);
      it.W = dono.Pixels(c->Width);
      const int hProjeto = dono.Pixels(c->Height);
      it.H = hProjeto;
      int topoItem = dono.Pixels(c->Top) + desloc;
      for (auto& [alvo, cresceu] : crescimento)
        if (alvo == c->ShiftRelativeTo) topoItem += cresceu;
      it.Y = y0 + topoItem;
      it.Font = c->Font;
      it.Alignment = c->TextAlignment;
      it.Kind = c->Kind();
      if (auto* regiao = dynamic_cast<TppRegion*>(c)) {
        const size_t pos = saida.size();
        saida.push_back(it);
        // Children share the region's move, and the region stretches to the lowest of them but
        // does not shrink below its design height.
        const int moveu = topoItem - dono.Pixels(c->Top);
        int fundo = it.Y + hProjeto;
        for (TppComponent* filho : b->objects_)
          if (filho->Region() == regiao) fundo = std::max(fundo, um(filho, moveu));
        saida[pos].H = fundo - it.Y;
        // Move plus growth: designed at 10 with height 20, now at 15 with height 28, the bottom
        // went down by 15 + 28 - 10 - 20 = 13.
        crescimento.emplace_back(c, topoItem + saida[pos].H - dono.Pixels(c->Top) - hProjeto);
        return fundo;
      }
      if (auto* sub = dynamic_cast<TppSubReport*>(c)) {
        // The child's rows under each other, inside the parent band.
        int ys = it.Y;
        TppChildReport* filho = sub->Report;
        auto faixas = [&](TppBandKind k) {
          for (TppBand* fb : DoTipo(*filho, k)) {
            if (fb->BeforePrint) fb->BeforePrint(fb);
            if (!fb->Visible) continue;
            ys += Itens(fb, *filho, ys, it.X, saida);
            if (fb->AfterPrint) fb->AfterPrint(fb);
          }
        };
        faixas(bkTitle);
        if (filho->DataPipeline) {
          // The child's rows start over each time its parent band is laid out, also when that band
          // is laid out again on a new page.
          for (filho->DataPipeline->First(); !filho->DataPipeline->Eof(); filho->DataPipeline->Next())
            faixas(bkDetail);
        }
        faixas(bkSummary);
        // Takes the height of the rows alone, even below the design height; the growth is then
        // negative and what follows it moves up.
        it.H = std::max(ys - it.Y, 0);
        crescimento.emplace_back(c, topoItem + it.H - dono.Pixels(c->Top) - hProjeto);
        return it.Y + it.H;
      }
      if (dynamic_cast<TppLine*>(c)) {
        it.Kind = "shape";
        it.Shape = qrsHorLine;
      } else if (dynamic_cast<TppShape*>(c)) {
        it.Kind = "shape";
        it.Shape = qrsRectangle;
      } else if (auto* img = dynamic_cast<TppImage*>(c)) {
        int pw = 0, ph = 0;
        std::string png;
        const std::string tipo = img->GraphicType.empty() ? std::string("picture") : img->GraphicType;
        if (DecodeReportPicture(img->Bytes(), img->GraphicType, png, pw, ph)) {
          it.ImageData = std::move(png);
          it.ImageInfo = tipo + " " + std::to_string(pw) + "x" + std::to_string(ph);
        } else {
          it.ImageInfo = tipo + " empty";
        }
      } else if (auto* memo = dynamic_cast<TppMemo*>(c)) {
        std::vector<std::string> linhas = Quebra(c->Text(dono), it.W, c->Font, memo->WordWrap);
        const int lh = AlturaLinha(c->Font);
        // Five lines of 16 pixels stretch a design height of 40 to 80. Without Stretch only the 40
        // / 16 = 2 whole lines that fit are kept, and at least one.
        if (memo->Stretch) {
          it.H = std::max(hProjeto, static_cast<int>(linhas.size()) * lh);
        } else {
          linhas.resize(std::min(linhas.size(), static_cast<size_t>(std::max(1, hProjeto / lh))));
        }
        it.Text = Junta(linhas);
      } else {
        it.Text = c->Text(dono);
      }
      crescimento.emplace_back(c, topoItem + it.H - dono.Pixels(c->Top) - hProjeto);
      saida.push_back(it);
      return it.Y + it.H;
    };
    for (TppComponent* c : b->objects_) {
      if (c->Region() != nullptr) continue;
      const int fundo = um(c, 0);
      const bool cresce = b->PrintHeight == phDynamic || dynamic_cast<TppSubReport*>(c) != nullptr;
      if (cresce) h = std::max(h, fundo - y0);
    }
    TQRPageItem& f = saida[faixa];
    f.Kind = "band";
    f.Name = b->Name();
    f.X = x0;
    f.Y = y0;
    f.W = largura - x0;
    f.H = h;
    return h;
  }

  // Prints a band of the main report at y, on a new page when it does not fit.
  void Imprime(TppBand* b, bool podeQuebrar = true) {
    if (b->BeforePrint) b->BeforePrint(b);
    if (!b->Visible) return;
    // Laid out from 0, as the height must be known before the page is chosen; y is added further
    // down.
    std::vector<TQRPageItem> itens;
    int h = Itens(b, rep, 0, 0, itens);
    const int pagina = altura - AlturaRodape() - topo;  // room of a page below its header
    // With 900 pixels above the footers and headers down to 150, the room is 750. At y 700 a band
    // of 800 is split, while one of 300 would end at 1000 and moves whole to the next page.
    if (podeQuebrar && y + h > altura - AlturaRodape() && h > pagina) {
      Reparte(itens, h);
      if (b->AfterPrint) b->AfterPrint(b);
      return;
    }
    // With nothing yet below the headers, a move would gain no room. Headers and footers come with
    // podeQuebrar off, since they print while pages are being changed.
    if (podeQuebrar && y + h > altura - AlturaRodape() && y > topo) {
      FimPagina();
      NovaPagina();
      // Laid out again on the new page: page numbers and handlers see it.
      itens.clear();
      // The handler runs a second time for a band that moves, so it must bear being repeated.
      if (b->BeforePrint) b->BeforePrint(b);
      h = Itens(b, rep, 0, 0, itens);
    }
    for (TQRPageItem& it : itens) {
      it.Y += y;
      Atual().Items.push_back(std::move(it));
    }
    y += h;
    if (b->AfterPrint) b->AfterPrint(b);
  }

  // A band taller than a page goes on over the next pages: an item that would cross the
  // foot of the page starts the next one, unless it is taller than a page itself (then its
  // own items decide); what crosses the foot where the band is cut ends there.
  void Reparte(std::vector<TQRPageItem>& itens, int h) {
    // Cuts only go downwards, so the items must come in order of Y; a stable sort keeps the band's
    // own item ahead of contents at the same height.
    std::stable_sort(itens.begin(), itens.end(),
                     [](const TQRPageItem& a, const TQRPageItem& b) { return a.Y < b.Y; });
    const int pagina = altura - AlturaRodape() - topo;
    int corte = 0;  // the band's position at the top of this page
    int base = y;   // where that position prints on this page
    size_t desde = Atual().Items.size();
    for (TQRPageItem& it : itens) {
      const int pe = altura - AlturaRodape();
      // With pe 900, base 700 and corte 0, an item at 150 with height 80 would end at 930 and so
      // starts the next page. The test against corte keeps an item already at the cut from cutting
      // again.
      if (it.Y > corte && base + it.Y - corte + it.H > pe && it.H <= pagina) {
        // Trimmed before FimPagina adds the footers, which lie below this edge, and only from
        // desde on, so items of earlier bands stay as they are.
        for (size_t i = desde; i < Atual().Items.size(); ++i) {
          TQRPageItem& p = Atual().Items[i];
          if (p.Y + p.H > pe) p.H = std::max(pe - p.Y, 0);
        }
        FimPagina();
        NovaPagina();
        corte = it.Y;
        base = y;
        desde = Atual().Items.size();
      }
      it.Y = base + it.Y - corte;
      Atual().Items.push_back(std::move(it));
    }
    // What is left of the band below the last cut: cut at 150 onto a page with headers down to
    // 150, a band of 800 ends at 150 + 800 - 150 = 800.
    y = base + h - corte;
  }

  void NovaPagina() {
    TQRPreparedPage p;
    p.Number = static_cast<int>(pages.size()) + 1;
    rep.page_ = p.Number;
    const bool carta = rep.PrinterSetup.PaperName == "Letter";
    // Tenths of a millimetre: 2100 by 2970 is A4, used for any paper name but Letter.
    const int curto = carta ? 2159 : 2100, longo = carta ? 2794 : 2970;
    p.Orientation = rep.PrinterSetup.Orientation;
    p.PaperWidth = p.Orientation == poLandscape ? longo : curto;
    p.PaperLength = p.Orientation == poLandscape ? curto : longo;
    const auto& s = rep.PrinterSetup;
    p.LeftMargin = static_cast<int>(std::lround(s.mmMarginLeft * 10));
    p.TopMargin = static_cast<int>(std::lround(s.mmMarginTop * 10));
    p.Width = QRPixels(p.PaperWidth - p.LeftMargin - static_cast<int>(std::lround(s.mmMarginRight * 10)));
    p.Height = QRPixels(p.PaperLength - p.TopMargin - static_cast<int>(std::lround(s.mmMarginBottom * 10)));
    largura = p.Width;
    altura = p.Height;
    // The page must be in the list, and y back at 0, before the headers print onto it.
    pages.push_back(p);
    y = 0;
    if (rep.OnStartPage) rep.OnStartPage(&rep);
    for (TppBand* b : DoTipo(rep, bkHeader)) Imprime(b, false);
    topo = y;
  }

  void FimPagina() {
    y = altura - AlturaRodape();
    for (TppBand* b : DoTipo(rep, bkFooter)) Imprime(b, false);
    if (rep.OnEndPage) rep.OnEndPage(&rep);
  }

  std::vector<TppDBCalc*> Calculos() const {
    std::vector<TppDBCalc*> v;
    auto junta = [&](TppBand* b) {
      for (TppComponent* c : b->objects_)
        if (auto* k = dynamic_cast<TppDBCalc*>(c)) v.push_back(k);
    };
    for (TppBand* b : rep.bands_) junta(b);
    for (TppGroup* g : rep.groups_) {
      junta(g->HeaderBand);
      junta(g->FooterBand);
    }
    return v;
  }

  // A field that is not found gives "" on each row, so such a group breaks only on the first row
  // or along with an outer group.
  std::string ValorQuebra(const TppGroup* g) const {
    TppDBPipeline* p = g->DataPipeline ? g->DataPipeline : rep.DataPipeline;
    const TField* f = p ? p->Field(g->BreakName) : nullptr;
    return f ? f->AsString() : "";
  }

  void Executa() {
    pages.clear();
    rep.groupPage_ = 1;
    rep.runs_.assign(1, 1);
    const std::vector<TppDBCalc*> calcs = Calculos();
    for (TppDBCalc* k : calcs) k->value_ = 0;
    auto zera = [&](const TppGroup* g) {
      for (TppDBCalc* k : calcs)
        if (k->ResetGroup == g) k->value_ = 0;
    };
    TppDBPipeline* p = rep.DataPipeline;
    // Moves to the first row before the page is made, so that its headers can show that row's
    // fields.
    if (p) p->First();
    NovaPagina();
    for (TppBand* b : DoTipo(rep, bkTitle)) Imprime(b);
    const auto& grupos = rep.groups_;
    std::vector<std::string> anteriores(grupos.size());
    bool primeira = true;
    auto rodapes = [&](size_t desde) {
      // Innermost group first; a total is cleared only after its footer has shown it.
      for (size_t i = grupos.size(); i-- > desde;) {
        Imprime(grupos[i]->FooterBand);
        zera(grupos[i]);
      }
    };
    auto linha = [&] {
      // The outermost group whose value changed; those inside it break too. With state and city
      // groups, a new state ends the city even when the city's name is the same.
      size_t quebra = grupos.size();
      for (size_t i = 0; i < grupos.size(); ++i)
        if (primeira || ValorQuebra(grupos[i]) != anteriores[i]) {
          quebra = i;
          break;
        }
      if (!primeira && quebra < grupos.size()) {
        // The footers belong to the run that ends: they print on its last row.
        TDataSet* ds = p ? p->DataSet() : nullptr;
        if (ds) ds->Prior();
        rodapes(quebra);
        if (ds) ds->Next();
      }
      for (size_t i = quebra; i < grupos.size(); ++i) {
        if (grupos[i]->NewPage && !primeira && y > topo) {
          FimPagina();
          NovaPagina();
        }
        if (grupos[i]->ResetPageNo) {
          rep.groupPage_ = rep.page_;
          if (rep.runs_.empty() || rep.runs_.back() != rep.page_) rep.runs_.push_back(rep.page_);
        }
        zera(grupos[i]);
        anteriores[i] = ValorQuebra(grupos[i]);
        Imprime(grupos[i]->HeaderBand);
      }
      primeira = false;
      // A row is added after the old footers and the new headers but before the details, so a
      // footer shows its finished run and a detail includes its own row.
      for (TppDBCalc* k : calcs) {
        if (k->DBCalcType == dcCount) {
          k->value_ += 1;
        } else {
          TppDBPipeline* kp = k->DataPipeline ? k->DataPipeline : p;
          const TField* f = kp ? kp->Field(k->DataField) : nullptr;
          if (f && !f->IsNull()) k->value_ += f->AsFloat();
        }
      }
      for (TppBand* b : DoTipo(rep, bkDetail)) Imprime(b);
    };
    // Without a pipeline the details print once. With one that has no rows, groups and details are
    // skipped, yet title and summary print.
    if (p == nullptr) {
      linha();
    } else {
      for (; !p->Eof(); p->Next()) linha();
    }
    if (!primeira) rodapes(0);
    for (TppBand* b : DoTipo(rep, bkSummary)) Imprime(b);
    FimPagina();
  }
};

namespace {

// These totals are known only after a whole layout, so finding one of them forces a first pass.
bool PrecisaTotal(const TppCustomReport& r) {
  auto tem = [](const TppBand* b) {
    for (int i = 0; i < b->ObjectCount(); ++i) {
      const TppComponent* c = b->Objects(i);
      if (auto* v = dynamic_cast<const TppSystemVariable*>(c);
          v && (v->VarType == vtPageCount || v->VarType == vtPageNoDesc || v->VarType == vtGroupPageCount ||
                v->VarType == vtGroupPageNoDesc))
        return true;
    }
    return false;
  };
  for (int i = 0; i < r.BandCount(); ++i)
    if (tem(r.Bands(i))) return true;
  for (int i = 0; i < r.GroupCount(); ++i)
    if (tem(r.Groups(i)->HeaderBand) || tem(r.Groups(i)->FooterBand)) return true;
  return false;
}

}  // namespace

void TppReport::Layout() {
  printed_ = ReportNow();
  pageCount_ = 0;
  runsBefore_.clear();
  if (BeforePrint) BeforePrint(this);
  PpLayout l{*this, pages_};
  if (PassSetting == psTwoPass || PrecisaTotal(*this)) {
    // This pass only counts: the second Executa clears its pages and prints the bands again,
    // calling band and component handlers once more.
    l.Executa();
    pageCount_ = static_cast<int>(pages_.size());
    runsBefore_ = runs_;
  }
  l.Executa();
  pageCount_ = static_cast<int>(pages_.size());
  if (AfterPrint) AfterPrint(this);
}

void TppReport::PrintToScreen() {
  Layout();
}

void TppReport::Print() {
  TppOutput saida;
  saida.Report = Name();
  saida.Device = DeviceType;
  if (DeviceType == "PDFFile" || DeviceType == "PDF") {
    if (TextFileName.empty()) throw EInOutError("No file name for the report");
    Layout();
    WriteReportPdf(pages_, TextFileName);
    saida.File = TextFileName;
  } else if (DeviceType == "Printer") {
    // The print dialog, when on, may call the job off.
    if (ShowPrintDialog) {
      TPrintDialog dialogo(nullptr);
      // Called off: no layout, no job, and the observer is not told.
      if (!dialogo.Execute()) return;
    }
    Layout();
    const std::string pasta = KorvaSetting(kSettingPrinterFolder);
    // With no folder set, the job is laid out and recorded but not written.
    if (!pasta.empty()) {
      ForceDirectories(pasta);
      const std::string base = Name().empty() ? std::string("report") : Name();
      std::string arquivo;
      // Takes the first free number, so earlier jobs are kept: report-1.pdf, then report-2.pdf.
      for (int n = 1;; ++n) {
        arquivo = (std::filesystem::path(pasta) / (base + "-" + std::to_string(n) + ".pdf")).string();
        if (!std::filesystem::exists(arquivo)) break;
      }
      WriteReportPdf(pages_, arquivo);
      saida.File = arquivo;
    }
  } else {
    // Any other device gets the layout only; the observer still receives the pages.
    Layout();
  }
  saida.Pages = static_cast<int>(pages_.size());
  saida.PageList = pages_;
  if (DeviceType == "Printer") Trabalhos().push_back(saida);
  if (Observador()) Observador()(saida);
}
