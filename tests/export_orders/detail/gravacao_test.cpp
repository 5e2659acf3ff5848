// The save, new, exit and closing-question roads of the order's detail window, the
// complement window and the working folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheDescontos.h"
#include "export_orders/detalhe/OrdemVendaDetalheDocumentos.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/detalhe/OrdemVendaDetalheProducao.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"

// Adds a direct read of the stored description, so a test can tell what reached the database from
// what the window or the list's dataset still holds in memory.
class GravacaoDetalhe : public DetalheOrdem {
 protected:
  // Goes through the fixture's query helper, past MainTable; an edit that is not yet posted does
  // not show here.
  std::string Descricao(int id) {
    return Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = " + std::to_string(id));
  }
};

// Follows one save through three places: the row in the database, the list's current record and
// the state the save leaves behind.
TEST_F(GravacaoDetalhe, GravaEFechaEAListaRecarrega) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    EXPECT_EQ(u.Value("DBEdit1"), "Direta");
    u.Type("DBEdit1", "Direta alterada");
    u.Click("B_Grava");
    // A ModalResult other than mrNone is how these tests see that a button has accepted the close;
    // mrNone means the window stays up.
    EXPECT_NE(u.Form()->ModalResult(), mrNone);
  });
  EXPECT_EQ(Descricao(500), "Direta alterada");
  // A fatal check, because the field read below takes whatever row is current: if order 500 were
  // not located, the description of another order would be compared.
  ASSERT_TRUE(lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(500)));
  EXPECT_EQ(lista->MainTable->FieldByName("DESCRICAO")->AsString(), "Direta alterada");
  // A save must leave neither an edit nor a transaction open, or the next operation of the list
  // would start inside this one.
  EXPECT_EQ(lista->MainTable->State(), dsBrowse);
  EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
}

// Runs the closing question with each answer on the same order. The rows build on one another: No
// and Cancel leave "Direta" stored, which the following row counts on, so the Yes row, the one
// that changes it to "Sim", has to come last.
TEST_F(GravacaoDetalhe, PerguntaAoSairComAlteracoes) {
  struct Caso {
    int resposta;
    const char* digitada;
    const char* gravada;
    bool fecha;
  };
  const Caso casos[] = {{mrNo, "Não gravada", "Direta", true},
                        {mrCancel, "Cancelada", "Direta", false},
                        {mrYes, "Sim", "Sim", true}};
  AbreLista();
  for (const Caso& c : casos) {
    // Set before the click, since the question comes up while B_Sair is still being handled.
    ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", c.resposta);
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      u.Type("DBEdit1", c.digitada);
      u.Click("B_Sair");
      EXPECT_EQ(u.Form()->ModalResult() != mrNone, c.fecha) << c.resposta;
      // Whatever the answer, the invoice tab's queries are closed.
      EXPECT_FALSE(detalhe->invoices.Q_Invoice->Active());
      EXPECT_FALSE(detalhe->invoices.Q_Container->Active());
      // Cancel keeps the window open with the typed text intact. The script then leaves by a
      // second B_Sair answered No, which ends the case without saving, so "Direta" is still the
      // stored value afterwards.
      if (!c.fecha) {
        EXPECT_EQ(u.Value("DBEdit1"), c.digitada);
        ScriptedUser().Answer("Dados alterados", mrNo);
        u.Click("B_Sair");
      }
    });
    EXPECT_EQ(Descricao(500), c.gravada) << c.resposta;
  }
  Altera(500, [&](TUser& u) { u.Click("B_Sair"); });  // nothing changed: no question
}

// A save refused by the database must be recoverable: the user corrects the value in the same
// window and saves again.
TEST_F(GravacaoDetalhe, FalhaNoBancoMantemAJanelaComOsValores) {
  // Descriptions made unique: the description of another order is refused by the database.
  Sql("CREATE UNIQUE INDEX KORVA_VEN.UK_TESTE_DESCRICAO ON KORVA_VEN.ORDEM_VENDA (DESCRICAO);");
  std::string erro;
  // The error window opens in the middle of the B_Grava click. Its technical text is copied out
  // there and checked once the order's window is done, and the button closes it so that the click
  // can return.
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.Type("DBEdit1", "Indireta estoque");
    u.Click("B_Grava");
    // After the refusal the window and the typed text stay, MainTable is still in edit so the text
    // can be corrected, and the transaction has ended. An open transaction here would carry the
    // failed attempt into the second save.
    EXPECT_EQ(u.Form()->ModalResult(), mrNone);
    EXPECT_EQ(u.Value("DBEdit1"), "Indireta estoque");
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    u.Type("DBEdit1", "Aceita");
    u.Click("B_Grava");
  });
  EXPECT_TRUE(ErroMostrado());
  // ORA-00001 is Oracle's unique constraint error. Finding it shows that the index created above
  // caused the refusal, and not some other failure on the way.
  EXPECT_NE(erro.find("ORA-00001"), std::string::npos) << erro;
  EXPECT_EQ(Descricao(500), "Aceita");
}

