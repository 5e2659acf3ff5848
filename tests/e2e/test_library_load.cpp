// The built library loaded through the host's loader, as the suite's host loads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/data/bde.h"
#include "platform/i18n/silang.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"
#include "printing/U_CertificadoInspecao.h"
#include "suite/database/suite_db.h"
#include "suite/host/host/loader.h"

namespace {

std::string BuildDir() {
  // Without the variable the library is looked for below the current folder, so the test must then
  // be started from the build folder.
  const char* b = std::getenv("KORVA_BUILD_DIR");
  return b ? b : ".";
}
std::string LibraryPath() {
  return BuildDir() + "/lib/libkorva_library.so";
}

// Looks the library's database up by name in the session shared with the host. The result is null
// once LibExit has run, as the last test checks.
TDatabase* LibraryDatabase() {
  return Session->FindDatabase("Data_Base");
}

// Returns 0 when the database, its owner or the dispatcher is not there, a value no test expects
// as a language.
int LibraryLanguage() {
  TDatabase* db = LibraryDatabase();
  if (db == nullptr || db->Owner() == nullptr) return 0;
  auto* d = dynamic_cast<TsiLangDispatcher*>(db->Owner()->FindComponent("siLangDispatcher_Main"));
  return d ? d->ActiveLanguage() : 0;
}

// Gives each test a fresh database and a freshly loaded library, which has run its start-up but
// not yet DBSync.
class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<suite::db::TempDatabase>();
    lib_ = std::make_unique<host::PluginLibrary>(LibraryPath());
  }
  void TearDown() override {
    // The library goes first: after DBSync its database holds a handle to the session of db_,
    // which must outlive it.
    lib_.reset();
    db_.reset();
  }
  // The condition is appended as it stands, so it has to start with a blank and the word WHERE.
  int64_t Rows(const std::string& where = "") {
    auto st = db_->Sess().Prepare("SELECT COUNT(*) FROM KORVA.KORVA_SESSION" + where);
    st->Execute();
    st->Fetch();
    return st->Value(0).AsInt64();
  }
  std::vector<std::string> Params() {
    TDatabase* db = LibraryDatabase();
    // The placeholder line keeps a library without a database from looking like one whose
    // parameters are empty.
    return db ? db->Params()->Lines() : std::vector<std::string>{"(no database)"};
  }
  std::unique_ptr<suite::db::TempDatabase> db_;
  std::unique_ptr<host::PluginLibrary> lib_;
};

TEST_F(Library, LoadRunsTheStartUpBlock) {
  TDatabase* db = LibraryDatabase();
  ASSERT_NE(db, nullptr);
  // Loading only prepares the database; the connection comes with the session handed over by
  // DBSync.
  EXPECT_FALSE(db->Connected());
  EXPECT_EQ(db->Params()->Values("DEFAULT COMPANY"), "1");
  EXPECT_EQ(db->Params()->Values("SQLPASSTHRU MODE"), "SHARED AUTOCOMMIT");
  EXPECT_EQ(LibraryLanguage(), 1);
  EXPECT_EQ(FormatSettings.ShortDateFormat, "dd/mm/yyyy");
  // The long-lived windows exist, in the order of creation.
  std::vector<std::string> nomes;
  for (int i = 0; i < Screen->FormCount(); ++i) nomes.push_back(Screen->Forms(i)->ClassName());
  std::vector<std::string> esperados = {"TF_PesquisaGlobal", "TF_PesquisaGlobal2", "TF_PesquisaGlobal5",
                                        "TF_PesquisaGlobalXE", "TF_Erro"};
  EXPECT_EQ(nomes, esperados);
  for (const char* entry : {"DBSync", "LibExit"}) EXPECT_TRUE(lib_->Has(entry)) << entry;
  // These two names must not be found among the library's entry points, unlike DBSync and LibExit
  // above.
  EXPECT_FALSE(lib_->Has("InicializaBiblioteca"));
  EXPECT_FALSE(lib_->Has("LeParametrosSessao"));
}

