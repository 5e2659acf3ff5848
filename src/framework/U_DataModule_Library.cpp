/*
 * Sets up the shared database connection and the grid texts. The constructor builds the components
 * and hooks two events: creation loads the translation file, and each connect prepares the new
 * session with the role, the NLS settings and the company. The connection parameters come from a
 * fixed list completed with the stored settings, and the default company is read back from that
 * same list.
 */
#include "framework/U_DataModule_Library.h"

#include <unistd.h>

#include <fstream>

#include "platform/core/settings.h"
#include "platform/core/sysutils.h"

void TcxLocalizer::LoadFromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw EInOutError("Cannot open file \"" + path + "\"");
  // Earlier content is dropped only once the new file is open, so a load that throws here leaves
  // the old texts in use.
  file_name_ = path;
  languages_.clear();
  texts_.clear();
  std::string line, section;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    // Blank lines are already skipped, so front and back are valid; a lone "[" fails the second
    // test, which keeps size() - 2 from going below zero.
    if (t.front() == '[' && t.back() == ']') {
      section = t.substr(1, t.size() - 2);
      languages_.push_back(section);
      continue;
    }
    // Splits at the first '=': "Name = Valor" is stored as "Name" with " Valor", leading blank
    // kept. Entries before the first section are ignored, and a repeated name keeps its last text.
    size_t eq = t.find('=');
    if (eq != std::string::npos && !section.empty())
      texts_[section][Trim(t.substr(0, eq))] = t.substr(eq + 1);
  }
}

std::string TcxLocalizer::Text(const std::string& name, const std::string& def) const {
  // The index starts at -1 and its setter checks nothing, so the range is tested here.
  if (!Active || language_index_ < 0 || language_index_ >= static_cast<int>(languages_.size())) return def;
  auto s = texts_.find(languages_[static_cast<size_t>(language_index_)]);
  if (s == texts_.end()) return def;
  auto t = s->second.find(name);
  return t == s->second.end() ? def : t->second;
}

std::string PastaExecutavel() {
  char buf[4096];
  // readlink writes no terminator, hence the byte held back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = '\0';
  return ExtractFilePath(buf);
}

std::vector<std::string> ParametrosProjetoDatabase1() {
  std::vector<std::string> p = {"NET PROTOCOL=TNS",     "OPEN MODE=READ/WRITE",
                                "SCHEMA CACHE SIZE=8",  "LANGDRIVER=BLLT1PT0",
                                "SQLQRYMODE=SERVER",    "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
                                "SCHEMA CACHE TIME=-1", "MAX ROWS=-1",
                                "BATCH COUNT=200",      "ENABLE SCHEMA CACHE=FALSE",
                                "ENABLE BCD=FALSE",     "ENABLE INTEGERS=FALSE",
                                "LIST SYNONYMS=NONE",   "ROWSET SIZE=20",
                                "BLOBS TO CACHE=6144",  "BLOB SIZE=8192",
                                "SCHEMA CACHE DIR=",    "DEFAULT COMPANY=1"};
  p.push_back("SERVER NAME=" + KorvaSetting(kSettingServer));
  p.push_back("USER NAME=" + KorvaSetting(kSettingUser));
  p.push_back("PASSWORD=" + KorvaSetting(kSettingPassword));
  return p;
}

std::string ComandoSetRole() {
  return "SET ROLE KORVA_USER IDENTIFIED BY " + KorvaSetting(kSettingRolePassword);
}

TDataModule_Library::TDataModule_Library(TComponent* Owner) : TDataModule(Owner) {
  SetName("DataModule_Library");

  siLangDispatcher_Main = new TsiLangDispatcher(this);
  siLangDispatcher_Main->SetName("siLangDispatcher_Main");
  siLangDispatcher_Main->NumOfLanguages = 3;
  siLangDispatcher_Main->LangNames = {"Portuguese", "Spanish", "English"};

  Database1 = new TDatabase(this);
  Database1->SetName("Database1");
  Database1->SetDatabaseName("Data_Base");
  Database1->SetDriverName("ORACLE");
  Database1->SetSessionName("Default");
  Database1->LoginPrompt = false;
  for (const std::string& line : ParametrosProjetoDatabase1()) Database1->Params()->Add(line);
  Database1->AfterConnect = [this](TObject* Sender) { Database1AfterConnect(Sender); };

  cxLocalizer = new TcxLocalizer(this);
  cxLocalizer->SetName("cxLocalizer");

  OnCreate = [this](TObject* Sender) { DataModuleCreate(Sender); };
}

void TDataModule_Library::Database1AfterConnect(TObject* Sender) {
  auto* db = static_cast<TDatabase*>(Sender);
  // Each statement on its own: a failure leaves the earlier ones in force.
  db->Execute(ComandoSetRole());
  db->Execute("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
  // A company that is missing or not a number becomes 1.
  double empresa = StrToFloatDef(db->Params()->Values("DEFAULT COMPANY"), 1);
  db->Execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {Variant(empresa)});
}

void TDataModule_Library::DataModuleCreate(TObject* /*Sender*/) {
  std::string arquivo = PastaExecutavel() + kArquivoTraducaoGrid;
  // Without the file the localizer stays inactive, and Text answers with the caller's default.
  if (!FileExists(arquivo)) return;
  cxLocalizer->LoadFromFile(arquivo);
  // Picks the second section of the file; with fewer sections Text falls back to the default.
  cxLocalizer->SetLanguageIndex(1);
  cxLocalizer->Active = true;
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
  TQuery q(nullptr);
  // The same name Database1 carries, so the company changes in that connection's session.
  q.SetDatabaseName("Data_Base");
  q.SQL()->Add("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa")->SetAsFloat(codigo_empresa);
  q.ExecSQL();
}
