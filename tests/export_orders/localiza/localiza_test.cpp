// The export order list's advanced search: the user's preference in the registry, the
// origins and the list's filters, typing to a row, the confirmation's checks and the
// windows the list opens for the row found.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "detalhe_fixture.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "export_orders/lista/U_OrdemVendaLocalizaInvoice.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "platform/os/registry.h"

namespace fs = std::filesystem;

namespace {

// Adds to the fixture's own rows, such as invoice 70 and container 80. Container 82 leads to
// invoice 72 and order 500, 83 to 73 and 504, 81 to 71 and 507. Order 507 carries a closing date
// and user, which is what the closed filter looks for. EXP-72 begins differently from the other
// invoice numbers, so one typed letter can tell them apart.
const char* const kLinhas = R"(
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (72, 'EXP-72', 500);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (73, 'INV-73', 504);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (82, 72, 'CNT-82');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (83, 73, 'CNT-83');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO, DATA_CONCLUSAO_EXPEDICAO, USUARIO_CONCLUSAO_EXPEDICAO)
  VALUES (507, 1, 'Fechada', 100, 20, 1, 'N', 'G', 'C', 'ED', 'P', TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'ANA');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (71, 'INV-71', 507);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (81, 71, 'CNT-81');
)";

// Returns the values in row order, so comparisons also check the sorting; an empty dataset gives
// an empty vector. It leaves the cursor on the first row, so a check of the current row has to
// come before a call on the same dataset.
std::vector<int> Coluna(TDataSet* ds, const std::string& campo) {
  std::vector<int> out;
  for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName(campo)->AsInteger());
  ds->First();
  return out;
}

// Gives each test a private registry folder, the extra rows and a script that turns an unexpected
// error window into a failure. The tests then go through Pesquisa, which opens the search from the
// list's button and runs their script inside it.
class LocalizaInvoice : public DetalheOrdem {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time from sharing stored
    // preferences.
    pasta = fs::temp_directory_path() / ("korva-localiza-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta);
    // Set before the base SetUp, so registry access while the application starts already goes to
    // the private folder.
    setenv(kSettingRegistryFolder, pasta.c_str(), 1);
    DetalheOrdem::SetUp();
    Sql(kLinhas);
    // Reports the technical message and closes the error window, which would otherwise hold the
    // test in its modal loop. The last argument marks the script as belonging to this test, so
    // TearDown can drop it.
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [](TUser& e) {
          ADD_FAILURE() << F_Erro->MensagemTecnica();
          e.Click("SpeedButton1");
        },
        this);
  }
  void TearDown() override {
    // Scripts registered under this test may refer to the fixture or to locals of the test body,
    // so they go before the rest is torn down.
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
    // The folder setting outlives the base TearDown, so preferences written while windows close do
    // not land elsewhere.
    unsetenv(kSettingRegistryFolder);
    fs::remove_all(pasta);
  }
  // The stored value; nullopt when the key or the value is missing.
  static std::optional<std::string> Preferencia() {
    TRegistry r;
    // Passing false opens the key without creating it, so looking at the preference does not alter
    // the store being checked.
    if (!r.OpenKey(kChavePreferenciaOrdemVenda, false) || !r.ValueExists(kValorLocalizadorPrincipal))
      return std::nullopt;
    return r.ReadString(kValorLocalizadorPrincipal);
  }
  static void GuardaPreferencia(const std::string& v) {
    TRegistry r;
    // Passing true creates the key, which is needed because the test has just wiped the folder.
    ASSERT_TRUE(r.OpenKey(kChavePreferenciaOrdemVenda, true));
    r.WriteString(kValorLocalizadorPrincipal, v);
  }
  // The list's "Pes&quisa Avançada"; the script acts in the search window.
  void Pesquisa(const std::function<void(TUser&, TF_OrdemVendaLocalizaInvoice&)>& script) {
    // Registered before the click, which returns once the search window has closed; the captured
    // references are therefore still valid when the script runs.
    ScriptedUser().OnShowModal("F_OrdemVendaLocalizaInvoice", [&](TUser& u) {
      auto* janela = dynamic_cast<TF_OrdemVendaLocalizaInvoice*>(u.Form());
      ASSERT_NE(janela, nullptr);
      script(u, *janela);
    });
    TUser(lista).Click("B_LocalizaInvoice");
    EXPECT_EQ(lista->FindComponent("F_OrdemVendaLocalizaInvoice"), nullptr) << "released";
  }
  // Chooses origin, column and window, then types the text.
  static void Escolhe(TUser& u, const std::string& origem, const std::string& campo, const std::string& texto,
                      const std::string& acao) {
    // The order of steps matters: leaving the origin refills cbCampo, so the column comes after
    // it, and the text comes last because typing searches at once in the chosen column.
    u.Choose("cbOrigem", origem);
    u.Focus("cbCampo");  // leaving the origin lists it
    u.Choose("cbCampo", campo);
    u.Choose("cbAcao", acao);
    u.Type("edtConteudo", texto);
  }
  fs::path pasta;
};