// New does two things in one click: it posts the order on screen, then puts the same window on a
// fresh insert. The checks inside the script look at the second half, those after it at the first.
TEST_F(GravacaoDetalhe, NovoGravaAOrdemECriaAProxima) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.Type("DBEdit1", "Antes do novo");
    u.Click("B_Novo");
    EXPECT_EQ(u.Form()->ModalResult(), mrNone);
    EXPECT_EQ(lista->MainTable->State(), dsInsert);
    EXPECT_TRUE(detalhe->rgCategoria->Enabled());
    EXPECT_TRUE(detalhe->rdgTipo->Enabled());
    EXPECT_EQ(lista->MainTable->FieldByName("MARCA")->AsString(), "Korva");
    EXPECT_EQ(u.Value("dbIntegracao"), "");
    EXPECT_FALSE(detalhe->AbriuInvoice());
    // Without contract: the invoice tabs and the type panel go.
    u.Choose("rgCategoria", "Sem Contrato");
    EXPECT_FALSE(detalhe->TabInvoices->TabVisible());
    EXPECT_FALSE(detalhe->pnlTipo->Visible());
    // Choosing the contract again must bring the tab back, so hiding it is a matter of the current
    // choice and not a one-way step.
    u.Choose("rgCategoria", "Com Contrato");
    EXPECT_TRUE(detalhe->TabInvoices->TabVisible());
    // The type swaps two tabs: an indirect export by purchase shows the purchase order tab and
    // takes the production line tab away.
    u.Choose("rdgTipo", "Exportação Indireta (Compra)");
    EXPECT_TRUE(detalhe->tabOrdemCompra->TabVisible());
    EXPECT_FALSE(detalhe->TabLinhaProducao->TabVisible());
    ScriptedUser().Answer("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  EXPECT_EQ(Descricao(500), "Antes do novo");
  // Order 500 was updated in place and the new one was dropped by answering No, so the count is
  // the same 6 that the refused New further down expects with nothing saved.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), "6");
}

TEST_F(GravacaoDetalhe, EnderecosDoComplementoGravamComAOrdem) {
  AbreLista();
  int altura = 0;
  std::vector<bool> visiveis;
  // The visibility and height are noted while the complement window is on screen, and compared
  // after it has closed.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoComplemento", [&](TUser& c) {
    auto* comp = F_OrdemVendaExportacaoComplemento;
    visiveis = {comp->GroupBox1->Visible(), comp->GroupBox2->Visible(), comp->GroupBox3->Visible()};
    altura = comp->Height;
    c.Type("DBMemo1", "Rua do Notificado, 10");
    c.Click("B_Sair");
  });
  Altera(500, [&](TUser& u) {
    u.Click("SpeedButton10");
    u.Click("B_Grava");
  });
  EXPECT_EQ(visiveis, (std::vector<bool>{true, false, false}));
  // The height follows the groups on show: with the first group alone, it is that group's height
  // plus 65, so a group of 100 would give a window of 165.
  EXPECT_EQ(altura, F_OrdemVendaExportacaoComplemento->GroupBox1->Height + 65);
  EXPECT_EQ(F_OrdemVendaExportacaoComplemento->DBMemo2->MaxLength, 150);
  EXPECT_EQ(Valor("SELECT ENDERECO_NOTIFICADO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"),
            "Rua do Notificado, 10");
}

