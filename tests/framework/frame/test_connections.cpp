/*
 * Exercises the two ways the library reaches its database. Database1 of the shared data module
 * uses the host's session or, once detached, opens its own through a factory; the functions ending
 * in XE work on a second connection that AbreGlobalLibrary opens and FechaGlobalLibrary closes.
 * All of them reach the same temporary database file, but through separate sessions, so company
 * and scratch data set in one are not seen in another. The remaining tests cover the texts of the
 * grid localizer and keep the role password out of error messages.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "framework/U_Global_Library.h"
#include "framework/U_KORVA.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/data/firedac.h"
#include "support/frame_fixture.h"

namespace {

// Database1 opening a connection of its own (no host handle), and the second connection.
class Connections : public FrameDb {
 protected:
  void SetUp() override {
    // Set before the base fixture opens the database, so the password is there for every
    // connection a test makes.
    setenv("KORVA_ROLE_PASSWORD", "papel-secreto", 1);
    FrameDb::SetUp();
  }
  void TearDown() override {
    // The second connection is closed while the temporary database still exists; FrameDb::TearDown
    // destroys it. Tests that closed the holder themselves reach this call too, so it must accept
    // that nothing is open.
    FechaGlobalLibrary();
    // The factory is shared by all TDatabase objects and holds the path of this test's database,
    // so it must not outlive it.
    TDatabase::SetConnectionFactory(nullptr);
    unsetenv("KORVA_ROLE_PASSWORD");
    FrameDb::TearDown();
  }
  // Database1 detached: the next query makes it connect through the factory.
  void ConexaoPropria(const char* empresa) {
    dm_->Database1->SetHandle(nullptr);
    // An empty value stands for the missing DEFAULT COMPANY line.
    dm_->Database1->Params()->SetValues("DEFAULT COMPANY", empresa ? empresa : "");
    std::string path = db_->Path();
    // path is captured by value because the factory runs later, at the first query, when this
    // function has returned.
    TDatabase::SetConnectionFactory([path](TDatabase*) { return db_open(path); });
  }
  static std::unique_ptr<sql::Session> db_open(const std::string& path) {
    sql::Engine e;
    // The suite's routines are registered before the session opens, so the set-up calls made on it
    // can find them.
    suite::db::RegisterRoutines(e);
    return e.Open(path, "KORVA");
  }
};

TEST_F(Connections, Database1OwnConnectionSelectsTheCompany) {
  struct Case {
    const char* param;  // nullptr: no DEFAULT COMPANY line
    int empresa;
  };
  // A number selects that company; a missing line or text such as "abc" falls back to company 1.
  // Each pass detaches Database1 again, so the company comes from a new connection.
  for (const Case& c : {Case{"4", 4}, Case{nullptr, 1}, Case{"abc", 1}, Case{"2", 2}}) {
    ConexaoPropria(c.param);
    EXPECT_EQ(EmpresaAtual().AsInteger(), c.empresa) << (c.param ? c.param : "(none)");
    EXPECT_TRUE(dm_->Database1->OwnsHandle());
  }
  // The host's handle keeps the host's own set-up: company 1 from the fixture.
  dm_->Database1->Close();
  dm_->Database1->SetHandle(&Sess());
  EXPECT_EQ(EmpresaAtual().AsInteger(), 1);
}

TEST_F(Connections, SecondConnectionCompanyAndReuse) {
  struct Case {
    const char* param;
    int empresa;
  };
  // Unlike Database1, the second connection does not fall back to 1: an empty or non-numeric
  // company gives 0.
  for (const Case& c : {Case{"5", 5}, Case{"", 0}, Case{"x", 0}}) {
    TGlobal_Library* g = AbreGlobalLibrary(nullptr, db_->Path(), "KORVA", "senha", c.param);
    ASSERT_EQ(g, Global_Library);
    EXPECT_TRUE(g->DBXConnection->Connected());
    EXPECT_EQ(EmpresaAtualXE().AsInteger(), c.empresa) << c.param;
    EXPECT_EQ(AbreGlobalLibrary(nullptr, db_->Path(), "KORVA", "senha", "9"), g);  // reused, not reopened
    // The "9" passed to the second call is ignored: an open holder keeps the company it was opened
    // with until FechaGlobalLibrary.
    EXPECT_EQ(EmpresaAtualXE().AsInteger(), c.empresa);
    FechaGlobalLibrary();
    EXPECT_EQ(Global_Library, nullptr);
  }
  // Without the holder every twin says so, also those that swallow their own failures.
  struct Twin {
    const char* nome;
    std::function<void()> chama;
  };
  for (const Twin& t :
       {Twin{"EmpresaAtualXE", [] { EmpresaAtualXE(); }}, Twin{"UsuarioAtualXE", [] { UsuarioAtualXE(); }},
        Twin{"BuscaValorXE", [] { BuscaValorXE("KORVA_VEN.ENTIDADE", "ATIVA", "ID_ENTIDADE", "", 5); }},
        Twin{"BuscaRegistroXE", [] { BuscaRegistroXE("KORVA_VEN.ENTIDADE", "*", "ID_ENTIDADE", "", 5); }},
        Twin{"ValorConfiguracaoXE", [] { ValorConfiguracaoXE("NOME_SISTEMA"); }},
        Twin{"ProximoSequencialXE", [] { ProximoSequencialXE("KORVA.SQ_TESTE"); }},
        Twin{"DataHoraServidorXE", [] { DataHoraServidorXE(); }},
        Twin{"LimpaClausulaInXE", [] { LimpaClausulaInXE(20); }},
        Twin{"InsereClausulaInXE", [] { InsereClausulaInXE(20, Variant(1)); }},
        Twin{"LogotipoEmpresaXE", [] { LogotipoEmpresaXE(); }}}) {
    // ADD_FAILURE records the failure and lets the loop go on, so one twin that stays silent does
    // not hide the rest.
    try {
      t.chama();
      ADD_FAILURE() << t.nome << ": no second connection";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "A segunda conexão não está aberta.") << t.nome;
    }
  }
}

TEST_F(Connections, TheSecondFamilyLookupFollowsTheHolder) {
  F_PesquisaGlobalXE = CreateForm<TF_PesquisaGlobalXE>(nullptr);
  ASSERT_NE(F_PesquisaGlobalXE->query, nullptr);
  // The form is created before there is a holder, so its query starts without a connection;
  // opening the holder must attach it and closing must detach it, or the query would point at a
  // freed connection.
  EXPECT_EQ(F_PesquisaGlobalXE->query->Connection(), nullptr);
  TGlobal_Library* g = AbreGlobalLibrary(nullptr, db_->Path(), "KORVA", "senha", "1");
  EXPECT_EQ(F_PesquisaGlobalXE->query->Connection(), g->DBXConnection);
  FechaGlobalLibrary();
  EXPECT_EQ(F_PesquisaGlobalXE->query->Connection(), nullptr);
  F_PesquisaGlobalXE->Free();
  // TearDown closes the holder once more, and by then the global must not lead to the freed form.
  F_PesquisaGlobalXE = nullptr;
}

TEST_F(Connections, TwinsOnTheSecondConnection) {
  AbreGlobalLibrary(nullptr, db_->Path(), "KORVA", "senha", "1");
  Variant v = BuscaValorXE("KORVA_VEN.ENTIDADE", "ATIVA", "ID_ENTIDADE", "", 5);
  // The value of a number column arrives as text, so it is compared with "1" and not with 1.
  EXPECT_TRUE(v.IsText());
  EXPECT_EQ(v.AsString(), "1");
  // Entity 5 is active, so the extra condition ATIVA = 0 leaves no row, and that gives null.
  EXPECT_TRUE(BuscaValorXE("KORVA_VEN.ENTIDADE", "ATIVA", "ID_ENTIDADE", "ATIVA = 0", 5).IsNull());
  auto p = BuscaRegistroXE("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL, LOGOTIPO", "CODIGO_EMPRESA", "", 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ParamByName("RAZAO_SOCIAL")->AsString(), "Filial Sul");
  // A null column reads as an empty string through AsString.
  EXPECT_EQ(p->ParamByName("LOGOTIPO")->AsString(), "");
  EXPECT_EQ(UsuarioAtualXE(), "KORVA");
  // The blanks around the name are trimmed, also in the error message below; a fresh sequence
  // starts at 1.
  EXPECT_EQ(ProximoSequencialXE(" KORVA.SQ_TESTE "), 1);
  try {
    ProximoSequencialXE(" KORVA.SQ_NADA ");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Sequence KORVA.SQ_NADA não existe!");
  }
  LimpaClausulaInXE(20);
  // One key, 20, takes a date, a number and a text side by side.
  InsereClausulaInXE(20, Variant::FromDate(EncodeDate(2026, 1, 31)));
  InsereClausulaInXE(20, Variant(3));
  InsereClausulaInXE(20, Variant("PO-7"));
  // 2^40 does not fit in a 32-bit integer and is refused; the count of 3 checked below shows that
  // nothing was stored for it.
  EXPECT_THROW(InsereClausulaInXE(20, Variant(int64_t{1} << 40)), Exception);
  // The scratch list is the second connection's own: the host's session sees none of it.
  EXPECT_EQ(BuscaValorXE("KORVA.CLAUSULA_IN", "TO_CHAR(DATA, 'DD/MM/YYYY')", "CHAVE", "DATA IS NOT NULL", 20)
                .AsString(),
            "31/01/2026");
  EXPECT_EQ(BuscaValorXE("KORVA.CLAUSULA_IN", "COUNT(*)", "CHAVE", "", 20).AsString(), "3");
  EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 20"), "0");
  LimpaClausulaInXE(20);
  EXPECT_EQ(BuscaValorXE("KORVA.CLAUSULA_IN", "COUNT(*)", "CHAVE", "", 20).AsString(), "0");
  EXPECT_EQ(LogotipoEmpresaXE(), nullptr);
}

TEST_F(Connections, LogoOfTheCurrentCompany) {
  EXPECT_EQ(LogotipoEmpresa(), nullptr);  // company 1 has no logo
  auto st = Sess().Prepare("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :b WHERE CODIGO_EMPRESA = 1");
  // The first byte lies outside ASCII, so a conversion of the logo to text on the way would show.
  st->Bind("b", Variant(std::string("\x89PNG-bytes")));
  st->Execute();
  auto logo = LogotipoEmpresa();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Data, "\x89PNG-bytes");
  dm_->Database1->SetHandle(nullptr);  // any failure gives no logo
  EXPECT_EQ(LogotipoEmpresa(), nullptr);
}

}  // namespace

namespace {

TEST(GridLocalizer, WithoutTheFileTheGridsKeepTheirOwnTexts) {
  TDataModule_Library dm(nullptr);
  dm.DataModuleCreate(&dm);
  // The result depends on what lies in the folder of the executable, so the test is skipped if a
  // translation file is there.
  if (FileExists(PastaExecutavel() + kArquivoTraducaoGrid))
    GTEST_SKIP() << "a localization file lies beside the tests";
  EXPECT_FALSE(dm.cxLocalizer->Active);
  EXPECT_EQ(dm.cxLocalizer->Text("sdxGridNoDataInfoText", "<No data to display>"), "<No data to display>");
}

TEST(GridLocalizer, LoadsLanguagesAndPicksTheSecond) {
  std::string path = testing::TempDir() + "traducao_teste.ini";
  {
    // The inner block closes the stream, so the file is complete before LoadFromFile reads it.
    std::ofstream f(path);
    f << "[English]\nsdxGridNoDataInfoText=<No data to display>\n[Portuguese (Brazil)]\n"
         "sdxGridNoDataInfoText=<Nenhum dado para exibir>\n";
  }
  TcxLocalizer loc(nullptr);
  loc.LoadFromFile(path);
  ASSERT_EQ(loc.Languages().size(), 2u);
  // Indexes start at 0 and follow the sections of the file, so 1 is "Portuguese (Brazil)".
  // Choosing a language is not enough: the default text comes back until Active is set.
  loc.SetLanguageIndex(1);
  EXPECT_EQ(loc.Text("sdxGridNoDataInfoText", "x"), "x");  // inactive
  loc.Active = true;
  EXPECT_EQ(loc.Text("sdxGridNoDataInfoText", "x"), "<Nenhum dado para exibir>");
  EXPECT_EQ(loc.Text("outro", "x"), "x");
  std::remove(path.c_str());
  EXPECT_THROW(loc.LoadFromFile(path), EInOutError);
}

}  // namespace

namespace {

// Whatever the role password holds, a failing set-up never shows it.
TEST_F(Connections, RolePasswordNeverInAnErrorText) {
  // A quote, a semicolon, double quotes and an empty value: characters that can upset a statement
  // the password is put into, and so bring on an error text that quotes it.
  for (const char* senha : {"se'gredo x", "segredo;DROP", "\"segredo\"", ""}) {
    setenv("KORVA_ROLE_PASSWORD", senha, 1);
    ConexaoPropria("1");
    // Stays empty when the connection succeeds, and the checks then pass; the test does not demand
    // a failure, only that a message never shows the password.
    std::string erro;
    try {
      EmpresaAtual();
    } catch (const Exception& e) {
      erro = e.Message;
    }
    // Searching for an empty string finds it at position 0 in any text, so the empty password has
    // to be left out of this check.
    if (*senha) {
      EXPECT_EQ(erro.find(senha), std::string::npos) << erro;
    }
    // Catches a partly changed password as well: "se'gredo x" with its quote removed would slip
    // past the exact search but still shows "segredo".
    EXPECT_EQ(erro.find("segredo"), std::string::npos) << erro;
    dm_->Database1->Close();
  }
}

}  // namespace
