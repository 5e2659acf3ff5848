/*
 * Starts the library's application on a fresh suite database before each test and takes both down
 * afterwards. SetUp lends the database's session to DataModule_Library, so TearDown frees the
 * application before releasing db. The remaining functions work through the shared ScriptedUser,
 * which SetUp resets: they read its transcript or script its answers.
 */
#include "app_fixture.h"

#include <cstdlib>

#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_Global_Library.h"

AppFixture::AppFixture(DbStart db, AppOptions options) : start_(std::move(db)), options_(options) {}

void AppFixture::SetUp() {
  if (options_.secondConnection) setenv("KORVA_ROLE_PASSWORD", "papel-secreto", 1);
  ScriptedUser().Reset();
  db = OpenSuiteDb(start_);
  CreateLibraryApplication();
  scope = std::make_unique<TApplicationScope>(LibraryApplication);
  CreateGlobal(F_Erro);
  CreateGlobal(DataModule_Library);
  DataModule_Library->Database1->SetHandle(&db->Sess());
  if (options_.errorWindow)
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
}

void AppFixture::TearDown() {
  if (options_.secondConnection) FechaGlobalLibrary();
  FreeLibraryApplication();
  for (const auto& empty : globals_) empty();
  globals_.clear();
  scope.reset();
  db.reset();
  if (options_.secondConnection) unsetenv("KORVA_ROLE_PASSWORD");
  EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
}

std::vector<std::string> AppFixture::Caixas() {
  std::vector<std::string> out;
  // Keeps the order in which the boxes appeared; kinds that merely begin with "MessageBox" count
  // too.
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Kind == "MessageDlg" || e.Kind.rfind("MessageBox", 0) == 0 || e.Kind == "ShowMessage")
      out.push_back(e.Kind + "|" + e.Title + "|" + e.Text);
  return out;
}

bool AppFixture::ErroMostrado() {
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Kind == "ShowModal" && e.Text.find("TF_Erro") != std::string::npos) return true;
  return false;
}

// The handler holds erros by reference, so the list must outlive the last error window shown.
void AppFixture::KeepErrors(std::vector<std::string>& erros) {
  ScriptedUser().OnEveryShowModal("TF_Erro", [&erros](TUser& e) {
    erros.push_back(F_Erro->MensagemTecnica());
    e.Click("SpeedButton1");
  });
}