// Shows the window four times under a private TMPDIR and notes the folder it picks each time:
// first the plain KORVA, then the name with the user id, then a unique one, and the unique one
// again.
TEST_F(GravacaoDetalhe, PastaDeTrabalhoSobATemporariaDoUsuario) {
  // Worked out before TMPDIR is changed, so it lies under the real temporary folder; the process
  // id keeps test processes running side by side apart.
  const std::filesystem::path tmp =
      std::filesystem::temp_directory_path() / ("korva_detalhe_" + std::to_string(::getpid()));
  std::filesystem::create_directories(tmp);
  // The old value is copied into a string because the pointer from getenv may not survive the
  // setenv below. After that, antes serves just to tell a variable that was unset from one that
  // was set.
  const char* antes = std::getenv("TMPDIR");
  const std::string salvo = antes != nullptr ? antes : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  AbreLista();
  Altera(500, [&](TUser& u) { u.Click("B_Sair"); });
  const std::string propria = detalhe->TempKorva;
  // A "KORVA" that is a link to somewhere else is not used.
  std::filesystem::remove_all(tmp / "KORVA");
  std::filesystem::create_directories(tmp / "alheia");
  // KORVA now leads into a folder that stands for somebody else's. The next show must pass it over
  // and take KORVA- plus the user id, for example KORVA-1000.
  std::filesystem::create_directory_symlink(tmp / "alheia", tmp / "KORVA");
  Altera(500, [&](TUser& u) { u.Click("B_Sair"); });
  const std::string desviada = detalhe->TempKorva;
  EXPECT_TRUE(std::filesystem::is_directory(desviada));
  // The mask keeps the read, write and execute bits of owner, group and others, so the comparison
  // asks for exactly 0700: full rights for the owner and none for the rest.
  EXPECT_EQ(std::filesystem::status(desviada).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // Both names links: a private folder of its own name, the same at the next show.
  std::filesystem::remove_all(tmp / ("KORVA-" + std::to_string(::getuid())));
  std::filesystem::create_directory_symlink(tmp / "alheia", tmp / ("KORVA-" + std::to_string(::getuid())));
  Altera(500, [&](TUser& u) { u.Click("B_Sair"); });
  const std::string unica = detalhe->TempKorva;
  // A second show with both links still in place: the folder already picked is kept, where a new
  // one at each show would lose track of the files of the last.
  Altera(500, [&](TUser& u) { u.Click("B_Sair"); });
  EXPECT_EQ(detalhe->TempKorva, unica);
  if (antes != nullptr)
    ::setenv("TMPDIR", salvo.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  // The paths are compared after TMPDIR is back, so a fatal check below cannot leave the variable
  // changed for the tests that follow.
  EXPECT_EQ(propria, tmp.string() + "/KORVA/");
  EXPECT_EQ(desviada, tmp.string() + "/KORVA-" + std::to_string(::getuid()) + "/");
  // rfind with position 0 tests for a prefix. The rest of the name is free, apart from having to
  // differ from the user id form checked next.
  EXPECT_EQ(unica.rfind(tmp.string() + "/KORVA-", 0), 0u) << unica;
  EXPECT_NE(unica, desviada);
  ASSERT_FALSE(unica.empty());
  // The final slash is cut off first: with it, the system would follow a link and report on its
  // target, and the check would pass for a link too.
  EXPECT_FALSE(std::filesystem::is_symlink(unica.substr(0, unica.size() - 1)));
  EXPECT_EQ(std::filesystem::status(unica).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // Nothing may have been written through either link.
  EXPECT_TRUE(std::filesystem::is_empty(tmp / "alheia"));
  // A file name is cut down to what follows its last separator, slash or backslash:
  // "../../etc/passwd" becomes "passwd" and "C:\Docs\ficha.doc" becomes "ficha.doc", both inside
  // TempKorva. Of the refused names, "pasta/" leaves nothing after the cut and "a\.." leaves "..",
  // which is a folder.
  const std::pair<const char*, const char*> nomes[] = {
      {"etiqueta.pdf", "etiqueta.pdf"}, {"../../etc/passwd", "passwd"}, {"C:\\Docs\\ficha.doc", "ficha.doc"}};
  for (auto [nome, esperado] : nomes)
    EXPECT_EQ(detalhe->ArquivoTemporario(nome), detalhe->TempKorva + esperado) << nome;
  // Nothing usable left: refused, never written under a made-up name.
  for (const char* nome : {"..", "", ".", "pasta/", "a\\.."})
    EXPECT_THROW(detalhe->ArquivoTemporario(nome), Exception) << nome;
  std::filesystem::remove_all(tmp);
}

// New pressed on an order that was itself never saved. The validation stops the first half, the
// save, so the second half must not start: the window stays on the same insert.
TEST_F(GravacaoDetalhe, NovoRecusadoPelaValidacaoFicaNaOrdemNaoGravada) {
  AbreLista();
  ScriptedUser().Answer("informar o Descrição", mrOk);
  // Registered before the list's B_Novo is clicked at the end, because that click opens the window
  // and does not return until the script has closed it.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& u) {
    EXPECT_EQ(lista->MainTable->State(), dsInsert);
    EXPECT_TRUE(detalhe->rgCategoria->Enabled());
    u.Click("B_Novo");
    EXPECT_EQ(u.Form()->ModalResult(), mrNone);
    EXPECT_EQ(lista->MainTable->State(), dsInsert);
    ScriptedUser().Answer("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  TUser(lista).Click("B_Novo");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), "6");
}

// The products tab saves the order before opening its query. A refused save must leave the tab
// marked as not opened, otherwise the next visit would skip the work and show an empty page.
TEST_F(GravacaoDetalhe, AbaProdutosComOrdemRecusadaTentaDeNovo) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.Type("DBEdit1", " ");  // blank: refused by the validation
    ScriptedUser().Answer("informar o Descrição", mrOk);
    u.SelectPage("PageControl1", "TabProdutos");
    EXPECT_FALSE(detalhe->AbriuProdutos());
    EXPECT_FALSE(detalhe->itens.Q_Produto->Active());
    u.Type("DBEdit1", "Com itens");
    // Going to another tab first makes the return to the products a new page change, which is what
    // triggers the second attempt.
    u.SelectPage("PageControl1", "TabDados");
    u.SelectPage("PageControl1", "TabProdutos");
    EXPECT_TRUE(detalhe->AbriuProdutos());
    EXPECT_TRUE(detalhe->itens.Q_Produto->Active());
    u.Click("B_Grava");
  });
  EXPECT_EQ(Descricao(500), "Com itens");
}

// The order of the posts is recorded by the handlers: each dataset adds its mark to one shared
// list as it posts.
TEST_F(GravacaoDetalhe, FilhosEmEdicaoGravamAntesDaOrdem) {
  AbreLista();
  std::vector<std::string> ordem;
  // The handler already on MainTable is kept and called from the new one, so the list's own work
  // after a post still takes place.
  auto depoisDaOrdem = lista->MainTable->AfterPost;
  lista->MainTable->AfterPost = [&](TDataSet* d) {
    ordem.push_back("ordem");
    if (depoisDaOrdem) depoisDaOrdem(d);
  };
  detalhe->invoices.Q_Invoice->AfterPost = [&](TDataSet*) { ordem.push_back("invoice"); };
  detalhe->invoices.Q_Container->AfterPost = [&](TDataSet*) { ordem.push_back("container"); };
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabInvoices");
    u.Do([&] {
      // The container is put in edit before the invoice, the reverse of the order expected below.
      // The sequence therefore has to come from the save itself and not from the order of the
      // edits.
      detalhe->invoices.Q_Container->Edit();
      detalhe->invoices.Q_Container->FieldByName("LACRE")->SetAsString("L-1");
      detalhe->invoices.Q_Invoice->Edit();
      detalhe->invoices.Q_Invoice->FieldByName("NUMERO_BL")->SetAsString("BL-9");
    });
    u.Type("DBEdit1", "Com filhos");
    u.Click("B_Grava");
  });
  EXPECT_EQ(ordem, (std::vector<std::string>{"invoice", "container", "ordem"}));
  EXPECT_EQ(Descricao(500), "Com filhos");
}

