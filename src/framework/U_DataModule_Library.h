#pragma once
// The shared data module: the database every first-family query names ("Data_Base"),
// the interface-language dispatcher and the grid localizer.
#include <map>
#include <string>
#include <vector>

#include "platform/data/bde.h"
#include "platform/i18n/silang.h"
#include "platform/ui/forms.h"

// Localizer of the grid suite's own texts: a file of [language] sections with
// name=text lines, one language active at a time.
class TcxLocalizer : public TComponent {
  KORVA_CLASS(TcxLocalizer)
 public:
  using TComponent::TComponent;
  // EInOutError when the file cannot be read.
  void LoadFromFile(const std::string& path);
  const std::string& FileName() const { return file_name_; }
  // Languages in file order (counting from 0).
  const std::vector<std::string>& Languages() const { return languages_; }
  int LanguageIndex() const { return language_index_; }
  void SetLanguageIndex(int index) { language_index_ = index; }
  bool Active = false;
  // The active language's text for a name; def when inactive or missing.
  std::string Text(const std::string& name, const std::string& def) const;

 private:
  std::string file_name_;
  std::vector<std::string> languages_;
  std::map<std::string, std::map<std::string, std::string>> texts_;
  int language_index_ = -1;
};

class TDataModule_Library : public TDataModule {
  KORVA_CLASS(TDataModule_Library)
 public:
  explicit TDataModule_Library(TComponent* Owner);

  TsiLangDispatcher* siLangDispatcher_Main;
  TDatabase* Database1;
  TcxLocalizer* cxLocalizer;

  void Database1AfterConnect(TObject* Sender);
  void DataModuleCreate(TObject* Sender);
  // Selects the session's company (no window of the library calls it).
  void SetEmpresa(double codigo_empresa);
};

// The grid-localization file's name, looked for beside the host's executable.
inline constexpr const char* kArquivoTraducaoGrid = "traducaodevexpress.ini";
// The host executable's folder, with a trailing separator.
std::string PastaExecutavel();
// The design-time parameter list of Database1 (engine options and stored connection
// values from the settings).
std::vector<std::string> ParametrosProjetoDatabase1();
// The role statement both connections send when they connect by themselves.
std::string ComandoSetRole();