// Each round wipes the store, prepares one state of it, opens the search and leaves. The stored
// word decides both the origin and the window, and anything unrecognised falls back to index 1.
// "sem aspas" shows this: CONTAINER without its quotes opens on INVOICE, and the close then stores
// the quoted INVOICE.
TEST_F(LocalizaInvoice, PreferenciaEscolheOrigemEJanelaEAoFecharGuardaAJanela) {
  struct Caso {
    const char* nome;
    std::optional<std::string> guardado;  // nullopt: no value
    bool ilegivel;
    int indice;
    const char* chave;  // a key column of the origin listed
    int linhas;
  };
  // The row counts leave out order 507, which is closed, together with its invoice 71 and
  // container 81. That leaves invoices 70, 72 and 73, and containers 80, 82 and 83.
  const Caso casos[] = {
      {"sem valor", std::nullopt, false, 1, "ID_INVOICE", 3},
      {"ordem venda", "\"ORDEM VENDA\"", false, 0, "ID_ORDEM_VENDA", 5},
      {"invoice", "\"INVOICE\"", false, 1, "ID_INVOICE", 3},
      {"container", "\"CONTAINER\"", false, 2, "ID_CONTAINER", 3},
      {"vazio", "", false, 1, "ID_INVOICE", 3},
      {"sem aspas", "CONTAINER", false, 1, "ID_INVOICE", 3},
      {"loja ilegível", std::nullopt, true, 1, "ID_INVOICE", 3},
  };
  // Indexed by combo position; the quotes are part of the stored value.
  static const char* const palavras[] = {"\"ORDEM VENDA\"", "\"INVOICE\"", "\"CONTAINER\""};
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Without this the word kept by the previous round's close would decide the next opening.
    fs::remove_all(pasta);
    if (c.guardado) GuardaPreferencia(*c.guardado);
    // Puts a folder where the store expects its file, so reading fails. The inner folder keeps it
    // from being empty, so it cannot simply be removed or replaced by renaming a file over it.
    if (c.ilegivel) fs::create_directories(pasta / "registry.conf" / "x");
    Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice& j) {
      EXPECT_EQ(j.cbOrigem->ItemIndex(), c.indice);
      EXPECT_EQ(j.cbAcao->ItemIndex(), c.indice);
      EXPECT_EQ(j.vOrigemVelha, j.cbOrigem->Text());
      EXPECT_NE(j.Q_Pesquisa->FindField(c.chave), nullptr);
      EXPECT_EQ(j.Q_Pesquisa->RecordCount(), c.linhas);
      EXPECT_EQ(j.ActiveControl(), j.cbCampo);
      if (!c.ilegivel) {
        EXPECT_TRUE(TRegistry().KeyExists(kChavePreferenciaOrdemVenda)) << "made at create";
      }
      u.Click("B_Sair");
    });
    if (c.ilegivel) {
      EXPECT_TRUE(fs::is_directory(pasta / "registry.conf")) << "a store that cannot be read stays";
    } else {
      EXPECT_EQ(Preferencia(), std::optional<std::string>(palavras[c.indice]));
    }
  }
  // The window chosen is what the close keeps, whatever the result.
  fs::remove_all(pasta);
  // Changes the window and leaves the origin alone. The first pass starts without a value and
  // keeps CONTAINER; the second starts from that and keeps ORDEM VENDA.
  for (int i : {2, 0}) {
    Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice&) {
      u.Choose("cbAcao", i);
      u.Click("B_Sair");
    });
    EXPECT_EQ(Preferencia(), std::optional<std::string>(palavras[i]));
  }
}