// A document model left in edit does not count as a change of the order: B_Sair closes with no
// answer prepared for a question, and the edit from 3 to 8 is dropped.
TEST_F(GravacaoDetalhe, ModeloDeDocumentoEmEdicaoSeDescartaAoFechar) {
  AbreLista();
  Altera(504, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabDocumento");
    u.Do([&] {
      detalhe->documentos.Q_OrdemVendaDocumento->Edit();
      detalhe->documentos.Q_OrdemVendaDocumento->FieldByName("ID_MODELO_DOCUMENTO")->SetAsInteger(8);
    });
    u.Click("B_Sair");
    EXPECT_NE(u.Form()->ModalResult(), mrNone);
  });
  EXPECT_FALSE(detalhe->documentos.Q_OrdemVendaDocumento->Active());
  EXPECT_FALSE(ErroMostrado());
  Altera(504, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabDocumento");
    EXPECT_EQ(detalhe->documentos.Q_OrdemVendaDocumento->FieldByName("ID_MODELO_DOCUMENTO")->AsInteger(), 3);
    // The same window object is shown again, so a cached update left over from the first visit
    // would still be there and could be written by a later save.
    EXPECT_FALSE(detalhe->documentos.Q_OrdemVendaDocumento->UpdatesPending());
    u.Click("B_Sair");
  });
  EXPECT_EQ(
      Valor("SELECT ID_MODELO_DOCUMENTO FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO WHERE ID_ORDEM_VENDA = 504"),
      "3");
}

