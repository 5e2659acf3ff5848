#pragma once
// The second face of the report platform: reports made of bands over a data pipeline
// (TppReport). They lay out into the same prepared pages as TQuickRep, so the item log,
// the text and the PDF are shared.
//
// Positions and sizes of bands and components are in the report's units (inches unless
// set); margins are in millimetres. Printing lays the report out and hands the pages to
// the output device: "Screen" keeps them for a viewer, "PDFFile" and "PDF" write the file
// named by TextFileName, "Printer" records a print job and writes it as a PDF into the
// folder of the setting KORVA_PRINTER_FOLDER (no physical printer is driven).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "platform/report/quickrpt.h"
#include "platform/ui/controls.h"

class TppReport;
class TppCustomReport;
class TppBand;
class TppGroup;

inline constexpr const char* kSettingPrinterFolder = "KORVA_PRINTER_FOLDER";

enum TppUnitType { utInches, utMillimeters };
enum TppPassSettingType { psOnePass, psTwoPass };
enum TppPrintHeightType { phStatic, phDynamic };
// vtGroupPageNo, vtGroupPageCount and vtGroupPageNoDesc count the pages of the run of the
// group that restarts page numbers (the whole report when none does).
enum TppSysVarType {
  vtPageNo,
  vtPageCount,
  vtPageNoDesc,
  vtPrintDateTime,
  vtDate,
  vtTime,
  vtGroupPageNo,
  vtGroupPageCount,
  vtGroupPageNoDesc
};
enum TppDBCalcType { dcSum, dcCount };
enum TppShapeType { stRectangle, stRoundRect, stEllipse };

// A data source walked row by row; it opens its dataset itself when it is closed.
class TppDBPipeline : public TComponent {
  KORVA_CLASS(TppDBPipeline)
 public:
  using TComponent::TComponent;
  TDataSource* DataSource = nullptr;
  std::string UserName;
  TDataSet* DataSet() const { return DataSource ? DataSource->DataSet() : nullptr; }
  void Open();
  void First();
  void Next();
  bool Eof() const;
  // The field of the current row (nullptr when the pipeline has no such field).
  TField* Field(const std::string& name) const;
};

class TppRegion;

class TppComponent : public TComponent {
  KORVA_CLASS(TppComponent)
 public:
  explicit TppComponent(TComponent* owner);
  ~TppComponent() override;
  TppBand* Band() const { return band_; }
  void SetBand(TppBand* band);
  // The region that holds it (on the same band), nullptr for none: it prints only when the
  // region shows and moves with it.
  TppRegion* Region() const { return region_; }
  void SetRegion(TppRegion* region);
  double Left = 0, Top = 0, Width = 1, Height = 0.2;
  bool Visible = true;
  TFont Font;
  TAlignment TextAlignment = taLeftJustify;
  // Placed below another component: moves down by what that one grew.
  TppComponent* ShiftRelativeTo = nullptr;
  TNotifyEvent OnPrint;
  // The text it prints now ("" for shapes and lines).
  virtual std::string Text(const TppCustomReport& report) const;
  virtual const char* Kind() const { return "label"; }

 private:
  friend class TppBand;
  friend class TppRegion;
  TppBand* band_ = nullptr;
  TppRegion* region_ = nullptr;
};

// A frame that holds components of its band: hiding it hides them, moving it moves them,
// and it grows to hold what they grew.
class TppRegion : public TppComponent {
  KORVA_CLASS(TppRegion)
 public:
  using TppComponent::TppComponent;
  ~TppRegion() override;
  std::string Text(const TppCustomReport&) const override { return ""; }
  const char* Kind() const override { return "region"; }
};

// A picture stretched to its frame. GraphicType names how its bytes are read: "Bitmap",
// "GIF", "Icon", "JPEG", "PNG" (through gdk-pixbuf) or "MetaFile", which, as bytes that do
// not read as their type, leaves the frame empty. "" takes the bytes for what they are.
class TppImage : public TppComponent {
  KORVA_CLASS(TppImage)
 public:
  using TppComponent::TppComponent;
  TPicture Picture;
  std::string GraphicType;
  bool Stretch = true;
  // The picture's bytes now.
  virtual std::string Bytes() const { return Picture.Data; }
  std::string Text(const TppCustomReport&) const override { return ""; }
  const char* Kind() const override { return "image"; }
};

// A picture from a BLOB field of the current row.
class TppDBImage : public TppImage {
  KORVA_CLASS(TppDBImage)
 public:
  using TppImage::TppImage;
  TppDBPipeline* DataPipeline = nullptr;
  std::string DataField;
  std::string Bytes() const override;
};

// A box ticked when the field's text equals BooleanTrue.
class TppDBCheckBox : public TppComponent {
  KORVA_CLASS(TppDBCheckBox)
 public:
  using TppComponent::TppComponent;
  TppDBPipeline* DataPipeline = nullptr;
  std::string DataField;
  std::string BooleanTrue = "True";
  std::string BooleanFalse = "False";
  bool Checked() const;
  // "[X]" or "[ ]".
  std::string Text(const TppCustomReport& report) const override;
  const char* Kind() const override { return "checkbox"; }
};