TEST_F(Library, DBSyncReadsAndDeletesTheRowsAndSetsTheLanguage) {
  struct Case {
    const char* language;  // nullptr: no LANGUAGE row
    int expected;
  };
  // A missing row, an empty text, a word and a fraction all give language 1. The missing row
  // follows the case of 3, so it also shows that the language goes back to 1 instead of staying.
  for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"3", 3}, Case{nullptr, 1}, Case{"x", 1}, Case{"", 1},
                        Case{"2.5", 1}}) {
    std::vector<std::pair<std::string, std::string>> rows = {{"DEFAULT COMPANY", "4"},
                                                             {"SERVER NAME", "dbfile"}};
    if (c.language) rows.emplace_back("LANGUAGE", c.language);
    host::WriteSessionRows(db_->Sess(), rows);
    // A row of the host's own, whose name lacks the mark of the session rows: DBSync must leave it
    // when it deletes the others.
    db_->Sess().ExecuteDirect(
        "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('HOST', 'x', 0)");
    db_->Sess().Commit();
    lib_->DBSync(&db_->Sess());
    // The parameters must come in the order in which the rows were written, with LANGUAGE last.
    std::vector<std::string> expected = {"DEFAULT COMPANY=4", "SERVER NAME=dbfile"};
    if (c.language) expected.push_back(std::string("LANGUAGE=") + c.language);
    EXPECT_EQ(Params(), expected) << (c.language ? c.language : "(none)");
    EXPECT_EQ(LibraryLanguage(), c.expected) << (c.language ? c.language : "(none)");
    EXPECT_EQ(Rows(" WHERE NAME LIKE '*BDE*%'"), 0);
    EXPECT_EQ(Rows(" WHERE NAME = 'HOST'"), 1);
    EXPECT_TRUE(LibraryDatabase()->Connected());
    EXPECT_EQ(LibraryDatabase()->Handle(), &db_->Sess());
    // Also removes the HOST row; otherwise the next round would count two of them.
    db_->Sess().ExecuteDirect("DELETE KORVA.KORVA_SESSION");
    db_->Sess().Commit();
  }
}

TEST_F(Library, SecondDBSyncWithoutRowsClearsTheParameters) {
  host::WriteSessionRows(db_->Sess(), {{"LANGUAGE", "3"}, {"USER NAME", "KORVA"}});
  lib_->DBSync(&db_->Sess());
  EXPECT_EQ(LibraryLanguage(), 3);
  // The first call has already deleted the rows, so this one finds none and must fall back to no
  // parameters and language 1.
  lib_->DBSync(&db_->Sess());
  EXPECT_TRUE(Params().empty());
  EXPECT_EQ(LibraryLanguage(), 1);
}

TEST_F(Library, AttachingTheHostSessionRunsNoSetUp) {
  // The host's session keeps its own company: the library sends no set-up of its own.
  db_->Sess().ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(9); END;");
  host::WriteSessionRows(db_->Sess(), {{"DEFAULT COMPANY", "4"}});
  lib_->DBSync(&db_->Sess());
  auto st = db_->Sess().Prepare("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL");
  st->Execute();
  st->Fetch();
  EXPECT_EQ(st->Value(0).AsInteger(), 9);
}

TEST_F(Library, AHandleOfAnotherEngineIsRefusedAcrossTheBoundary) {
  // The host's own database works on one engine; a session of another engine is refused.
  TDatabase hostDb(nullptr);
  hostDb.SetDatabaseName("HOST_DB");
  // Holding this handle is what ties the process to the first engine, so the session of the second
  // one is the foreign one.
  hostDb.SetHandle(&db_->Sess());
  suite::db::TempDatabase other;
  host::WriteSessionRows(other.Sess(), {{"LANGUAGE", "2"}});
  try {
    lib_->DBSync(&other.Sess());
    ADD_FAILURE() << "a handle of another engine must be refused";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("Database handle owned by a different session"), std::string::npos) << e.Message;
  }
  // Lets go of the handle while the session it points to still exists.
  hostDb.SetHandle(nullptr);
}