TEST_F(GravacaoDetalhe, FalhaAoFecharUmaConsultaChegaAJanelaDeErro) {
  bool falhou = false;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) { e.Click("SpeedButton1"); });
  AbreLista();
  Altera(500, [&](TUser& u) {
    // Fails on the first close and lets later ones through. The flag is set before the throw, so a
    // second attempt does not fail again.
    detalhe->invoices.Q_Invoice->BeforeClose = [&](TDataSet*) {
      if (falhou) return;
      falhou = true;
      throw Exception("Falha ao fechar");
    };
    u.Click("B_Sair");
    // The test leaves open whether the failed close keeps the window up; the second click is made
    // just when it does.
    if (u.Form()->ModalResult() == mrNone) u.Click("B_Sair");
  });
  // The handler holds a reference to the local falhou, so it is taken off before that variable
  // goes away.
  detalhe->invoices.Q_Invoice->BeforeClose = nullptr;
  EXPECT_TRUE(falhou);
  EXPECT_TRUE(ErroMostrado());
  EXPECT_FALSE(detalhe->invoices.Q_Invoice->Active());
}

TEST_F(GravacaoDetalhe, FilhosPostadosPorGravaENovo) {
  // The order window finds a container item by its container, company and product; it
  // lists the items of a released container (one with a sales order).
  Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);\n"
      "UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900 WHERE ID_CONTAINER = 80;\n"
      "INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, "
      "SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (90, 80, 1, 11, 1);\n"
      "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO) VALUES (300, "
      "'T-300');\n"
      "INSERT INTO KORVA_VEN.ORDEM_VENDA_DESCONTO (ID_ORDEM_VENDA_DESCONTO, ID_ORDEM_VENDA, ID_INVOICE, "
      "SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (95, 500, 70, 300, 10);\n"
      // The companies listed are those with an active production line.
      "INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, ATIVA) VALUES (3, 1, 1);");
  // postados is the exact sequence expected for the button, the order itself included, so a
  // missing, extra or misplaced post all fail.
  struct Caso {
    const char* botao;
    std::vector<std::string> postados;
  };
  const Caso casos[] = {
      {"B_Grava",
       {"Q_Invoice", "Q_Container", "Q_ContainerProduto", "Q_Desconto", "Q_OrdemLinhaOP", "ordem"}},
      // The production lines are not posted by New.
      {"B_Novo", {"Q_Invoice", "Q_Container", "Q_ContainerProduto", "Q_Desconto", "ordem"}},
  };
  // Any error window fails the test with its technical message, and is closed so that the script
  // can go on to the next case.
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    ADD_FAILURE() << F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  AbreLista();
  for (const Caso& c : casos) {
    std::vector<std::string> postados;
    auto depoisDaOrdem = lista->MainTable->AfterPost;
    lista->MainTable->AfterPost = [&](TDataSet* d) {
      postados.push_back("ordem");
      if (depoisDaOrdem) depoisDaOrdem(d);
    };
    // Listed in the exact reverse of the expected sequence. The loop below puts them in edit in
    // this order, so a save that merely followed the edits would be caught.
    TQuery* filhos[] = {detalhe->producao.Q_OrdemLinhaOP, detalhe->descontos.Q_Desconto,
                        detalhe->invoices.Q_ContainerProduto, detalhe->invoices.Q_Container,
                        detalhe->invoices.Q_Invoice};
    for (TQuery* q : filhos) q->BeforePost = [&postados, q](TDataSet*) { postados.push_back(q->Name()); };
    Altera(500, [&](TUser& u) {
      // The tabs are visited first because the datasets must be open, with a row each, before they
      // can go into edit.
      u.SelectPage("PageControl1", "TabInvoices");
      u.SelectPage("PageControl1", "TabFinanceiro");
      u.SelectPage("PageControl1", "TabLinhaProducao");
      u.Do([&] {
        for (TQuery* q : filhos) {
          // A fatal check inside a lambda leaves just that lambda; the script still goes on to its
          // click and closes the window.
          ASSERT_FALSE(q->IsEmpty()) << q->Name();
          q->Edit();
        }
      });
      u.Type("DBEdit1", std::string("Filhos ") + c.botao);
      u.Click(c.botao);
      if (std::string(c.botao) == "B_Novo") {
        ScriptedUser().Answer("Dados alterados", mrNo);
        u.Click("B_Sair");
      }
    });
    // Clears up for the next case. The handlers refer to this round's postados, and a dataset the
    // button did not post, such as Q_OrdemLinhaOP after New, is still in edit and has to be
    // cancelled.
    for (TQuery* q : filhos) {
      q->BeforePost = nullptr;
      if (q->State() == dsEdit) q->Cancel();
    }
    // Put back so that the next round does not chain onto this round's handler, whose vector is
    // gone by then.
    lista->MainTable->AfterPost = depoisDaOrdem;
    EXPECT_EQ(postados, c.postados) << c.botao;
    EXPECT_EQ(Descricao(500), std::string("Filhos ") + c.botao);
  }
}
