#pragma once
// Banded reports: a report (TQuickRep) holds bands, each band holds printable items
// (labels, data texts bound to a field, images, shapes, system data). Preparing the
// report runs its dataset from the first row as the dataset stands (filter and sort
// included) and lays the bands out on pages; the pages can be read as an ordered item
// log, as fixed-width text, and written as a PDF.
//
// Units: page values in tenths of a millimetre; positions and sizes of bands and items in
// pixels of 96 to the inch (so 10 mm is 37.8 pixels and A4 portrait's printable width at
// 10 mm margins is 718 pixels). The text rendering puts one character in 8 x 16 pixels.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/datetime.h"
#include "platform/data/dataset.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TCustomQuickRep;
class TQRCustomBand;

inline constexpr double kQRPixelsPerInch = 96.0;
// Pixels of a length in tenths of a millimetre.
int QRPixels(int tenthsOfMm);

// The clock of the system data (date and time of printing); Now unless a test sets one.
void SetReportClock(std::function<TDateTime()> clock);
TDateTime ReportNow();

enum TQRBandType {
  rbTitle,
  rbPageHeader,
  rbDetail,
  rbPageFooter,
  rbSummary,
  rbGroupHeader,
  rbGroupFooter,
  rbSubDetail,
  rbColumnHeader,
  rbOverlay,
  rbChild
};
enum TPrinterOrientation { poPortrait, poLandscape };
enum TQRUnit { MM, Inches, Pixels, Characters, Native };
enum TQRPaperSize { A4, Letter, Legal, Custom };
enum TQuickRepOption : unsigned { FirstPageHeader = 1u, LastPageFooter = 2u, Compression = 4u };
enum TQRSysDataType {
  qrsTime,
  qrsDate,
  qrsDateTime,
  qrsPageNumber,
  qrsReportTitle,
  qrsDetailCount,
  qrsDetailNo
};
enum TQRShapeType { qrsRectangle, qrsCircle, qrsVertLine, qrsHorLine, qrsTopAndBottom, qrsRightAndLeft };
enum TQRPreviewZoom { qrZoomToFit, qrZoomToWidth, qrZoomOther };
enum TQRSaveType { stQRP, stPDF };

// Page geometry in tenths of a millimetre. Turning the orientation swaps width and length.
class TQRPage {
 public:
  TQRPaperSize PaperSize = A4;
  int TopMargin = 100, BottomMargin = 100, LeftMargin = 100, RightMargin = 100;
  int Columns = 1;
  int Length() const { return length_; }
  int Width() const { return width_; }
  void SetLength(int v) { length_ = v; }
  void SetWidth(int v) { width_ = v; }
  TPrinterOrientation Orientation() const { return orientation_; }
  void SetOrientation(TPrinterOrientation o);

 private:
  int length_ = 2970, width_ = 2100;
  TPrinterOrientation orientation_ = poPortrait;
};

struct TQRFrame {
  bool DrawTop = false, DrawBottom = false, DrawLeft = false, DrawRight = false;
};

// Anything placed on a band. Left/Top/Width/Height in pixels, relative to the band.
class TQRPrintable : public TComponent {
  KORVA_CLASS(TQRPrintable)
 public:
  explicit TQRPrintable(TComponent* owner);
  ~TQRPrintable() override;
  TQRCustomBand* Parent() const { return parent_; }
  void SetParent(TQRCustomBand* band);
  int Left = 0, Top = 0, Width = 65, Height = 17;
  bool Enabled = true;
  bool AutoSize = true;
  bool AlignToBand = false;
  bool Transparent = false;
  TAlignment Alignment = taLeftJustify;
  TFont Font;
  TColor Color = clWhite;
  // What the item prints on the current row ("" for images and shapes).
  virtual std::string PrintText(const TCustomQuickRep& report, int page) const;

 private:
  friend class TQRCustomBand;
  TQRCustomBand* parent_ = nullptr;
};

class TQRLabel : public TQRPrintable {
  KORVA_CLASS(TQRLabel)
 public:
  using TQRPrintable::TQRPrintable;
  std::string Caption;
  std::string PrintText(const TCustomQuickRep& report, int page) const override;
};

// The display text of a field of a dataset on its current row.
class TQRDBText : public TQRPrintable {
  KORVA_CLASS(TQRDBText)
 public:
  using TQRPrintable::TQRPrintable;
  TDataSet* DataSet = nullptr;
  std::string DataField;
  std::string PrintText(const TCustomQuickRep& report, int page) const override;
};

class TQRSysData : public TQRPrintable {
  KORVA_CLASS(TQRSysData)
 public:
  using TQRPrintable::TQRPrintable;
  TQRSysDataType Data = qrsDateTime;
  std::string Text;  // printed before the value
  std::string PrintText(const TCustomQuickRep& report, int page) const override;
};

class TQRImage : public TQRPrintable {
  KORVA_CLASS(TQRImage)
 public:
  using TQRPrintable::TQRPrintable;
  TPicture Picture;
  bool Stretch = false;
  bool Center = false;
};

class TQRShape : public TQRPrintable {
  KORVA_CLASS(TQRShape)
 public:
  using TQRPrintable::TQRPrintable;
  TQRShapeType Shape = qrsRectangle;
  int PenWidth = 1;
};