// The bytes of a picture read as its type and written as PNG, with its size in pixels;
// false when they do not read (a metafile never does).
bool DecodeReportPicture(const std::string& bytes, const std::string& graphicType, std::string& png,
                         int& width, int& height);

class TppLabel : public TppComponent {
  KORVA_CLASS(TppLabel)
 public:
  using TppComponent::TppComponent;
  std::string Caption;
  std::string Text(const TppCustomReport& report) const override;
};

// A field's value under DisplayFormat (FormatFloat for numbers, FormatDateTime for dates).
class TppDBText : public TppComponent {
  KORVA_CLASS(TppDBText)
 public:
  using TppComponent::TppComponent;
  TppDBPipeline* DataPipeline = nullptr;
  std::string DataField;
  std::string DisplayFormat;
  std::string Text(const TppCustomReport& report) const override;
  const char* Kind() const override { return "text"; }
};

// Lines of text; WordWrap breaks them at the width, Stretch lets the memo grow to show
// them all (otherwise it keeps Height and the rest is cut).
class TppMemo : public TppComponent {
  KORVA_CLASS(TppMemo)
 public:
  using TppComponent::TppComponent;
  TStringList Lines;
  bool WordWrap = true;
  bool Stretch = false;
  std::string Text(const TppCustomReport& report) const override;
  const char* Kind() const override { return "memo"; }
};

class TppDBMemo : public TppMemo {
  KORVA_CLASS(TppDBMemo)
 public:
  using TppMemo::TppMemo;
  TppDBPipeline* DataPipeline = nullptr;
  std::string DataField;
  std::string Text(const TppCustomReport& report) const override;
};

class TppShape : public TppComponent {
  KORVA_CLASS(TppShape)
 public:
  using TppComponent::TppComponent;
  TppShapeType Shape = stRectangle;
  std::string Text(const TppCustomReport&) const override { return ""; }
  const char* Kind() const override { return "shape"; }
};

class TppLine : public TppComponent {
  KORVA_CLASS(TppLine)
 public:
  using TppComponent::TppComponent;
  std::string Text(const TppCustomReport&) const override { return ""; }
  const char* Kind() const override { return "line"; }
};

// Page number, page count, "Page n of m", print date and time. DisplayFormat applies to
// the dates.
class TppSystemVariable : public TppComponent {
  KORVA_CLASS(TppSystemVariable)
 public:
  using TppComponent::TppComponent;
  TppSysVarType VarType = vtPageNo;
  std::string DisplayFormat;
  std::string Text(const TppCustomReport& report) const override;
  const char* Kind() const override { return "sysvar"; }
};

// A sum or a count of a field over its group (ResetGroup) or the whole report.
class TppDBCalc : public TppComponent {
  KORVA_CLASS(TppDBCalc)
 public:
  using TppComponent::TppComponent;
  TppDBPipeline* DataPipeline = nullptr;
  std::string DataField;
  TppDBCalcType DBCalcType = dcSum;
  TppGroup* ResetGroup = nullptr;
  std::string DisplayFormat;
  double Value() const { return value_; }
  std::string Text(const TppCustomReport& report) const override;
  const char* Kind() const override { return "calc"; }

 private:
  friend class TppCustomReport;
  friend struct PpLayout;
  double value_ = 0;
};

class TppChildReport;

// A report inside a band: its own pipeline and bands, walked from its first row each
// time the band prints; the band grows by its height.
class TppSubReport : public TppComponent {
  KORVA_CLASS(TppSubReport)
 public:
  explicit TppSubReport(TComponent* owner);
  TppChildReport* Report;
  std::string Text(const TppCustomReport&) const override { return ""; }
  const char* Kind() const override { return "subreport"; }
};

enum TppBandKind { bkHeader, bkTitle, bkDetail, bkSummary, bkFooter, bkGroupHeader, bkGroupFooter };

class TppBand : public TComponent {
  KORVA_CLASS(TppBand)
 public:
  TppBand(TComponent* owner, TppBandKind kind);
  ~TppBand() override;
  TppBandKind BandKind() const { return kind_; }
  TppCustomReport* Report() const { return report_; }
  void SetReport(TppCustomReport* report);
  TppGroup* Group() const { return group_; }
  double Height = 0.3;
  TppPrintHeightType PrintHeight = phStatic;
  bool Visible = true;
  TNotifyEvent BeforePrint;
  TNotifyEvent AfterPrint;
  int ObjectCount() const { return static_cast<int>(objects_.size()); }
  TppComponent* Objects(int index) const { return objects_.at(static_cast<size_t>(index)); }

 private:
  friend class TppComponent;
  friend class TppGroup;
  friend class TppCustomReport;
  friend struct PpLayout;
  TppBandKind kind_;
  TppCustomReport* report_ = nullptr;
  TppGroup* group_ = nullptr;
  std::vector<TppComponent*> objects_;
};

#define KORVA_PP_BAND(name, kind)                              \
  class name : public TppBand {                                \
    KORVA_CLASS(name)                                          \
   public:                                                     \
    explicit name(TComponent* owner) : TppBand(owner, kind) {} \
  };
