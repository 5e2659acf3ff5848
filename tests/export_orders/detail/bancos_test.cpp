// The bank text pickers of "Dados Bancários": the beneficiary bank's recorded observations
// and the client-bank texts of every order, each replacing its memo, saved with the order.
#include <string>
#include <vector>

#include "detalhe_fixture.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

// This text is 300 characters long, with the last 50 a different letter, so a text cut at 250 is
// nothing but "a" and a surviving "b" would show that the cut did not happen.
const std::string kLongo = std::string(250, 'a') + std::string(50, 'b');

// Fixture for the two bank buttons. A test opens order 500 for alteration and clicks a button,
// while a script registered beforehand drives the search dialog that the click opens.
class Bancos : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    // The observation of bank 237 is there to be left out when the order's bank is 341. Order 500
    // starts with "antes" in both memos, so a cancelled choice can be told from a replaced text.
    Sql("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Um');\n"
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Banco Dois');\n"
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO)"
        " VALUES (1, 341, 'Primeira do Banco Um');\n"
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO)"
        " VALUES (2, 341, 'Segunda do Banco Um');\n"
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO)"
        " VALUES (3, 237, 'Do Banco Dois');\n"
        "UPDATE KORVA_VEN.ORDEM_VENDA SET BANCO_EXTERIOR = '" +
        kLongo +
        "' WHERE ID_ORDEM_VENDA IN (503, 504);\n"
        "UPDATE KORVA_VEN.ORDEM_VENDA SET BANCO_EXTERIOR = 'Banco do cliente curto' WHERE ID_ORDEM_VENDA = "
        "505;\n"
        "UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_BANCO = 341, BANCO_BRASIL = 'antes',"
        " BANCO_CO_RESPONSAVEL = 'antes' WHERE ID_ORDEM_VENDA = 500;\n");
  }
  // Reads the list's own table, so a value still being edited is seen before it is saved. Null
  // comes back as "<null>" and cannot be confused with an empty memo.
  std::string Campo(const char* coluna) const {
    TField* f = lista->MainTable->FieldByName(coluna);
    return f->IsNull() ? "<null>" : f->AsString();
  }
  // The dialog's rows, column `coluna` (0-based), joined by ";".
  static std::string Oferecidas(int coluna) {
    // The walk leaves the query at its end, which is why Escolhe starts again from First.
    std::string out;
    TQuery* q = F_PesquisaGlobal5->Query;
    for (q->First(); !q->Eof(); q->Next()) out += q->Fields()->Fields(coluna)->AsString() + ";";
    return out;
  }
  // Picks the row whose column `coluna` reads `texto`; "" cancels.
  static void Escolhe(TUser& d, int coluna, const std::string& texto) {
    if (texto.empty()) {
      d.Click("B_Cancela");
      return;
    }
    TQuery* q = F_PesquisaGlobal5->Query;
    // Counts the rows passed before the match, which is the 0-based row for PickRow: "Segunda do
    // Banco Um" is second among bank 341's observations and gives 1.
    int linha = 0;
    for (q->First(); !q->Eof() && q->Fields()->Fields(coluna)->AsString() != texto; q->Next()) ++linha;
    ASSERT_FALSE(q->Eof()) << texto;
    d.PickRow("DBGrid1", linha);
    d.Click("B_OK");
  }
};

