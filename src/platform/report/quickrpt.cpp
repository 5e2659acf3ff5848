/*
 * Lays out a banded report into pages of positioned items, and renders those pages as text.
 * Prepare walks the dataset and drives a Paginador, which places bands from top to bottom, breaks
 * pages and copies each printed component into a TQRPageItem. The results stay in pages_, so logs,
 * text and export work from copies and not from the live components. Bands and printables register
 * themselves in their parent's list and leave it on destruction.
 */
#include "platform/report/quickrpt.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"
#include "platform/data/fields.h"
#include "platform/report/reporttext.h"

namespace {

constexpr int kCellWidth = 8;    // pixels of one character of the text rendering
constexpr int kCellHeight = 16;  // pixels of one line

// The function-local static is built on first use, so a clock can be set even during static
// initialization. An empty function means the system time.
std::function<TDateTime()>& Clock() {
  static std::function<TDateTime()> clock;
  return clock;
}

TDateTime Agora() {
  return Clock() ? Clock()() : Now();
}

// The width an auto-sized item takes: its text in the face it prints in.
int LarguraTexto(const std::string& text, const TFont& font) {
  // The small subtraction keeps rounding noise from costing a pixel: 40.0000001 gives 40, while
  // 40.2 gives 41.
  return static_cast<int>(std::ceil(ReportTextWidth(text, font) - 1e-6));
}

const char* NomeAlinhamento(TAlignment a) {
  switch (a) {
    case taRightJustify:
      return "right";
    case taCenter:
      return "center";
    default:
      return "left";
  }
}

}  // namespace

int QRPixels(int tenthsOfMm) {
  // Tenths of a millimetre to whole pixels, rounded down: 254 gives 96 and 2100 gives 793. The
  // small addition keeps a product that lands just under a whole number from losing a pixel.
  return static_cast<int>(std::floor(tenthsOfMm / 254.0 * kQRPixelsPerInch + 1e-9));
}

void SetReportClock(std::function<TDateTime()> clock) {
  Clock() = std::move(clock);
}

TDateTime ReportNow() {
  return Agora();
}

// ---- page ----

void TQRPage::SetOrientation(TPrinterOrientation o) {
  // The sides are swapped only on a real change; setting the same orientation twice must not turn
  // the sheet back.
  if (o == orientation_) return;
  orientation_ = o;
  std::swap(length_, width_);
}

// ---- items ----

TQRPrintable::TQRPrintable(TComponent* owner) : TComponent(owner) {
  Font.Name = "Arial";
  Font.Size = 10;
}

TQRPrintable::~TQRPrintable() {
  SetParent(nullptr);
}

void TQRPrintable::SetParent(TQRCustomBand* band) {
  if (band == parent_) return;
  // Leaves the old band's list before joining the new one, so an item is listed in one band at a
  // time. Its place in the list is its printing order.
  if (parent_) std::erase(parent_->items_, this);
  parent_ = band;
  if (parent_) parent_->items_.push_back(this);
}

std::string TQRPrintable::PrintText(const TCustomQuickRep&, int) const {
  return "";
}

std::string TQRLabel::PrintText(const TCustomQuickRep&, int) const {
  return Caption;
}

std::string TQRDBText::PrintText(const TCustomQuickRep&, int) const {
  // Reads the record the dataset stands on at the moment of printing, so the value depends on the
  // loop in Prepare. A closed or empty dataset, or an unknown field, prints as blank.
  if (DataSet == nullptr || !DataSet->Active() || DataSet->IsEmpty()) return "";
  TField* f = DataSet->FindField(DataField);
  return f ? f->DisplayText() : "";
}

