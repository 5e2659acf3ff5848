// The export order list opened by the host through the built library's entry point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ordem_linhas.h"
#include "platform/core/datetime.h"
#include "platform/data/bde.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"
#include "suite/host/host/loader.h"

namespace {

// Without KORVA_BUILD_DIR the path is "./lib/libkorva_library.so", so the test must then run from
// the build directory. A variable that is set but empty gives "/lib/libkorva_library.so".
std::string LibraryPath() {
  const char* b = std::getenv("KORVA_BUILD_DIR");
  return std::string(b ? b : ".") + "/lib/libkorva_library.so";
}

// Searches the open forms by exact class name and returns the first match, or nullptr. The pointer
// is borrowed from Screen, and the tests also use the nullptr case to prove that a window was
// freed.
TCustomForm* Janela(const std::string& classe) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->ClassName() == classe) return Screen->Forms(i);
  return nullptr;
}

// Matches a part of the text in transcript entries of whatever kind, not just message boxes, and
// sees only what was recorded since the last Reset.
bool Caixa(const std::string& texto) {
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Text.find(texto) != std::string::npos) return true;
  return false;
}

// Counts modal showings by a part of the text, so "F_OrdemVendaExportacao" also matches an entry
// that names "F_OrdemVendaExportacaoDetalhe". The tests that use it close the list without opening
// the record window.
int Mostras(const std::string& nome) {
  int n = 0;
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Kind == "ShowModal" && e.Text.find(nome) != std::string::npos) ++n;
  return n;
}

const char* const kAviso = "Data/hora do servidor é muito diferente do computador local.";

// Drives the list the way the host does: a temporary database is filled, the built library is
// loaded, and the library receives that database's session. Each test scripts its modal windows
// first and then calls CallWindow, because a modal call returns only after the scripted handlers
// have closed the windows.
class ListaPeloHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    db_ = std::make_unique<suite::db::TempDatabase>(kLinhasOrdens);
    // The session's company is chosen before the library receives the session, and the expected
    // rows of the tests are those of company 1.
    db_->Sess().ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    lib_ = std::make_unique<host::PluginLibrary>(LibraryPath());
    lib_->DBSync(&db_->Sess());
  }
  void TearDown() override {
    // The library goes first because it was handed a pointer to the session that db_ owns.
    lib_.reset();
    db_.reset();
    // A scripted window or answer that was never used fails the test, so a handler that did not
    // run cannot pass unnoticed. The check has to come before the Reset below.
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
    ScriptedUser().Reset();
  }
  std::string Valor(const std::string& query) {
    auto s = db_->Open();
    auto st = s->Prepare(query);
    st->Execute();
    if (!st->Fetch()) return "<none>";
    return st->Value(0).IsNull() ? "<null>" : st->Value(0).AsString();
  }
  // Server clock = local clock + offset (days).
  void Relogio(double offset) {
    TDateTime alvo = Now() + offset;
    TDateTime inicio = Now();
    // The simulated clock keeps running: with an offset of 3 it reads three days ahead now, and
    // five seconds later it has moved on five seconds too. Both times are captured by value
    // because the function outlives this call.
    db_->GetEngine().SetClock([alvo, inicio] { return alvo + (Now() - inicio); });
  }
  std::unique_ptr<suite::db::TempDatabase> db_;
  std::unique_ptr<host::PluginLibrary> lib_;
};