// The column combo and the grid must offer the same fields in the same order, without the key
// columns, and both must follow a change of origin.
TEST_F(LocalizaInvoice, ColunasSemChavesEOrigemTrocadaAoSair) {
  AbreLista();
  Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice& j) {
    std::vector<std::string> campos;
    for (int i = 0; i < j.cbCampo->Items().Count(); ++i) campos.push_back(j.cbCampo->Items()[i]);
    ASSERT_FALSE(campos.empty());
    EXPECT_EQ(campos.front(), "N° OV");
    EXPECT_EQ(j.DbtvPesquisa->ColumnCount(), static_cast<int>(campos.size()));
    for (int c = 0; c < j.DbtvPesquisa->ColumnCount(); ++c) {
      auto* coluna = static_cast<TcxGridDBBandedColumn*>(j.DbtvPesquisa->Columns(c));
      EXPECT_EQ(coluna->DataBinding.FieldName, campos[static_cast<size_t>(c)]);
      // rfind with position 0 returns 0 only if the name starts with "ID_", so another result,
      // npos included, passes.
      EXPECT_NE(coluna->DataBinding.FieldName.rfind("ID_", 0), 0u) << coluna->DataBinding.FieldName;
      EXPECT_GT(coluna->Width, 0);
    }
    // Rebuilt when the focus leaves the origin with another one, not before.
    u.Choose("cbOrigem", "CONTAINER");
    EXPECT_NE(j.Q_Pesquisa->FindField("ID_INVOICE"), nullptr);
    EXPECT_EQ(j.Q_Pesquisa->FindField("ID_CONTAINER"), nullptr);
    u.Focus("cbCampo");
    EXPECT_EQ(Coluna(j.Q_Pesquisa, "ID_CONTAINER"), (std::vector<int>{80, 82, 83}));
    EXPECT_NE(j.cbCampo->Items().IndexOf("N° Container"), -1);
    // The key is in the query, as the line reading it shows, but is not offered as a search
    // column.
    EXPECT_EQ(j.cbCampo->Items().IndexOf("ID_CONTAINER"), -1);
    u.Click("B_Sair");
  });
}

// Follows the current row while text is typed. A match moves the cursor, and text without a match
// or unfit for the column leaves it where it was.
TEST_F(LocalizaInvoice, DigitarMoveALinhaENaoAchadoDeixaOndeEsta) {
  AbreLista();
  Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice& j) {
    TDataSet* q = j.Q_Pesquisa;
    auto invoice = [q] { return q->FieldByName("ID_INVOICE")->AsInteger(); };
    // No column chosen: every character typed is refused with the warning.
    ScriptedUser().Answer("Informe a Origem", IDOK);
    u.Type("edtConteudo", "I");
    EXPECT_EQ(Caixas(),
              (std::vector<std::string>{
                  "MessageBox warning|.:: Advertência ::.|Informe a Origem, Campo, Operador e conteúdo a ser "
                  "buscado!"}));
    u.Choose("cbCampo", "N° Invoice");
    // Each step adds one character and names the invoice expected afterwards. "I" to "INV-7" stay
    // on 70, the first match, "INV-73" moves to 73, and "INV-73X" matches nothing, so the cursor
    // stays on 73.
    const std::pair<std::string, int> passos[] = {{"I", 70}, {"N", 70}, {"V", 70}, {"-", 70},
                                                  {"7", 70}, {"3", 73}, {"X", 73}};
    // Removes what the refused character may have left, so that the steps start from an empty
    // text.
    u.Do([&] { j.edtConteudo->SetText(""); });
    u.Focus("edtConteudo");
    for (const auto& [tecla, esperado] : passos) {
      u.TypeHere(tecla);
      EXPECT_EQ(invoice(), esperado) << u.Value("edtConteudo");
    }
    u.Type("edtConteudo", "e");
    EXPECT_EQ(invoice(), 72) << "letter case is ignored";
    // A text a number column cannot take leaves the row.
    u.Choose("cbCampo", "N° OV");
    u.Type("edtConteudo", "abc");
    EXPECT_EQ(invoice(), 72);
    // The origin is still INVOICE, so finding order 504 means landing on its invoice, 73.
    u.Type("edtConteudo", "504");
    EXPECT_EQ(invoice(), 73);
    u.Type("edtConteudo", "   ");  // blank: no search, no warning
    u.Click("B_Sair");
  });
  // The one box is the warning from the start: neither the misses, the letters in a number column
  // nor the blanks added another.
  EXPECT_EQ(Caixas().size(), 1u);
}

