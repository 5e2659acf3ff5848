#include "suite/host/host/host_app.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "framework/U_Settings.h"
#include "platform/data/bde.h"
#include "platform/i18n/silang.h"
#include "suite/database/suite_db.h"
#include "suite/host/host/print_road.h"
#include "suite/host/host/report_output.h"

namespace host {

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Join(const std::vector<std::string>& parts, size_t from, const std::string& sep) {
  std::string r;
  for (size_t i = from; i < parts.size(); ++i) r += (i > from ? sep : "") + parts[i];
  return r;
}

std::string CellText(const Variant& v) {
  return v.IsNullOrEmpty() ? "(null)" : v.AsString();
}

bool IsSecretName(const std::string& name) {
  return UpperCase(name).find("PASSWORD") != std::string::npos;
}

}  // namespace

HostApp::HostApp(HostOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
  secrets_ = HostSecrets();
  if (options_.User.empty())
    options_.User = KorvaSetting(kSettingUser).empty() ? "KORVA" : KorvaSetting(kSettingUser);
  if (!options_.OutDir.empty()) {
    std::filesystem::create_directories(options_.OutDir);
    transcript_ = std::make_unique<std::ofstream>(options_.OutDir + "/transcript.txt");
    WriteReportsInto(options_.OutDir, [this](const std::string& l) { Print(l); });
  }
  if (options_.Fresh || !std::filesystem::exists(options_.DbFile)) {
    std::string rows;
    for (const std::string& f : options_.RowFiles) rows += ReadFile(f) + "\n";
    session_ = suite::db::CreateDatabase(options_.DbFile, rows, options_.User, engine_);
  } else {
    suite::db::RegisterRoutines(engine_);
    session_ = engine_.Open(options_.DbFile, options_.User);
  }
  // The host works inside a prepared session: national-language settings and its company.
  session_->ExecuteDirect("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
  auto empresa = session_->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
  empresa->Bind("empresa", Variant(options_.Company));
  empresa->Execute();
  // A library database that connects by itself (no host handle) opens the same file.
  std::string file = options_.DbFile;
  sql::Engine engine = engine_;
  TDatabase::SetConnectionFactory([engine, file](TDatabase* db) {
    std::string user = db->Params()->Values("USER NAME");
    return engine.Open(file, user.empty() ? std::string("KORVA") : user);
  });
}

HostApp::~HostApp() {
  WriteReportsInto("", nullptr);
  try {
    Unload();
  } catch (...) {
    // reported by an explicit Unload where it matters
  }
  TDatabase::SetConnectionFactory(nullptr);
}

void HostApp::Print(const std::string& text) {
  std::string t = MaskSecrets(text, secrets_);
  out_ << t << (t.empty() || t.back() != '\n' ? "\n" : "");
  out_.flush();
  if (transcript_) *transcript_ << t << (t.empty() || t.back() != '\n' ? "\n" : "");
}

void HostApp::Load() {
  if (library_) return;
  library_ = std::make_unique<PluginLibrary>(options_.LibraryPath);
  Print("host: library loaded");
}

void HostApp::Unload() {
  print_.reset();  // the host's certificate window goes before the library
  if (!library_) return;
  bool exited = library_->Exited();
  library_->Unload();
  library_.reset();
  Print(exited ? "host: library unloaded" : "host: LibExit; library unloaded");
}

void HostApp::Guard(const std::string& what, const std::function<void()>& call) {
  try {
    call();
  } catch (const EAbort&) {
    Print(what + ": silent abort");
  } catch (const Exception& e) {
    Print(what + ": exception " + e.ClassName() + ": " + e.Message);
  }
}

std::vector<std::string> HostApp::LibraryParams() const {
  std::vector<std::string> out;
  TDatabase* db = ::Session->FindDatabase("Data_Base");
  if (db == nullptr) return out;
  const TStringList* p = db->Params();
  for (int i = 0; i < p->Count(); ++i) {
    std::string name = p->Names(i);
    out.push_back(IsSecretName(name) ? name + "=****" : (*p)[i]);
  }
  return out;
}

int HostApp::LibraryLanguage() const {
  TDatabase* db = ::Session->FindDatabase("Data_Base");
  if (db == nullptr || db->Owner() == nullptr) return 0;
  auto* d = dynamic_cast<TsiLangDispatcher*>(db->Owner()->FindComponent("siLangDispatcher_Main"));
  return d == nullptr ? 0 : d->ActiveLanguage();
}

void HostApp::RunSql(const std::string& text) {
  auto st = session_->Prepare(text);
  st->Execute();
  if (!st->IsQuery()) {
    Print("sql: " + std::to_string(st->RowsAffected()) + " row(s)");
    return;
  }
  std::vector<std::string> head;
  for (int i = 0; i < st->ColumnCount(); ++i) head.push_back(st->Column(i).Name);
  Print("sql: " + Join(head, 0, " | "));
  int rows = 0;
  while (st->Fetch()) {
    std::vector<std::string> cells;
    for (int i = 0; i < st->ColumnCount(); ++i)
      cells.push_back(IsSecretName(head[static_cast<size_t>(i)]) ? "****" : CellText(st->Value(i)));
    Print("  " + Join(cells, 0, " | "));
    ++rows;
  }
  Print("  (" + std::to_string(rows) + " row(s))");
}

std::string HostApp::FirstValue(const std::string& text) {
  auto st = session_->Prepare(text);
  st->Execute();
  if (!st->IsQuery() || !st->Fetch()) return "(no row)";
  return CellText(st->Value(0));
}

bool HostApp::HostCommand(const TScriptLine& line, TScriptRunner& /*runner*/) {
  const std::string& c = line.Command;
  const auto& a = line.Args;
  auto fail = [&](const std::string& why) { throw EScriptedUserError(line.Where() + ": " + why); };
  if (c == "session") {
    // session NAME=VALUE ... : hand-over rows ("*BDE*" + NAME)
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> shown;
    for (const std::string& arg : a) {
      size_t eq = arg.find('=');
      if (eq == std::string::npos) fail("session wants NAME=VALUE, got '" + arg + "'");
      params.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
      shown.push_back(IsSecretName(params.back().first) ? params.back().first + "=****" : arg);
    }
    WriteSessionRows(*session_, params);
    Print("host: session rows " + Join(shown, 0, ", "));
  } else if (c == "session-login") {
    // the host's own connection values, from its settings
    auto params = HostConnectionParams();
    WriteSessionRows(*session_, params);
    std::vector<std::string> names;
    for (const auto& p : params) names.push_back(p.first);
    Print("host: session rows from the settings: " +
          (names.empty() ? std::string("none") : Join(names, 0, ", ")));
  } else if (c == "load") {
    Load();
  } else if (c == "dbsync") {
    Load();
    Guard("DBSync", [&] { library_->DBSync(session_.get()); });
    Print("host: DBSync done");
  } else if (c == "call") {
    // call ENTRY [modal|modeless]
    if (a.empty()) fail("call wants an entry point");
    bool modal = a.size() < 2 || a[1] != "modeless";
    Load();
    Guard(a[0], [&] { library_->CallWindow(a[0], modal); });
    Print("host: " + a[0] + " returned");
  } else if (c == "libexit") {
    if (library_) {
      Guard("LibExit", [&] { library_->LibExit(); });
      Print("host: LibExit done");
    }
  } else if (c == "unload") {
    Unload();
  } else if (c == "sql") {
    if (a.empty()) fail("sql wants a statement");
    Guard("sql", [&] { RunSql(Join(a, 0, " ")); });
  } else if (c == "sql-check") {
    // sql-check "SELECT ..." "expected first value"
    if (a.size() != 2) fail("sql-check wants a query and the expected value");
    std::string got = FirstValue(a[0]);
    if (got != a[1]) {
      ++failures_;
      Print("FAILED " + line.Where() + ": " + a[0] + " gave '" + got + "', expected '" + a[1] + "'");
    } else {
      Print("ok: " + a[0] + " = " + got);
    }
  } else if (c == "commit") {
    if (session_->InTransaction()) session_->Commit();
    Print("host: commit");
  } else if (c == "library") {
    // the library's session parameters and language as the platform holds them
    auto params = LibraryParams();
    Print("library: Data_Base parameters (" + std::to_string(params.size()) + "): " + Join(params, 0, ", "));
    Print("library: language " + std::to_string(LibraryLanguage()));
  } else if (c == "language-check") {
    if (a.size() != 1) fail("language-check wants a number");
    int got = LibraryLanguage();
    if (std::to_string(got) != a[0]) {
      ++failures_;
      Print("FAILED " + line.Where() + ": language " + std::to_string(got) + ", expected " + a[0]);
    } else {
      Print("ok: language " + a[0]);
    }
  } else {
    if (!print_) print_ = std::make_unique<PrintRoad>(*this);
    return print_->Command(line);
  }
  return true;
}

int HostApp::RunText(const std::string& text, const std::string& source) {
  TScriptRunner runner(ScriptedUser());
  runner.OnHostCommand = [this](const TScriptLine& l, TScriptRunner& r) { return HostCommand(l, r); };
  runner.OnOutput = [this](const std::string& t) { Print(t); };
  int before = failures_;
  int failed = 0;
  try {
    failed = runner.RunText(text, source);
  } catch (const EScriptedUserError& e) {
    Print(std::string("script error: ") + e.what());
    ++failed;
  } catch (const Exception& e) {
    Print("script stopped by " + e.ClassName() + ": " + e.Message);
    ++failed;
  } catch (const std::exception& e) {
    Print(std::string("script error: ") + e.what());
    ++failed;
  }
  return failed + (failures_ - before);
}

int HostApp::RunScripts() {
  int failed = 0;
  for (const std::string& s : options_.Scripts) {
    Print("host: script " + std::filesystem::path(s).filename().string());
    failed += RunText(ReadFile(s), s);
  }
  return failed;
}

int HostMain(int argc, char** argv) {
  HostOptions o;
  bool demo = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(arg + " wants a value");
      return argv[++i];
    };
    if (arg == "--demo")
      demo = true;
    else if (arg == "--fresh")
      o.Fresh = true;
    else if (arg == "--db")
      o.DbFile = next();
    else if (arg == "--library")
      o.LibraryPath = next();
    else if (arg == "--out")
      o.OutDir = next();
    else if (arg == "--script")
      o.Scripts.push_back(next());
    else if (arg == "--rows")
      o.RowFiles.push_back(next());
    else if (arg == "--user")
      o.User = next();
    else if (arg == "--company")
      o.Company = std::stoi(next());
    else
      throw std::runtime_error("unknown argument " + arg);
  }
  if (o.DbFile.empty() || o.LibraryPath.empty())
    throw std::runtime_error(
        "usage: korva-host [--demo] [--fresh] --db FILE --library SO [--out DIR] "
        "[--script FILE]... [--rows FILE]... [--user NAME] [--company N]");
  if (demo) {
    // A demo runs on a fresh database with the rows kept beside its script.
    o.Fresh = true;
    for (const std::string& s : o.Scripts) {
      std::vector<std::string> rows;
      for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(s).parent_path()))
        if (e.path().extension() == ".sql") rows.push_back(e.path().string());
      std::sort(rows.begin(), rows.end());
      o.RowFiles.insert(o.RowFiles.end(), rows.begin(), rows.end());
    }
  }
  HostApp app(o, std::cout);
  app.Load();
  int failed = app.RunScripts();
  app.Unload();
  if (failed > 0) app.Print("host: " + std::to_string(failed) + " failure(s)");
  return failed > 0 ? 1 : 0;
}

}  // namespace host