// Whichever of the bank's observations is chosen, the memo takes the bank's first one.
TEST_F(Bancos, BeneficiarioPreencheAPrimeiraObservacaoDoBanco) {
  struct Caso {
    const char* banco;     // CODIGO_BANCO of the order, "" for none
    const char* escolhe;   // the observation picked, "" to cancel
    const char* esperado;  // BANCO_BRASIL afterwards
    bool dialogo;
  };
  // "antes" is expected wherever nothing is chosen, be it for lack of a bank or because the dialog
  // was cancelled.
  const Caso casos[] = {
      {"", "", "antes", false},
      {"341", "Primeira do Banco Um", "Primeira do Banco Um", true},
      {"341", "Segunda do Banco Um", "Primeira do Banco Um", true},
      {"341", "", "antes", true},
  };
  AbreLista();
  // The dialog script is registered once and reads the current case through this pointer, so the
  // pointer must be set before the button is clicked.
  const Caso* atual = nullptr;
  int dialogos = 0;
  std::string sql, oferecidas;
  ScriptedUser().OnEveryShowModal("F_PesquisaGlobal5", [&](TUser& d) {
    ++dialogos;
    sql = F_PesquisaGlobal5->Query->SQL()->Text();
    oferecidas = Oferecidas(1);
    Escolhe(d, 1, atual->escolhe);
  });
  ScriptedUser().AnswerAlways("Informe o Banco.", IDOK);
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.banco) + "/" + c.escolhe);
    // Without this, the warning of the case without a bank would still be among the boxes when the
    // next case expects none.
    ScriptedUser().ClearTranscript();
    atual = &c;
    dialogos = 0;
    Altera(500, [&](TUser& u) {
      u.Do([&] {
        TField* banco = lista->MainTable->FieldByName("CODIGO_BANCO");
        if (*c.banco == '\0')
          banco->Clear();
        else
          banco->SetAsString(c.banco);
      });
      u.SelectPage("PageControl2", "tabDadosBancarios");
      u.Click("SpeedButton13");
      EXPECT_EQ(Campo("BANCO_BRASIL"), c.esperado);
      // Cancel drops the bank and memo just changed, so the next case finds "antes" again. Edit
      // then puts the table back in the editing state before the window is left.
      u.Do([&] {
        lista->MainTable->Cancel();
        lista->MainTable->Edit();
      });
      u.Click("B_Sair");
    });
    EXPECT_EQ(dialogos, c.dialogo ? 1 : 0);
    const std::vector<std::string> caixas = Caixas();
    if (c.dialogo) {
      EXPECT_NE(sql.find("/*PRG #7313*/"), std::string::npos) << sql;
      // Both observations of bank 341 and not the one of bank 237: the list is limited to the bank
      // set on the order.
      EXPECT_EQ(oferecidas, "Primeira do Banco Um;Segunda do Banco Um;");
      EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
    } else {
      ASSERT_EQ(caixas.size(), 1u) << ::testing::PrintToString(caixas);
      EXPECT_NE(caixas[0].find("|.:: Advertência ::.|Informe o Banco."), std::string::npos) << caixas[0];
    }
  }
}

TEST_F(Bancos, CoResponsavelOfereceOsTextosDoClienteCortados) {
  const std::string cortado = std::string(250, 'a');
  struct Caso {
    std::string escolhe;   // "" cancels
    std::string esperado;  // BANCO_CO_RESPONSAVEL afterwards
  };
  // The long text is picked by its cut form, because that is how the dialog shows it, and the memo
  // must receive the same 250 characters.
  const Caso casos[] = {
      {cortado, cortado},
      {"Banco do cliente curto", "Banco do cliente curto"},
      {"", "antes"},
  };
  AbreLista();
  const Caso* atual = nullptr;
  std::string oferecidas;
  ScriptedUser().OnEveryShowModal("F_PesquisaGlobal5", [&](TUser& d) {
    oferecidas = Oferecidas(0);
    Escolhe(d, 0, atual->escolhe);
  });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.escolhe);
    atual = &c;
    // Emptied so that a case whose dialog did not open cannot pass on the previous case's list.
    oferecidas.clear();
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl2", "tabDadosBancarios");
      u.Click("SpeedButton14");
      EXPECT_EQ(Campo("BANCO_CO_RESPONSAVEL"), c.esperado);
      u.Do([&] {
        lista->MainTable->Cancel();
        lista->MainTable->Edit();
      });
      u.Click("B_Sair");
    });
    // Two orders share the long text: it is offered once.
    size_t vezes = 0;
    // The ";" must follow 250 "a" directly, so an uncut text would count 0 and a text repeated for
    // orders 503 and 504 would count 2.
    for (size_t p = oferecidas.find(cortado + ";"); p != std::string::npos;
         p = oferecidas.find(cortado + ";", p + 1))
      ++vezes;
    EXPECT_EQ(vezes, 1u);
    EXPECT_NE(oferecidas.find("Banco do cliente curto;"), std::string::npos);
  }
}

TEST_F(Bancos, TextosEscolhidosSaoGravadosComAOrdem) {
  AbreLista();
  ScriptedUser().OnEveryShowModal("F_PesquisaGlobal5", [&](TUser& d) {
    // One script serves both buttons and tells them apart by the number of columns: the
    // observations have their text in column 1, the client texts in column 0.
    const bool beneficiario = F_PesquisaGlobal5->Query->FieldCount() > 1;
    Escolhe(d, beneficiario ? 1 : 0, beneficiario ? "Segunda do Banco Um" : "Banco do cliente curto");
  });
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl2", "tabDadosBancarios");
    u.Click("SpeedButton13");
    u.Click("SpeedButton14");
    u.Click("B_Grava");
  });
  // Read back from the database after saving. The second observation was picked, yet the bank's
  // first one is stored.
  EXPECT_EQ(Valor("SELECT BANCO_BRASIL FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"),
            "Primeira do Banco Um");
  EXPECT_EQ(Valor("SELECT BANCO_CO_RESPONSAVEL FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"),
            "Banco do cliente curto");
}

}  // namespace