std::string TQRSysData::PrintText(const TCustomQuickRep& report, int page) const {
  std::string valor;
  switch (Data) {
    case qrsTime:
      valor = FormatDateTime("hh:nn:ss", Agora());
      break;
    case qrsDate:
      valor = FormatDateTime("dd/mm/yyyy", Agora());
      break;
    case qrsDateTime:
      valor = FormatDateTime("dd/mm/yyyy hh:nn:ss", Agora());
      break;
    case qrsPageNumber:
      valor = std::to_string(page);
      break;
    case qrsReportTitle:
      valor = report.ReportTitle;
      break;
    case qrsDetailCount:
      valor =
          report.DataSet && report.DataSet->Active() ? std::to_string(report.DataSet->RecordCount()) : "0";
      break;
    case qrsDetailNo:
      valor = report.DataSet && report.DataSet->Active() ? std::to_string(report.DataSet->RecNo()) : "0";
      break;
  }
  // Text is a prefix joined without a space: "Page " with page 3 gives "Page 3".
  return Text + valor;
}

// ---- bands ----

TQRCustomBand::TQRCustomBand(TComponent* owner) : TComponent(owner) {}

TQRCustomBand::~TQRCustomBand() {
  // Items may outlive the band. Clearing their parent_ first makes the SetParent(nullptr) in their
  // destructors return at once instead of reaching into a destroyed list.
  for (TQRPrintable* item : items_) item->parent_ = nullptr;
  items_.clear();
  SetParentReport(nullptr);
}

void TQRCustomBand::SetParentReport(TCustomQuickRep* report) {
  if (report == report_) return;
  if (report_) std::erase(report_->bands_, this);
  report_ = report;
  if (report_) report_->bands_.push_back(this);
}

int TQRCustomBand::Width() const {
  if (report_ == nullptr) return 0;
  const TQRPage& p = report_->Page;
  // Must match the width Prepare gives the paginator. A 2100 wide sheet with margins of 100 leaves
  // 1900, which is 718 pixels.
  return QRPixels(p.Width() - p.LeftMargin - p.RightMargin);
}

// ---- page items ----

std::string TQRPageItem::Line() const {
  std::string s = Kind + " " + Name + " " + std::to_string(X) + "," + std::to_string(Y) + " " +
                  std::to_string(W) + "x" + std::to_string(H);
  if (Kind == "band") {
    if (Color != clWhite) s += " color=" + std::to_string(Color);
    if (FrameTop) s += " frame-top";
    return s;
  }
  if (Kind == "region") return s + " region";
  if (Kind == "image" && !ImageInfo.empty()) return s + " " + ImageInfo;
  if (Kind == "image")
    return s + (ImageData.empty() ? " empty" : " " + std::to_string(ImageData.size()) + " bytes");
  if (Kind == "shape") return s + (Shape == qrsHorLine ? " horizontal line" : " shape");
  s += std::string(" ") + NomeAlinhamento(Alignment) + " " + std::to_string(Font.Size);
  if (Font.Style & fsBold) s += " bold";
  // Line breaks are escaped so that one item stays one line of the log.
  return s + " \"" + StringReplace(Text, "\n", "\\n", rfReplaceAll) + "\"";
}

// ---- report ----

TCustomQuickRep::TCustomQuickRep(TComponent* owner) : TComponent(owner) {
  Font.Name = "Arial";
  Font.Size = 10;
}

TCustomQuickRep::~TCustomQuickRep() {
  // Bands destroyed after this point must not try to remove themselves from bands_.
  for (TQRCustomBand* b : bands_) b->report_ = nullptr;
  bands_.clear();
}

namespace {

// Layout state of one Prepare run. y is the next free pixel below the top margin; largura and
// altura are the printable area and must be set before the first NovaPagina. The pages are
// appended straight to the report's own list.
struct Paginador {
  TCustomQuickRep& rep;
  std::vector<TQRPreparedPage>& pages;
  int largura = 0, altura = 0, y = 0;