// The search takes over the list's open or closed choice when it opens, so the radio button is
// clicked before each Pesquisa.
TEST_F(LocalizaInvoice, FiltroDeFechadasDaListaSoMostraOrdensComFechamento) {
  TUser u = AbreLista();
  u.Click("RdBtnFechadas");
  Pesquisa([&](TUser& p, TF_OrdemVendaLocalizaInvoice& j) {
    EXPECT_EQ(Coluna(j.Q_Pesquisa, "ID_INVOICE"), std::vector<int>{71});
    p.Choose("cbOrigem", "ORDEM VENDA");
    p.Focus("cbCampo");
    EXPECT_EQ(Coluna(j.Q_Pesquisa, "ID_ORDEM_VENDA"), std::vector<int>{507});
    p.Click("B_Sair");
  });
  u.Click("RdBtnAmbas");
  Pesquisa([&](TUser& p, TF_OrdemVendaLocalizaInvoice& j) {
    // With both kinds shown, invoice 71 of the closed order comes last, after those of orders 500
    // and 504.
    EXPECT_EQ(Coluna(j.Q_Pesquisa, "ID_INVOICE"), (std::vector<int>{70, 72, 73, 71}));
    p.Click("B_Sair");
  });
}

// A window can be opened only if the chosen origin supplies its key. An order row does not single
// out an invoice or a container, nor an invoice row a container; the opposite direction, from
// container to order, works in a later test.
TEST_F(LocalizaInvoice, ConfirmaExigeAChaveDaJanelaEscolhida) {
  struct Caso {
    const char* origem;
    const char* acao;
    const char* texto;
  } casos[] = {
      {"ORDEM VENDA", "Invoice",
       "Não foi encontrado a referência para a Invoice com a \"Origem\" escolhida.\rDê preferência a "
       "\"Origem\" "
       "Invoice!"},
      {"ORDEM VENDA", "Container",
       "Não foi encontrado a referência para o Container com a \"Origem\" escolhida.\rDê preferência a "
       "\"Origem\" Container!"},
      {"INVOICE", "Container",
       "Não foi encontrado a referência para o Container com a \"Origem\" escolhida.\rDê preferência a "
       "\"Origem\" Container!"},
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.origem) + " / " + c.acao);
    // Clears the boxes of the previous round, so the comparison at the end of this one sees its
    // own two.
    ScriptedUser().ClearTranscript();
    Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice& j) {
      u.Choose("cbOrigem", c.origem);
      u.Choose("cbAcao", c.acao);
      ScriptedUser().Answer("Não foi encontrado", IDOK);
      u.Click("B_Confirma");
      EXPECT_TRUE(j.Showing()) << "the window stays open";
      // Each box needs its own queued answer: one for the button and one for the double click,
      // which must run the same check.
      ScriptedUser().Answer("Não foi encontrado", IDOK);
      u.DoubleClick("cxGrid1");
      EXPECT_TRUE(j.Showing());
      u.Click("B_Sair");
    });
    EXPECT_EQ(Caixas(), (std::vector<std::string>(
                            2, std::string("MessageBox warning|.:: Advertência ::.|") + c.texto)));
  }
}