TEST_F(ListaPeloHost, AbreModalCriaUmaOrdemEALiberaAJanela) {
  bool temDetalhe = false;
  // -1 cannot be a record count, so it shows that the handler never reached the assignment.
  int linhas = -1, linhasDepois = -1;
  ScriptedUser().OnShowModal("F_OrdemVendaExportacao", [&](TUser& u) {
    auto* q = dynamic_cast<TDataSet*>(u.Find("MainTable"));
    // Inside the lambda a failed ASSERT leaves only the handler, not the test, and the lines below
    // that click the buttons are then skipped.
    ASSERT_NE(q, nullptr);
    linhas = q->RecordCount();
    // The record window is looked up before B_Novo is clicked: it has to exist as soon as the list
    // is shown.
    TCustomForm* detalhe = Janela("TF_OrdemVendaExportacaoDetalhe");
    temDetalhe = detalhe != nullptr && FindOwnedComponent(detalhe, "DBEdit1") != nullptr &&
                 FindOwnedComponent(detalhe, "DBEdit6") != nullptr;
    if (temDetalhe) {
      ScriptedUser().AutoAcceptOk = true;
      // Registered before the click on B_Novo, because that click returns only when the record
      // window has closed.
      ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& d) {
        // An indirect export: no production company has to be released first.
        d.Choose("rdgTipo", "Exportação Indireta (Estoque)");
        d.Type("DBEdit1", "Ordem pelo host");
        d.Type("DBEdit6", "160");
        d.Click("B_Grava");
        // mrNone means the save was refused and the window is still open. The transcript is
        // reported, then No to the question about changed data lets the window close, so the outer
        // handler can go on to B_Sair.
        if (d.Form()->ModalResult() == mrNone) {
          ADD_FAILURE() << "the save did not close the record window:\n" << ScriptedUser().TranscriptText();
          ScriptedUser().Answer("Dados alterados", mrNo);
          d.CloseBox();
        }
      });
      u.Click("B_Novo");
      linhasDepois = q->RecordCount();
    }
    u.Click("B_Sair");
  });
  lib_->CallWindow("Ex_F_OrdemVendaExportacao", true);
  EXPECT_EQ(linhas, 1) << "the open orders with contract of company 1";
  EXPECT_EQ(Janela("TF_OrdemVendaExportacao"), nullptr) << "a modal list is freed when it closes";
  EXPECT_EQ(Janela("TF_OrdemVendaExportacaoDetalhe"), nullptr) << "and its record window with it";
  EXPECT_FALSE(Caixa(kAviso));
  ASSERT_TRUE(temDetalhe) << "the list creates its record window";
  EXPECT_EQ(linhasDepois, 2);
  // The typed country code 160 is stored as PAIS_DESTINO 20, and the indirect choice as TIPO "IE".
  // The other values were not typed here, and 1 is the key the new order receives.
  EXPECT_EQ(
      Valor(
          "SELECT DESCRICAO || '|' || CODIGO_EMPRESA || '|' || TIPO_CONSIGNATARIO || '|' || TIPO_COMISSAO || "
          "'|' || PRE_PAGAMENTO || '|' || CATEGORIA || '|' || TIPO || '|' || PAIS_DESTINO || '|' || "
          "USUARIO_CRIACAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 1"),
      "Ordem pelo host|1|N|G|P|C|IE|20|KORVA");
}

// The counterpart of the indirect order: the export type is left at its default, stored as "ED",
// and a production company is released in the grid before saving.
TEST_F(ListaPeloHost, NovaOrdemDiretaLiberadaParaProducao) {
  // A company that distributes its ordered production, with one active line.
  db_->Run(
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET DISTRIBUI_PRODUCAO_ENCOMENDADA = 1 WHERE CODIGO_EMPRESA = "
      "1;\n"
      "INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (3, "
      "1, "
      "'Linha 3', 1);");
  ScriptedUser().OnShowModal("F_OrdemVendaExportacao", [&](TUser& u) {
    ScriptedUser().AutoAcceptOk = true;
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& d) {
      d.Type("DBEdit1", "Direta pelo host");
      d.Type("DBEdit6", "160");
      d.SelectPage("PageControl1", "TabLinhaProducao");
      // Row 0 is the first company the grid offers; marking it is what produces the
      // ORDEM_VENDA_LINHA_PRODUCAO row checked at the end.
      d.PickRow("DbtvProducao", 0, "LIBERADO");
      d.Click("B_Grava");
      if (d.Form()->ModalResult() == mrNone) {
        ADD_FAILURE() << "the save did not close the record window:\n" << ScriptedUser().TranscriptText();
        ScriptedUser().Answer("Dados alterados", mrNo);
        d.CloseBox();
      }
    });
    u.Click("B_Novo");
    u.Click("B_Sair");
  });
  lib_->CallWindow("Ex_F_OrdemVendaExportacao", true);
  EXPECT_EQ(Valor("SELECT DESCRICAO || '|' || CATEGORIA || '|' || TIPO FROM KORVA_VEN.ORDEM_VENDA WHERE "
                  "ID_ORDEM_VENDA = 1"),
            "Direta pelo host|C|ED");
  EXPECT_EQ(
      Valor("SELECT ID_ORDEM_VENDA_LINHA_PRODUCAO || '|' || ID_ORDEM_VENDA || '|' || CODIGO_EMPRESA FROM "
            "KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO WHERE ID_ORDEM_VENDA = 1"),
      "1|1|1");
}

