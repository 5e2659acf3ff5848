#pragma once
// Report templates kept as text: the layout of a banded report (TppReport) written in the
// layout text described in docs/report-templates.md, stored in a file or in a database row
// read through a pipeline (a name column and a template column). Loading builds the bands
// and components into the report; a pipeline is named in the text by its user name and
// found among the components of the report's owner.
#include <string>

#include "platform/report/ppreport.h"

KORVA_EXCEPTION(EReportTemplateError, Exception);

enum TppFormatType { ftBinary, ftASCII };
enum TppSaveToType { stFile, stDatabase };

struct TppTemplateDatabaseSettings {
  TppDBPipeline* DataPipeline = nullptr;
  std::string NameField;
  std::string TemplateField;
  std::string Name;  // the row to load
};

class TppTemplate : public TComponent {
  KORVA_CLASS(TppTemplate)
 public:
  // Owned by the report it loads into.
  explicit TppTemplate(TppReport* report);
  TppFormatType Format = ftASCII;
  TppSaveToType SaveTo = stFile;
  TppTemplateDatabaseSettings DatabaseSettings;
  std::string FileName;
  // The row named DatabaseSettings.Name (EReportTemplateError when there is none).
  void LoadFromDatabase();
  void LoadFromFile();
  // Replaces the report's bands with the layout text's (EReportTemplateError naming the
  // line at fault; the report keeps no half-read layout).
  void LoadFromText(const std::string& text);

 private:
  TppReport* report_;
};