  // Collects the enabled bands of a type in report order. The list is taken before the bands'
  // handlers run, so a handler that changes Enabled affects later groups, not the one being
  // printed.
  std::vector<TQRCustomBand*> Tipo(TQRBandType t) const {
    std::vector<TQRCustomBand*> v;
    for (int i = 0; i < rep.BandCount(); ++i)
      if (rep.Bands(i)->BandType == t && rep.Bands(i)->Enabled) v.push_back(rep.Bands(i));
    return v;
  }
  // Counts the full height of the enabled bands, including one whose BeforePrint will later refuse
  // to print.
  int AlturaDe(TQRBandType t) const {
    int h = 0;
    for (TQRCustomBand* b : Tipo(t)) h += b->Height;
    return h;
  }
  TQRPreparedPage& Atual() { return pages.back(); }

  void Imprime(TQRCustomBand* b) {
    bool imprime = true;
    if (b->BeforePrint) b->BeforePrint(b, imprime);
    // A refused band leaves no items and does not move y, so the next band takes its place.
    if (!imprime) return;
    TQRPageItem faixa;
    faixa.Kind = "band";
    faixa.Name = b->Name();
    faixa.X = 0;
    faixa.Y = y;
    faixa.W = largura;
    faixa.H = b->Height;
    faixa.Color = b->Color;
    faixa.FrameTop = b->Frame.DrawTop;
    // The band goes in ahead of its items: the text rendering starts a new block of lines at it,
    // and drawing fills its background before the contents.
    Atual().Items.push_back(faixa);
    for (int i = 0; i < b->ControlCount(); ++i) {
      const TQRPrintable* it = b->Controls(i);
      if (!it->Enabled) continue;
      TQRPageItem item;
      item.Name = it->Name();
      item.Text = it->PrintText(rep, Atual().Number);
      // Empty text keeps the designed width even when the item is auto-sized.
      item.W = it->AutoSize && !item.Text.empty() ? LarguraTexto(item.Text, it->Font) : it->Width;
      item.H = it->Height;
      item.X = it->Left;
      // Alignment to the band replaces Left. In a band of 718 pixels an item 100 wide goes to 618
      // when right-aligned and to 309 when centred.
      if (it->AlignToBand) {
        if (it->Alignment == taRightJustify) item.X = largura - item.W;
        if (it->Alignment == taCenter) item.X = (largura - item.W) / 2;
      }
      item.Y = y + it->Top;
      item.AutoSize = it->AutoSize;
      item.Alignment = it->Alignment;
      item.Font = it->Font;
      item.Color = it->Color;
      if (auto* img = dynamic_cast<const TQRImage*>(it)) {
        item.Kind = "image";
        item.ImageData = img->Picture.Data;
      } else if (auto* sh = dynamic_cast<const TQRShape*>(it)) {
        item.Kind = "shape";
        item.Shape = sh->Shape;
      } else if (dynamic_cast<const TQRDBText*>(it)) {
        item.Kind = "text";
      } else if (dynamic_cast<const TQRSysData*>(it)) {
        item.Kind = "sysdata";
      } else {
        item.Kind = "label";
      }
      Atual().Items.push_back(item);
    }
    y += b->Height;
  }

  void NovaPagina() {
    TQRPreparedPage p;
    p.Number = static_cast<int>(pages.size()) + 1;
    p.Width = largura;
    p.Height = altura;
    p.Orientation = rep.Page.Orientation();
    // True when the sides contradict the orientation; the paper sizes are then exchanged, so 2100
    // x 2970 marked landscape is stored as 2970 x 2100.
    const bool deitada = (rep.Page.Width() > rep.Page.Length()) != (p.Orientation == poLandscape);
    p.PaperWidth = deitada ? rep.Page.Length() : rep.Page.Width();
    p.PaperLength = deitada ? rep.Page.Width() : rep.Page.Length();
    p.LeftMargin = rep.Page.LeftMargin;
    p.TopMargin = rep.Page.TopMargin;
    // The page must be in the list before its headers print, because Imprime writes to the last
    // page.
    pages.push_back(p);
    y = 0;
    if (p.Number > 1 || (rep.Options & FirstPageHeader))
      for (TQRCustomBand* b : Tipo(rbPageHeader)) Imprime(b);
    if (p.Number == 1)
      for (TQRCustomBand* b : Tipo(rbTitle)) Imprime(b);
    for (TQRCustomBand* b : Tipo(rbColumnHeader)) Imprime(b);
  }