TEST_F(ListaPeloHost, DescontoDigitadoNaGradeDeUmaOrdemGravada) {
  // Builds the chain that joins title to invoice: invoice 70 belongs to order 500, container 80
  // links it to sales request 900, and title 300 is related to that same request.
  db_->Run(
      "INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, "
      "CODIGO_EMPRESA) VALUES (1, 500, 1);\n"
      "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (70, 'INV-70', "
      "500);\n"
      "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);\n"
      "INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, SEQUENCIAL_PEDIDO) "
      "VALUES "
      "(80, 70, 'CNT-80', 900);\n"
      "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO) VALUES (300, "
      "'T-300');\n"
      "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) "
      "VALUES "
      "(300, 900);");
  ScriptedUser().OnShowModal("F_OrdemVendaExportacao", [&](TUser& u) {
    ScriptedUser().AutoAcceptOk = true;
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& d) {
      d.SelectPage("PageControl1", "TabFinanceiro");
      const int nova = -1;  // the grid's new-item row
      // The user types numbers, not keys: "INV-70" must be stored as ID_INVOICE 70 and "T-300" as
      // title 300. The closing tab leaves the cell.
      d.TypeCell("DTV_Desconto", nova, "NUMERO_INVOICE", "INV-70\t");
      d.TypeCell("DTV_Desconto", nova, "NUMERO_TITULO", "T-300\t");
      d.TypeCell("DTV_Desconto", nova, "VALOR", "1500\t");
      // Typed with a decimal comma and stored as 5.1234. The date in the next cell is day first,
      // so 05/03/2026 is 5 March, stored at midnight.
      d.TypeCell("DTV_Desconto", nova, "VALOR_TAXA_CAMBIO", "5,1234\t");
      d.TypeCell("DTV_Desconto", nova, "DATA_TAXA_CAMBIO", "05/03/2026\t");
      d.TypeCell("DTV_Desconto", nova, "MOTIVO", "Avaria\t");
      d.Click("B_Grava");
      if (d.Form()->ModalResult() == mrNone) {
        ADD_FAILURE() << "the save did not close the record window:\n" << ScriptedUser().TranscriptText();
        ScriptedUser().Answer("Dados alterados", mrNo);
        d.CloseBox();
      }
    });
    u.Click("B_Altera");
    u.Click("B_Sair");
  });
  lib_->CallWindow("Ex_F_OrdemVendaExportacao", true);
  EXPECT_EQ(
      Valor("SELECT ID_ORDEM_VENDA || '|' || ID_INVOICE || '|' || SEQUENCIAL_TITULO_RECEBER || '|' || VALOR "
            "|| '|' || VALOR_TAXA_CAMBIO || '|' || TO_CHAR(DATA_TAXA_CAMBIO, 'DD/MM/YYYY HH24:MI:SS') || "
            "'|' || MOTIVO FROM KORVA_VEN.ORDEM_VENDA_DESCONTO"),
      "500|70|300|1500|5.1234|05/03/2026 00:00:00|Avaria");
}