// The library's error window, found through the shared platform's list of windows.
TCustomForm* ErrorWindow() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->ClassName() == "TF_Erro") return Screen->Forms(i);
  return nullptr;
}

TEST_F(Library, ErrorsOfLibraryWindowsReachTheErrorWindowAfterDBSync) {
  TCustomForm* erro = ErrorWindow();
  ASSERT_NE(erro, nullptr);
  TApplication* app = erro->OwnerApplication();
  ASSERT_NE(app, nullptr);
  EXPECT_NE(app, Application);  // the library's own application object
  // The handler is still unset here and set after DBSync, so errors reach the window only from
  // then on.
  EXPECT_FALSE(app->OnException);
  lib_->DBSync(&db_->Sess());
  ASSERT_TRUE(app->OnException);
  ScriptedUser().Reset();
  std::string memo;
  // The script has to be registered before the exception is raised, because it runs while the
  // error window is shown. The memo must show the message without its "ORA-20001: " prefix.
  ScriptedUser().OnShowModal("F_Erro", [&memo](TUser& u) {
    memo = u.Value("Memo1");
    u.Click("SpeedButton1");
  });
  EDatabaseError e("ORA-20001: Invoice sem container");
  app->HandleException(nullptr, e);
  EXPECT_EQ(memo, "Invoice sem container");
  EAbort silent;
  app->HandleException(nullptr, silent);  // an error window here would be unscripted
  EXPECT_TRUE(ScriptedUser().Unused().empty());
  ScriptedUser().Reset();
}

TEST_F(Library, TheSilentAbortReachesTheHostAsItself) {
  // Nothing listed to print: the edition tells the user and ends with the silent abort.
  lib_->DBSync(&db_->Sess());
  using PrintProc = void (*)(TF_CertificadoInspecao**);
  auto print = reinterpret_cast<PrintProc>(lib_->Find("ex_impressao_certificado_sanitario_kelvina"));
  ASSERT_NE(print, nullptr);
  auto* janela = new TF_CertificadoInspecao(nullptr);
  ScriptedUser().Reset();
  // Accepts the message box by itself; the transcript read below proves that the box came.
  ScriptedUser().AutoAcceptOk = true;
  bool abortou = false;
  // The silent abort is caught apart from other exceptions, because crossing the library's
  // boundary must not change its type.
  try {
    print(&janela);
  } catch (const EAbort&) {
    abortou = true;
  } catch (const Exception& e) {
    ADD_FAILURE() << e.ClassName() << ": " << e.Message;
  }
  EXPECT_TRUE(abortou);
  bool caixa = false;
  for (const auto& e : ScriptedUser().Transcript()) caixa |= e.Text == "Não há produtos para imprimir!";
  EXPECT_TRUE(caixa);
  janela->Free();
  ScriptedUser().Reset();
}

TEST_F(Library, LibExitFreesEverythingWithOrWithoutDBSync) {
  // The first round uses the library that SetUp loaded and never synchronised; the second loads it
  // again and attaches a session. LibExit must leave no database and no window in either, and
  // comes before the unloading.
  for (bool sync : {false, true}) {
    if (sync) {
      lib_ = std::make_unique<host::PluginLibrary>(LibraryPath());
      host::WriteSessionRows(db_->Sess(), {{"LANGUAGE", "2"}});
      lib_->DBSync(&db_->Sess());
    }
    ASSERT_NE(LibraryDatabase(), nullptr);
    lib_->LibExit();
    EXPECT_EQ(LibraryDatabase(), nullptr) << sync;
    EXPECT_EQ(Screen->FormCount(), 0) << sync;
    lib_->Unload();
  }
}

}  // namespace