// Confirming an empty result closes the search with mrNo, and no script waits for another window
// because none may open. The close still stores the chosen window, here the INVOICE it started
// with.
TEST_F(LocalizaInvoice, ListaVaziaFechaComNaoEAListaNadaAbre) {
  TUser u = AbreLista(2);
  u.Click("RdBtnFechadas");
  Pesquisa([&](TUser& p, TF_OrdemVendaLocalizaInvoice& j) {
    EXPECT_TRUE(j.Q_Pesquisa->IsEmpty());
    p.Click("B_Confirma");
    // Read inside the script because the window is released once it closes.
    EXPECT_EQ(j.ModalResult(), mrNo);
  });
  EXPECT_EQ(Preferencia(), std::optional<std::string>("\"INVOICE\""));
}

// Goes from a container up to its order: 83 belongs to invoice 73, which belongs to order 504. The
// search text is in lower case on purpose, as case must not matter.
TEST_F(LocalizaInvoice, OrdemDaOrigemContainerAbreNaLista) {
  AbreLista();
  Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice&) {
    Escolhe(u, "CONTAINER", "N° Container", "cnt-83", "Ordem Venda");
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& d) {
      EXPECT_EQ(lista->MainTable->FieldByName("ID_ORDEM_VENDA")->AsInteger(), 504);
      d.Click("B_Sair");
    });
    // Rows count from 0, so with containers 80, 82 and 83 index 2 is 83, the row the typed text
    // had already found.
    u.PickRow("DbtvPesquisa", 2);
    u.DoubleClick("cxGrid1");
  });
  // The close keeps the window chosen in cbAcao, not the origin, which was CONTAINER.
  EXPECT_EQ(Preferencia(), std::optional<std::string>("\"ORDEM VENDA\""));
}

// Covers an order the list does not hold at the time of the search: a reload brings in 508, while
// 502 stays out even then.
TEST_F(LocalizaInvoice, OrdemForaDaListaAbreDepoisDeRecarregarOuNada) {
  AbreLista();
  // Stored after the list was read: the reload finds it.
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, "
      "PAIS_DESTINO, "
      "ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO) "
      "VALUES (508, 1, 'Nova', 100, 20, 1, 'N', 'G', 'C', 'ED', 'P');");
  // Makes sure the list has not read 508 yet; otherwise the test would pass without a reload.
  ASSERT_FALSE(lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(508), 0));
  int mostrada = 0;
  // Stays registered for both searches, so that a wrong opening for order 502 would be counted
  // too.
  ScriptedUser().OnEveryShowModal(
      "F_OrdemVendaExportacaoDetalhe",
      [&](TUser& d) {
        ++mostrada;
        EXPECT_EQ(lista->MainTable->FieldByName("ID_ORDEM_VENDA")->AsInteger(), 508);
        d.Click("B_Sair");
      },
      this);
  Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice&) {
    Escolhe(u, "ORDEM VENDA", "N° OV", "508", "Ordem Venda");
    u.Click("B_Confirma");
  });
  EXPECT_EQ(mostrada, 1);
  // An order without contract stays hidden by the list's category: nothing opens.
  Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice& j) {
    Escolhe(u, "ORDEM VENDA", "N° OV", "502", "Ordem Venda");
    // The search itself does find 502, so it is the list that keeps the order from opening.
    EXPECT_EQ(j.Q_Pesquisa->FieldByName("ID_ORDEM_VENDA")->AsInteger(), 502);
    u.Click("B_Confirma");
  });
  EXPECT_EQ(mostrada, 1);
}