KORVA_PP_BAND(TppHeaderBand, bkHeader)
KORVA_PP_BAND(TppTitleBand, bkTitle)
KORVA_PP_BAND(TppDetailBand, bkDetail)
KORVA_PP_BAND(TppSummaryBand, bkSummary)
KORVA_PP_BAND(TppFooterBand, bkFooter)
KORVA_PP_BAND(TppGroupHeaderBand, bkGroupHeader)
KORVA_PP_BAND(TppGroupFooterBand, bkGroupFooter)
#undef KORVA_PP_BAND

// Breaks when the value of BreakName changes; its header and footer print around each
// run of rows. NewPage starts each run on a new page; ResetPageNo restarts the group's
// page numbers (vtGroupPageNo) there.
class TppGroup : public TComponent {
  KORVA_CLASS(TppGroup)
 public:
  TppGroup(TComponent* owner, TppCustomReport* report);
  ~TppGroup() override;
  std::string BreakName;
  TppDBPipeline* DataPipeline = nullptr;
  bool NewPage = false;
  bool ResetPageNo = false;
  TppGroupHeaderBand* HeaderBand;
  TppGroupFooterBand* FooterBand;

 private:
  friend class TppCustomReport;
  TppCustomReport* report_;
};

// One output of a report: the device, the pages and the file written ("" for "Screen").
struct TppOutput {
  std::string Report;  // the report's name
  std::string Device;
  int Pages = 0;
  std::string File;
  std::vector<TQRPreparedPage> PageList;
};

// Told of every output a report makes (korva-host writes them out); nullptr for none.
void SetReportOutputObserver(std::function<void(const TppOutput&)> observer);
// The print jobs recorded on "Printer" since the last call of ClearPrintJobs.
const std::vector<TppOutput>& PrintJobs();
void ClearPrintJobs();

struct TppPrinterSetup {
  std::string PaperName = "A4";  // "A4" or "Letter"
  TPrinterOrientation Orientation = poPortrait;
  double mmMarginTop = 6.35, mmMarginBottom = 6.35, mmMarginLeft = 6.35, mmMarginRight = 6.35;
};

// What the bands and components of a report and of its sub-reports share.
class TppCustomReport : public TComponent {
  KORVA_CLASS(TppCustomReport)
 public:
  explicit TppCustomReport(TComponent* owner);
  ~TppCustomReport() override;
  TppDBPipeline* DataPipeline = nullptr;
  TppUnitType Units = utInches;
  int BandCount() const { return static_cast<int>(bands_.size()); }
  TppBand* Bands(int index) const { return bands_.at(static_cast<size_t>(index)); }
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  TppGroup* Groups(int index) const { return groups_.at(static_cast<size_t>(index)); }
  // The page being laid out (1-based), the pages of the report (known in the second pass
  // of two), the page within the group run, when it prints.
  int AbsolutePageNo() const;
  int PageCount() const;
  int GroupPageNo() const;
  int GroupPageCount() const;  // known in the second pass
  TDateTime PrintDateTime() const;
  // Pixels of a length in the report's units.
  int Pixels(double value) const;

 protected:
  friend class TppBand;
  friend class TppGroup;
  friend struct PpLayout;
  std::vector<TppBand*> bands_;
  std::vector<TppGroup*> groups_;
  TppReport* root_ = nullptr;
};

class TppChildReport : public TppCustomReport {
  KORVA_CLASS(TppChildReport)
 public:
  TppChildReport(TComponent* owner, TppReport* parent);
};

class TppReport : public TppCustomReport {
  KORVA_CLASS(TppReport)
 public:
  explicit TppReport(TComponent* owner);
  TppPrinterSetup PrinterSetup;
  TppPassSettingType PassSetting = psOnePass;
  bool CachePages = false;
  bool ShowPrintDialog = true;
  bool AllowPrintToFile = false;
  std::string DeviceType = "Screen";
  std::string TextFileName;
  TNotifyEvent BeforePrint;
  TNotifyEvent AfterPrint;
  TNotifyEvent OnStartPage;
  TNotifyEvent OnEndPage;

  // Lays the report out and sends it to DeviceType (EInOutError when a file cannot be
  // written; nothing is reported written then).
  void Print();
  // Lays the report out only (what the screen device does).
  void PrintToScreen();
  const std::vector<TQRPreparedPage>& Pages() const { return pages_; }
  int PreparedPageCount() const { return static_cast<int>(pages_.size()); }
  std::string PageLog(int n) const { return ReportPageLog(pages_.at(static_cast<size_t>(n - 1))); }
  std::string PageText(int n) const { return ReportPageText(pages_.at(static_cast<size_t>(n - 1))); }
  std::string PagesText() const { return ReportPagesText(pages_); }

 private:
  friend class TppCustomReport;
  friend struct PpLayout;
  void Layout();
  std::vector<TQRPreparedPage> pages_;
  int page_ = 0, pageCount_ = 0, groupPage_ = 0;
  // First pages of the runs of page numbering (from the pass before).
  std::vector<int> runs_, runsBefore_;
  TDateTime printed_ = 0;
};
