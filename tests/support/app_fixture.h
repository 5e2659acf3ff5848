#pragma once
// The library started as the host starts it, on a fresh suite database: its application
// current, the error window and the data module made by it, Database1 on the test's
// session and the error window handling the windows' exceptions. Everything goes again at
// the end of each test, which fails if a scripted window or answer was left unused.
//
// A suite's fixture derives from it with its database and its options, makes its windows
// after AppFixture::SetUp and frees them before AppFixture::TearDown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/U_GlobaisBiblioteca.h"
#include "platform/ui/script.h"
#include "suite_session.h"

struct AppOptions {
  // The role password in the environment while the test runs, for the library's second
  // connection, which is closed before the application goes.
  bool secondConnection = false;
  // The error window as the application's exception handler; without it the platform's
  // own error box shows the exceptions.
  bool errorWindow = true;
};

class AppFixture : public ::testing::Test {
 protected:
  explicit AppFixture(DbStart db, AppOptions options = {});
  void SetUp() override;
  void TearDown() override;

  // A long-lived window of the library made by its application into its global variable,
  // which is emptied when the application goes (the application frees the window).
  template <class T>
  void CreateGlobal(T*& global) {
    LibraryApplication->CreateForm(global);
    globals_.push_back([&global] { global = nullptr; });
  }

  // Runs statements on the test's session, committed.
  void Sql(const std::string& script) { db->Run(script); }
  // First value of a query on an independent session, as text ("<null>", "<none>").
  std::string Valor(const std::string& query) { return db->FirstValue(query); }
  // The same on the test's session, which sees its own scratch list (KORVA.CLAUSULA_IN).
  std::string ValorDaSessao(const std::string& query) {
    auto st = db->Sess().Prepare(query);
    st->Execute();
    if (!st->Fetch()) return "<none>";
    const Variant v = st->Value(0);
    return v.IsNull() ? "<null>" : v.AsString();
  }
  // The boxes shown, "kind|title|text".
  static std::vector<std::string> Caixas();
  // Whether the error window was shown.
  static bool ErroMostrado();
  // From now on the error window, whenever shown, adds its technical text to erros and is
  // closed.
  static void KeepErrors(std::vector<std::string>& erros);

  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;

 private:
  DbStart start_;
  AppOptions options_;
  std::vector<std::function<void()>> globals_;
};