  void Rodape(bool ultima) {
    if (ultima && !(rep.Options & LastPageFooter)) return;
    // Footers sit at the bottom of the printable area, however far the details reached.
    y = altura - AlturaDe(rbPageFooter);
    for (TQRCustomBand* b : Tipo(rbPageFooter)) Imprime(b);
  }

  void Detalhe() {
    const int h = AlturaDe(rbDetail);
    // Breaks the page when the whole detail group would run into the footer. With a height of
    // 1000, a footer of 40 and details of 20, a group at y 940 still fits and one at 941 does not.
    // The second condition avoids a break while y is no lower than the headers reach, so a group
    // taller than a page does not push out a page of headers alone.
    if (y + h > altura - AlturaDe(rbPageFooter) && y > AlturaDe(rbPageHeader) + AlturaDe(rbColumnHeader)) {
      // Footer and new headers print with the dataset already on the record that did not fit, so
      // data fields in them show that record.
      Rodape(false);
      NovaPagina();
    }
    for (TQRCustomBand* b : Tipo(rbDetail)) Imprime(b);
  }
};

}  // namespace

void TCustomQuickRep::Prepare() {
  // Cleared before the handler is asked, so a refused run leaves no pages from an earlier one.
  pages_.clear();
  bool imprime = true;
  // Runs before the page is measured and the dataset examined, so the handler can still change
  // both.
  if (BeforePrint) BeforePrint(this, imprime);
  if (!imprime) return;
  Paginador p{*this, pages_};
  p.largura = QRPixels(Page.Width() - Page.LeftMargin - Page.RightMargin);
  p.altura = QRPixels(Page.Length() - Page.TopMargin - Page.BottomMargin);
  const bool comDados = DataSet != nullptr && DataSet->Active();
  if (comDados) DataSet->First();
  // A dataset that is assigned but closed counts as empty. With PrintIfEmpty such a report still
  // gets its headers, summary and footer, but no detail.
  const bool vazio = DataSet != nullptr && (!comDados || DataSet->IsEmpty());
  if (vazio && !PrintIfEmpty) return;
  p.NovaPagina();
  // Without a dataset the detail bands print exactly once.
  if (DataSet == nullptr) {
    p.Detalhe();
  } else if (comDados) {
    for (; !DataSet->Eof(); DataSet->Next()) p.Detalhe();
  }
  for (TQRCustomBand* b : p.Tipo(rbSummary)) p.Imprime(b);
  p.Rodape(true);
}

std::string TCustomQuickRep::PageLog(int n) const {
  // Pages count from 1; at() throws on a number out of range, including 0, which wraps to a huge
  // index.
  return ReportPageLog(pages_.at(static_cast<size_t>(n - 1)));
}

std::string ReportPageLog(const TQRPreparedPage& page) {
  std::string s;
  for (const TQRPageItem& it : page.Items) s += it.Line() + "\n";
  return s;
}

namespace {

// Writes text into a line of cells from column col, at most width cells.
void Escreve(std::u32string& linha, int col, int width, const std::u32string& texto) {
  for (int i = 0; i < width && i < static_cast<int>(texto.size()); ++i) {
    const int c = col + i;
    // Cells left of the margin are dropped, while the rest of the text keeps its columns.
    if (c < 0) continue;
    if (c >= static_cast<int>(linha.size())) linha.resize(static_cast<size_t>(c) + 1, U' ');
    linha[static_cast<size_t>(c)] = texto[static_cast<size_t>(i)];
  }
}

}  // namespace

std::string TCustomQuickRep::PageText(int n) const {
  return ReportPageText(pages_.at(static_cast<size_t>(n - 1)));
}