using TQRBandBeforePrintEvent = std::function<void(TQRCustomBand* Sender, bool& PrintBand)>;

class TQRCustomBand : public TComponent {
  KORVA_CLASS(TQRCustomBand)
 public:
  explicit TQRCustomBand(TComponent* owner);
  ~TQRCustomBand() override;
  TCustomQuickRep* ParentReport() const { return report_; }
  void SetParentReport(TCustomQuickRep* report);
  TQRBandType BandType = rbDetail;
  int Height = 40;
  TColor Color = clWhite;
  bool Enabled = true;
  TQRFrame Frame;
  TQRBandBeforePrintEvent BeforePrint;
  // The printable width of the report's page, in pixels.
  int Width() const;
  int ControlCount() const { return static_cast<int>(items_.size()); }
  TQRPrintable* Controls(int index) const { return items_.at(static_cast<size_t>(index)); }

 private:
  friend class TQRPrintable;
  friend class TCustomQuickRep;
  TCustomQuickRep* report_ = nullptr;
  std::vector<TQRPrintable*> items_;
};

class TQRBand : public TQRCustomBand {
  KORVA_CLASS(TQRBand)
 public:
  using TQRCustomBand::TQRCustomBand;
};

// One item as it was printed on a page: absolute pixels inside the margins.
struct TQRPageItem {
  std::string Kind;  // "band", "label", "text", "sysdata", "image", "shape", "region", "checkbox"
  std::string Name;
  int X = 0, Y = 0, W = 0, H = 0;
  std::string Text;
  TAlignment Alignment = taLeftJustify;
  TFont Font;
  TColor Color = clWhite;
  bool AutoSize = false;  // its text is never cut in the text rendering
  bool FrameTop = false;  // bands
  std::string ImageData;  // images: the picture's bytes ("" for an empty frame)
  std::string ImageInfo;  // banded reports' images: the picture type and its pixels
  TQRShapeType Shape = qrsRectangle;
  std::string Line() const;  // the log line
};

// A laid-out page. Both report families (TQuickRep and TppReport) prepare pages in this
// form, so the log, the text and the PDF are the same for both.
struct TQRPreparedPage {
  int Number = 0;
  int Width = 0, Height = 0;  // printable pixels
  TPrinterOrientation Orientation = poPortrait;
  // The sheet as printed, in tenths of a millimetre (width and length already turned).
  int PaperWidth = 2100, PaperLength = 2970, LeftMargin = 100, TopMargin = 100;
  std::vector<TQRPageItem> Items;
};

// A page as an item log (one line per item) and as fixed-width text; the pages under
// "-- page n/m --" lines; the pages as a PDF (EInOutError when it cannot be written).
std::string ReportPageLog(const TQRPreparedPage& page);
std::string ReportPageText(const TQRPreparedPage& page);
std::string ReportPagesText(const std::vector<TQRPreparedPage>& pages);
void WriteReportPdf(const std::vector<TQRPreparedPage>& pages, const std::string& path);
// One page as a PNG picture of the whole sheet, drawn as the PDF draws it (EInOutError).
std::string ReportPagePng(const TQRPreparedPage& page, double pixelsPerInch);
// The viewers' pictures of their pages: sharp on a screen that shows the page's width.
inline constexpr double kPagePictureDpi = 144.0;

using TQRReportBeforePrintEvent = std::function<void(TCustomQuickRep* Sender, bool& PrintReport)>;

class TCustomQuickRep : public TComponent {
  KORVA_CLASS(TCustomQuickRep)
 public:
  explicit TCustomQuickRep(TComponent* owner);
  ~TCustomQuickRep() override;
  TQRPage Page;
  TQRUnit Units = MM;
  TFont Font;
  unsigned Options = FirstPageHeader | LastPageFooter;
  bool PrintIfEmpty = true;
  std::string ReportTitle;
  TDataSet* DataSet = nullptr;
  TWindowState PreviewInitialState = wsNormal;
  TQRPreviewZoom PrevInitialZoom = qrZoomToWidth;
  TQRSaveType PreviewDefaultSaveType = stQRP;
  TQRReportBeforePrintEvent BeforePrint;

  int BandCount() const { return static_cast<int>(bands_.size()); }
  TQRCustomBand* Bands(int index) const { return bands_.at(static_cast<size_t>(index)); }

  // Lays the report out on pages (runs the dataset from its first row).
  void Prepare();
  const std::vector<TQRPreparedPage>& Pages() const { return pages_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Page n (1-based) as an item log, one line per item, and as fixed-width text.
  std::string PageLog(int n) const;
  std::string PageText(int n) const;
  // Every page as text, each under a "-- page n/m --" line.
  std::string PagesText() const;
  // The prepared pages as a PDF (prepares first when nothing is prepared); EInOutError.
  void ExportToPdf(const std::string& path);
  // Prepares and shows the preview window modally.
  void Preview();

 private:
  friend class TQRCustomBand;
  std::vector<TQRCustomBand*> bands_;
  std::vector<TQRPreparedPage> pages_;
};

class TQuickRep : public TCustomQuickRep {
  KORVA_CLASS(TQuickRep)
 public:
  using TCustomQuickRep::TCustomQuickRep;
};