// Opens the invoice editor straight from the search, on the order window's own invoice query
// narrowed to the row found. The later opening of order 500 checks that neither the narrowing nor
// the disabled B_Novo stays behind.
TEST_F(LocalizaInvoice, InvoiceAbreNaJanelaDaInvoiceSemNovo) {
  AbreLista();
  // Remembered so that the end of the test can tell whether the global still points to the same
  // editor.
  TF_OrdemVendaExportacaoDetalheInvoice* janela = F_OrdemVendaExportacaoDetalheInvoice;
  ASSERT_NE(janela, nullptr);
  bool mostrada = false;
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheInvoice", [&](TUser& e) {
    mostrada = true;
    EXPECT_EQ(janela->MainTable, detalhe->invoices.Q_Invoice);
    EXPECT_EQ(detalhe->invoices.Q_Invoice->RecordCount(), 1);
    EXPECT_EQ(detalhe->invoices.Q_Invoice->FieldByName("ID_INVOICE")->AsInteger(), 73);
    EXPECT_EQ(detalhe->invoices.Q_Invoice->State(), dsEdit);
    EXPECT_EQ(detalhe->Q_ParametroExportacao->FieldByName("CODIGO_EMPRESA")->AsInteger(), 1);
    EXPECT_EQ(e.Value("DBEdit3"), "INV-73");
    EXPECT_FALSE(janela->B_Novo->Enabled());
    e.Click("B_Grava");
  });
  // The order's company has no default agent: the editor says so at its show.
  ScriptedUser().Answer("Agente Padrão não parametrizado", mrOk);
  Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice& j) {
    // "INV-7" stops at invoice 70, the first match; the 3 typed next completes "INV-73" and moves
    // to 73, the invoice the editor must show.
    Escolhe(u, "INVOICE", "N° Invoice", "INV-7", "Invoice");
    EXPECT_EQ(j.Q_Pesquisa->FieldByName("ID_INVOICE")->AsInteger(), 70);
    u.TypeHere("3");
    u.Click("B_Confirma");
  });
  EXPECT_TRUE(mostrada);
  // The order window uses this same editor, so the button must be enabled again after the search
  // has used it.
  EXPECT_TRUE(janela->B_Novo->Enabled());
  EXPECT_EQ(F_OrdemVendaExportacaoDetalheInvoice, janela) << "the order window's editor is kept";
  // The order window lists every invoice of the next order it opens.
  Altera(500, [&](TUser& d) {
    d.SelectPage("PageControl1", "TabInvoices");
    EXPECT_EQ(Coluna(detalhe->invoices.Q_Invoice, "ID_INVOICE"), (std::vector<int>{70, 72}));
    d.Click("B_Sair");
  });
}

// Unlike the invoice case, the query is not narrowed to the row found. It holds both containers of
// order 500, 80 and 82, with the cursor on 82, and the invoice query holds that order's two
// invoices.
TEST_F(LocalizaInvoice, ContainerAbreNaJanelaDoContainerSemNovo) {
  AbreLista();
  TF_OrdemVendaExportacaoDetalheContainer* janela = F_OrdemVendaExportacaoDetalheContainer;
  ASSERT_NE(janela, nullptr);
  bool mostrada = false;
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", [&](TUser& e) {
    mostrada = true;
    EXPECT_EQ(janela->MainTable, detalhe->invoices.Q_Container);
    // Checked before anything else can move the cursor, since the position alone shows which
    // container was chosen.
    EXPECT_EQ(detalhe->invoices.Q_Container->FieldByName("ID_CONTAINER")->AsInteger(), 82) << "the row found";
    EXPECT_EQ(detalhe->invoices.Q_Container->RecordCount(), 2) << "the order's containers";
    EXPECT_EQ(Coluna(detalhe->invoices.Q_Invoice, "ID_INVOICE"), (std::vector<int>{70, 72}));
    EXPECT_TRUE(detalhe->invoices.Q_ContainerProduto->Active());
    EXPECT_FALSE(janela->B_Novo->Enabled());
    e.Click("B_Sair");
  });
  Pesquisa([&](TUser& u, TF_OrdemVendaLocalizaInvoice&) {
    Escolhe(u, "CONTAINER", "N° Container", "CNT-82", "Container");
    u.Click("B_Confirma");
  });
  EXPECT_TRUE(mostrada);
  EXPECT_TRUE(janela->B_Novo->Enabled());
}

}  // namespace