// Turns pixels into a grid of 8 x 16 cells. Each band opens a block of lines at the end of the
// list, and its items are placed by their distance from the band's top, not by their position on
// the page.
std::string ReportPageText(const TQRPreparedPage& page) {
  std::vector<std::u32string> linhas;
  int base = 0;         // first text line of the current band
  int inicioFaixa = 0;  // pixel where the current band starts
  for (const TQRPageItem& it : page.Items) {
    if (it.Kind == "band") {
      // Bands follow each other in the text; the gap above a footer is left out.
      base = static_cast<int>(linhas.size());
      if (it.FrameTop) {
        linhas.push_back(std::u32string(static_cast<size_t>(it.W / kCellWidth), U'-'));
        // The rule takes a line of its own, so the contents start one below it.
        ++base;
      }
      // Rounds to the nearest line with at least one: a height of 20 gives 1, 24 gives 2 and 40
      // gives 3.
      const int n_linhas = std::max(1, (it.H + kCellHeight / 2) / kCellHeight);
      linhas.resize(linhas.size() + static_cast<size_t>(n_linhas));
      inicioFaixa = it.Y;
      continue;
    }
    const int linha = base + std::max(0, it.Y - inicioFaixa) / kCellHeight;
    // An item reaching below its band's lines extends the list, and the next band then starts
    // after it.
    if (linha >= static_cast<int>(linhas.size())) linhas.resize(static_cast<size_t>(linha) + 1);
    const int col = it.X / kCellWidth;
    int largura = std::max(1, it.W / kCellWidth);
    // A memo's lines were broken at its width in its own face: each shows whole, as on paper.
    if (it.AutoSize || it.Kind == "memo") largura = std::max(largura, static_cast<int>(utf8::Length(it.Text)));
    // A region writes nothing itself, though its top line has already been reserved above.
    if (it.Kind == "region") continue;
    if (it.Kind == "image" || it.Kind == "shape") {
      const std::u32string texto = it.Kind == "shape"     ? std::u32string(static_cast<size_t>(largura), U'-')
                                   : it.ImageData.empty() ? U"[]"
                                                          : U"[image]";
      Escreve(linhas[static_cast<size_t>(linha)], col, largura, texto);
      continue;
    }
    // A memo's lines go one under the other.
    std::vector<std::string> partes;
    // Yields at least one part, so empty text is handled like the rest.
    for (size_t ini = 0;;) {
      const size_t fim = it.Text.find('\n', ini);
      partes.push_back(it.Text.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini));
      if (fim == std::string::npos) break;
      ini = fim + 1;
    }
    for (size_t k = 0; k < partes.size(); ++k) {
      std::u32string texto = utf8::Decode(partes[k]);
      // The cut also protects the padding below, where a text longer than largura would make the
      // unsigned subtraction wrap.
      if (static_cast<int>(texto.size()) > largura) texto.resize(static_cast<size_t>(largura));
      if (it.Alignment == taRightJustify)
        texto = std::u32string(static_cast<size_t>(largura) - texto.size(), U' ') + texto;
      // An odd space goes to the right: 3 characters in 8 cells get 2 spaces in front.
      if (it.Alignment == taCenter)
        texto = std::u32string((static_cast<size_t>(largura) - texto.size()) / 2, U' ') + texto;
      const size_t l = static_cast<size_t>(linha) + k;
      if (l >= linhas.size()) linhas.resize(l + 1);
      Escreve(linhas[l], col, largura, texto);
    }
  }
  std::string s;
  // Trailing blanks are removed, so padding does not show up as a difference between two texts.
  for (std::u32string& l : linhas) {
    while (!l.empty() && l.back() == U' ') l.pop_back();
    s += utf8::Encode(l) + "\n";
  }
  return s;
}

std::string TCustomQuickRep::PagesText() const {
  return ReportPagesText(pages_);
}

std::string ReportPagesText(const std::vector<TQRPreparedPage>& pages) {
  std::string s;
  const std::string total = std::to_string(pages.size());
  for (size_t i = 0; i < pages.size(); ++i)
    s += "-- page " + std::to_string(i + 1) + "/" + total + " --\n" + ReportPageText(pages[i]);
  return s;
}