TEST_F(ListaPeloHost, AlteraUmaOrdemComSuaProducao) {
  // Releases company 1 as the only producer of order 500, the precondition for the distribution
  // that is checked after the save.
  db_->Sess().ExecuteDirect(
      "INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, "
      "CODIGO_EMPRESA) VALUES (1, 500, 1)");
  bool temDetalhe = false;
  ScriptedUser().OnShowModal("F_OrdemVendaExportacao", [&](TUser& u) {
    TCustomForm* detalhe = Janela("TF_OrdemVendaExportacaoDetalhe");
    temDetalhe = detalhe != nullptr && FindOwnedComponent(detalhe, "DBEdit1") != nullptr;
    if (temDetalhe) {
      ScriptedUser().AutoAcceptOk = true;
      ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& d) {
        d.Type("DBEdit1", "Pedido China alterado");
        d.Click("B_Grava");
        if (d.Form()->ModalResult() == mrNone) {
          ADD_FAILURE() << "the save did not close the record window:\n" << ScriptedUser().TranscriptText();
          ScriptedUser().Answer("Dados alterados", mrNo);
          d.CloseBox();
        }
      });
      u.Click("B_Altera");
    }
    u.Click("B_Sair");
  });
  lib_->CallWindow("Ex_F_OrdemVendaExportacao", true);
  ASSERT_TRUE(temDetalhe) << "the list creates its record window";
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"),
            "Pedido China alterado");
  // The one production company makes what the items ask: 1500 of product 11, nothing of 12.
  EXPECT_EQ(Valor("SELECT WM_CONCAT(SEQUENCIAL_PRODUTO || '=' || QUANTIDADE) FROM "
                  "KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO WHERE ID_ORDEM_VENDA = 500"),
            "11=1500");
}

TEST_F(ListaPeloHost, RelogiosMaisDeTresHorasSeparadosRecusamAJanelaModal) {
  for (double sinal : {1.0, -1.0}) {
    // Clears the transcript of the first pass; otherwise its warning would satisfy the check of
    // the second.
    ScriptedUser().Reset();
    // 0.125 day is 10800 seconds, so the clocks are 10802 seconds apart, first with the server
    // ahead and then with it behind. The limit must hold in both directions.
    Relogio(sinal * (0.125 + 2.0 / 86400));
    ScriptedUser().Answer(kAviso, mrOk);
    lib_->CallWindow("Ex_F_OrdemVendaExportacao", true);
    EXPECT_TRUE(Caixa(kAviso)) << sinal;
    EXPECT_EQ(Mostras("F_OrdemVendaExportacao"), 0) << sinal;
    EXPECT_EQ(Janela("TF_OrdemVendaExportacao"), nullptr) << "a refused window is freed";
  }
}

TEST_F(ListaPeloHost, TresHorasExatasAindaMostram) {
  // 10799 seconds, one below the limit: no warning may appear and the list is shown once.
  Relogio(0.125 - 1.0 / 86400);
  ScriptedUser().OnShowModal("F_OrdemVendaExportacao", [](TUser& u) { u.Click("B_Sair"); });
  lib_->CallWindow("Ex_F_OrdemVendaExportacao", true);
  EXPECT_FALSE(Caixa(kAviso));
  EXPECT_EQ(Mostras("F_OrdemVendaExportacao"), 1);
}

TEST_F(ListaPeloHost, ModelessNaoComparaOsRelogiosENaoLibera) {
  // Three days, far beyond the modal limit, so the absence of a warning shows that the modeless
  // path skips the comparison.
  Relogio(3);
  lib_->CallWindow("Ex_F_OrdemVendaExportacao", false);
  EXPECT_FALSE(Caixa(kAviso));
  // CallWindow has already returned here, yet the form must still exist and be visible; it stays
  // open until the teardown.
  TCustomForm* f = Janela("TF_OrdemVendaExportacao");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Showing());
}

}  // namespace
