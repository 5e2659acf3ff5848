// Which tabs the order shows by its category, type and export parameters, when each tab
// loads its queries, and the export parameters read for the company and its head office.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheContraMarca.h"
#include "export_orders/detalhe/OrdemVendaDetalheDescontos.h"
#include "export_orders/detalhe/OrdemVendaDetalheDocumentos.h"
#include "export_orders/detalhe/OrdemVendaDetalheFinanceiro.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/detalhe/OrdemVendaDetalheOrdemCompra.h"
#include "export_orders/detalhe/OrdemVendaDetalheProducao.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"

namespace {

// Joins the captions in page order, so a comparison with the result checks the order of the tabs
// as well as which ones show. The captions are what the user reads, not the component names.
std::string AbasVisiveis(const TF_OrdemVendaExportacaoDetalhe* d) {
  std::string out;
  for (int i = 0; i < d->PageControl1->PageCount(); ++i)
    if (d->PageControl1->Pages(i)->TabVisible())
      out += (out.empty() ? "" : ",") + d->PageControl1->Pages(i)->Caption();
  return out;
}

// Gives null a text of its own, so a test can tell a column without a value from one holding an
// empty string. A column missing from the query raises an error in FieldByName instead of passing
// as null.
std::string Campo(TDataSet* q, const std::string& nome) {
  TField* f = q->FieldByName(nome);
  return f->IsNull() ? "<null>" : f->AsString();
}

// What one stored order should show. The painelTipo flag stands for the type panel being both
// visible and enabled, as the two go together in these cases.
struct CasoAbas {
  int ordem;
  const char* categoria;
  const char* abas;
  bool painelTipo;
};

}  // namespace

// The five orders go through the same window, which carries its tab state from one to the next.
// Order 502 has to stay right after 505: the Ordem Compra tab it expects is the one 505 left
// visible.
TEST_F(DetalheOrdem, AbasPorCategoriaETipo) {
  // In this order: the sale without contract keeps the two type tabs as the order before it
  // left them.
  const CasoAbas casos[] = {
      {500, "C", "Venda,Produtos,Produção,Invoices,Financeiro,Documentos,Documentos Anexos,Ordens Pagamento",
       true},
      {504, "C",
       "Venda,Produtos,Contra Marca,Invoices,Financeiro,Documentos,Documentos Anexos,Ordens Pagamento", true},
      {506, "C", "Venda,Produtos,Invoices,Financeiro,Documentos,Documentos Anexos,Ordens Pagamento", true},
      {505, "C",
       "Venda,Produtos,Ordem Compra,Invoices,Financeiro,Documentos,Documentos Anexos,Ordens Pagamento", true},
      {502, "S", "Venda,Produtos,Ordem Compra", false},
  };
  AbreLista();
  for (const CasoAbas& c : casos) {
    // An order without contract is reached after switching the list to that category. Nothing
    // switches it back, so such cases have to come after those with contract.
    if (std::string(c.categoria) == "S") TUser(lista).Click("rbSemContrato");
    Altera(c.ordem, [&](TUser& u) {
      EXPECT_EQ(AbasVisiveis(detalhe), c.abas) << c.ordem;
      EXPECT_EQ(detalhe->pnlTipo->Visible(), c.painelTipo) << c.ordem;
      EXPECT_EQ(detalhe->pnlTipo->Enabled(), c.painelTipo) << c.ordem;
      // Category and type are fixed for a stored order.
      EXPECT_FALSE(detalhe->rgCategoria->Enabled());
      EXPECT_FALSE(detalhe->rdgTipo->Enabled());
      // Each opening starts on the first tab, whatever the order before it was showing.
      EXPECT_EQ(detalhe->PageControl1->ActivePage(), detalhe->TabDados);
      u.Click("B_Sair");
    });
  }
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
}

// Turns the control on and then off within one list. The second pass shows that the parameter is
// read again at each opening, and that what the first pass showed or hid is put back.
TEST_F(DetalheOrdem, ControleFinanceiroPorOrdemDePagamento) {
  for (int ativa : {1, 0}) {
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ATIVA_CONTROLE_FINANCEIRO_OP = " + std::to_string(ativa) +
        " WHERE CODIGO_EMPRESA = 1;");
    // Opened in the first pass, after the update, and kept for the second. Opening a new list for
    // the second pass would hide a value left over from the first.
    if (ativa == 1) AbreLista();
    Altera(500, [&](TUser& u) {
      const bool on = ativa == 1;
      // The Financeiro tab and the payment-order summary stand in for each other: with the control
      // on, the tab goes and the summary panel, account column and extra band appear.
      EXPECT_EQ(detalhe->TabFinanceiro->TabVisible(), !on);
      EXPECT_EQ(detalhe->financeiro.cxGridOrdensPagamentoDBBandedTableView1NUMERO_CONTA->Visible(), on);
      EXPECT_EQ(detalhe->financeiro.cxGridOrdensPagamentoDBBandedTableView1->Bands[3].Visible, on);
      EXPECT_EQ(detalhe->financeiro.pnlResumoFinanceiroOP->Visible(), on);
      EXPECT_EQ(detalhe->AtivaControleFinanceiroOP(), on);
      // Checked with the control on alone. Nothing is asserted about this query when it is off.
      if (on) {
        EXPECT_TRUE(detalhe->financeiro.Q_ResumoFinanceiro->Active());
      }
      u.SelectPage("PageControl1", "tabOrdensPagamento");
      // The payment orders themselves load either way, since their tab is shown with or without
      // the control.
      EXPECT_TRUE(detalhe->financeiro.Q_OrdensPagamento->Active());
      u.Click("B_Sair");
    });
  }
}

// Opens two orders one after the other in the same window. The first shows which queries wait for
// their tab, and the second that the loaded flags start again, so it cannot be left with the first
// order's data.
TEST_F(DetalheOrdem, AbasCarregamNaPrimeiraExibicaoDepoisDeCadaAbertura) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    // The containers are not read until the invoice tab is shown. The first check has to come
    // before the tab is selected, as selecting it opens the query.
    EXPECT_FALSE(detalhe->invoices.Q_Container->Active());
    EXPECT_TRUE(detalhe->invoices.Q_Invoice->Active()) << "the sale tab reads the invoices";
    u.SelectPage("PageControl1", "TabInvoices");
    EXPECT_TRUE(detalhe->AbriuInvoice());
    EXPECT_EQ(detalhe->invoices.Q_Container->RecordCount(), 1);
    EXPECT_EQ(Campo(detalhe->invoices.Q_Container, "NUMERO_CONTAINER"), "CNT-80");
    u.SelectPage("PageControl1", "TabFinanceiro");
    EXPECT_TRUE(detalhe->descontos.Q_Desconto->Active());
    EXPECT_TRUE(detalhe->financeiro.Q_ContratoCambio->Active());
    // No contract is tied to this order here, so the balance is zero. SaldoDeAplicacaoDosContratos
    // has the case with an amount.
    EXPECT_EQ(detalhe->financeiro.lbSaldoAplicacaoContrato->Caption(), "0,00");
    u.SelectPage("PageControl1", "TabProdutos");
    EXPECT_TRUE(detalhe->itens.Q_Produto->Active());
    EXPECT_EQ(lista->MainTable->State(), dsEdit) << "posted for the items, then back to editing";
    EXPECT_TRUE(lista->MainTable->UpdatesPending()) << "the posted order waits in the list's cache";
    // Showing the products left a posted change waiting, so leaving asks about it. The answer no
    // drops it, and the order stays as it was stored.
    ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrNo);
    u.Click("B_Sair");
  });
  // The close closes the invoice tab's queries.
  EXPECT_FALSE(detalhe->invoices.Q_Invoice->Active());
  EXPECT_FALSE(detalhe->invoices.Q_Container->Active());
  EXPECT_FALSE(detalhe->invoices.Q_ContainerProduto->Active());
  EXPECT_FALSE(detalhe->documentos.Q_OrdemVendaDocumento->Active());
  Altera(504, [&](TUser& u) {
    // Reread at every show: the purchase orders, counter-marks and parameters of this order.
    EXPECT_TRUE(detalhe->ordemCompra.Q_OrdemCompra->Active());
    // An active query proves little here, as it could still hold order 500. The parameter shows
    // which order it was read for.
    EXPECT_EQ(detalhe->ordemCompra.Q_OrdemCompra->ParamByName("ID_ORDEM_VENDA")->AsInteger(), 504);
    EXPECT_TRUE(detalhe->contraMarca.Q_ContraMarca->Active());
    // Both flags were set while order 500 was open. If they stayed set, the tabs below would not
    // load again and would show the earlier order's containers.
    EXPECT_FALSE(detalhe->AbriuInvoice());
    EXPECT_FALSE(detalhe->AbriuProdutos());
    EXPECT_FALSE(detalhe->invoices.Q_Container->Active());
    u.SelectPage("PageControl1", "TabInvoices");
    EXPECT_TRUE(detalhe->invoices.Q_Container->Active());
    // Order 500 had one container and this one has none, so the count also shows that the old
    // record is gone.
    EXPECT_EQ(detalhe->invoices.Q_Container->RecordCount(), 0);
    EXPECT_EQ(detalhe->invoices.Q_Container->ParamByName("id_ordem_venda")->AsInteger(), 504);
    // The print button waits for the documents tab, whose query tells whether there is a model to
    // print.
    EXPECT_FALSE(detalhe->documentos.B_ImprimeDocumento->Enabled());
    u.SelectPage("PageControl1", "TabDocumento");
    EXPECT_TRUE(detalhe->documentos.Q_OrdemVendaDocumento->Active());
    EXPECT_TRUE(detalhe->documentos.B_ImprimeDocumento->Enabled()) << "the order has a document model";
    u.SelectPage("PageControl1", "TabDocsAnexos");
    EXPECT_TRUE(detalhe->documentos.qryDocsAnexos->Active());
    u.SelectPage("PageControl1", "tbContraMarca");
    EXPECT_EQ(detalhe->contraMarca.Q_ContraMarca->ParamByName("id_ordem_venda")->AsInteger(), 504);
    u.Click("B_Sair");
  });
}

TEST_F(DetalheOrdem, ParametrosDaEmpresaEDaMatriz) {
  // The branch: its own parameters, numbering from its head office.
  AbreLista(2);
  Altera(503, [&](TUser& u) {
    // Two queries are compared here: this one with the row of the order's own company, and
    // Q_ParametroMatriz with the row that numbering is taken from. The last invoice number is 7 in
    // the first and 41 in the second, so a mix-up between them would show.
    TQuery* p = detalhe->Q_ParametroExportacao;
    ASSERT_TRUE(p->Active());
    EXPECT_EQ(Campo(p, "CODIGO_EMPRESA"), "2");
    EXPECT_EQ(Campo(p, "MASCARA_NUMERO_RE"), "99/9999999-999;0");
    EXPECT_EQ(Campo(p, "MASCARA_CONTRATO_CAMBIO"), "AAA-9;0");
    EXPECT_EQ(Campo(p, "MASCARA_NUMERO_SD"), "<null>");
    EXPECT_EQ(Campo(p, "PERMITE_VINC_CONTRATO_INVOICE"), "0");
    EXPECT_EQ(Campo(p, "PERMITE_LIQ_CONTRATO_INVOICE"), "0");
    EXPECT_EQ(Campo(p, "ATIVA_VENDA_FINS_EXPORTACAO"), "0");
    EXPECT_EQ(Campo(p, "ULTIMO_NUMERO_INVOICE"), "7");
    // Fixes the number of columns the query returns, so adding or removing one means changing this
    // count as well.
    EXPECT_EQ(p->FieldCount(), 26);
    EXPECT_EQ(detalhe->EmpresaMatrizOrdem(), 1);
    TQuery* m = detalhe->Q_ParametroMatriz;
    ASSERT_TRUE(m->Active());
    EXPECT_EQ(Campo(m, "ULTIMO_NUMERO_INVOICE"), "41");
    EXPECT_EQ(Campo(m, "SUFIXO_NUMERACAO_INVOICE"), "HQ");
    EXPECT_EQ(Campo(m, "MASCARA_NUMERO_INVOICE"), "9999/99");
    EXPECT_EQ(Campo(m, "PREFIXO_NUMERACAO_PROFORMA"), "PF-");
    EXPECT_EQ(Campo(m, "ULTIMO_NUMERO_PROFORMA"), "12");
    // Proforma required, production grid shown with its release column locked.
    EXPECT_TRUE(detalhe->obrigaInformarProforma);
    EXPECT_FALSE(detalhe->venda.edtProforma->ReadOnly());
    EXPECT_TRUE(detalhe->venda.btnProforma->Enabled());
    EXPECT_TRUE(detalhe->producao.cxGrdProducao->Visible());
    EXPECT_FALSE(detalhe->producao.DbtvProducaoLIBERADO->Options.Editing);
    // FOB basis.
    EXPECT_TRUE(detalhe->itens.DTVProdutoVALOR_UNITARIO_FOB->Visible());
    EXPECT_FALSE(detalhe->itens.DTVProdutoVALOR_UNITARIO->Options.Editing);
    EXPECT_FALSE(detalhe->invoices.DTVContainerVALOR_FRETE->Visible());
    // The basis also goes into the invoice query as a parameter, so its amounts have to follow the
    // same setting as the grid columns.
    EXPECT_EQ(detalhe->invoices.Q_Invoice->ParamByName("utiliza_valor_base_fob")->AsInteger(), 1);
    EXPECT_EQ(detalhe->invoices.DTVInvoiceVALOR_MOEDA_NACIONAL->Caption(), "Valor R$");
    u.Click("B_Sair");
  });
  // The head office: its own row; the head-office query keeps what it read before.
  TUser(lista).Do([&] {
    // Order 500 belongs to company 1, so the list has to be searched again for that company before
    // it can be opened.
    lista->DBLookupComboBox1->SetKeyValue(Variant(1));
    lista->B_Localiza->Click();
  });
  Altera(500, [&](TUser& u) {
    EXPECT_EQ(Campo(detalhe->Q_ParametroExportacao, "CODIGO_EMPRESA"), "1");
    EXPECT_EQ(detalhe->EmpresaMatrizOrdem(), 1);
    // Company 1 is its own head office, so the parameter has the same value as it had for the
    // branch.
    EXPECT_EQ(detalhe->Q_ParametroMatriz->ParamByName("codigo_empresa_matriz")->AsInteger(), 1);
    // From here on each setting is the reverse of the branch's. As the window is the same one,
    // this shows that the opening sets them in both directions and does not just lock or hide.
    EXPECT_FALSE(detalhe->obrigaInformarProforma);
    EXPECT_TRUE(detalhe->venda.edtProforma->ReadOnly());
    EXPECT_FALSE(detalhe->venda.btnProforma->Enabled());
    EXPECT_FALSE(detalhe->producao.cxGrdProducao->Visible());
    EXPECT_TRUE(detalhe->producao.DbtvProducaoLIBERADO->Options.Editing);
    EXPECT_FALSE(detalhe->itens.DTVProdutoVALOR_UNITARIO_FOB->Visible());
    EXPECT_TRUE(detalhe->itens.DTVProdutoVALOR_UNITARIO->Options.Editing);
    EXPECT_TRUE(detalhe->invoices.DTVContainerVALOR_FRETE->Visible());
    u.Click("B_Sair");
  });
}

TEST_F(DetalheOrdem, EmpresaSemParametrosDeExportacao) {
  AbreLista(2);
  // The row goes after the list read the order: the window finds no parameters.
  Sql("DELETE FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2;");
  Altera(503, [&](TUser& u) {
    // The query is open and has no record, which is different from not having been opened.
    ASSERT_TRUE(detalhe->Q_ParametroExportacao->Active());
    EXPECT_TRUE(detalhe->Q_ParametroExportacao->IsEmpty());
    // Read as 0: no proforma, no production grid, no payment-order control.
    EXPECT_FALSE(detalhe->obrigaInformarProforma);
    EXPECT_TRUE(detalhe->venda.edtProforma->ReadOnly());
    EXPECT_FALSE(detalhe->venda.btnProforma->Enabled());
    EXPECT_FALSE(detalhe->producao.cxGrdProducao->Visible());
    EXPECT_FALSE(detalhe->AtivaControleFinanceiroOP());
    EXPECT_TRUE(detalhe->TabFinanceiro->TabVisible());
    // The query gets 0, but the grid follows neither company seen in the test above. There the
    // branch hid the freight and the head office hid the FOB price, and with no row both stay
    // visible.
    EXPECT_EQ(detalhe->invoices.Q_Invoice->ParamByName("utiliza_valor_base_fob")->AsInteger(), 0);
    // The price columns are left as the layout has them.
    EXPECT_TRUE(detalhe->itens.DTVProdutoVALOR_UNITARIO_FOB->Visible());
    EXPECT_TRUE(detalhe->invoices.DTVContainerVALOR_FRETE->Visible());
    // The head office's numbering is still read.
    EXPECT_EQ(Campo(detalhe->Q_ParametroMatriz, "ULTIMO_NUMERO_INVOICE"), "41");
    u.Click("B_Sair");
  });
  // An absent row is a case the window handles quietly, with neither an error window nor a box for
  // the user.
  EXPECT_FALSE(ErroMostrado());
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
}

TEST_F(DetalheOrdem, TitulosDaJanela) {
  // No list or order is opened first: the captions are read from windows that already exist when
  // the test starts. The ampersand in &Imprimir marks the shortcut letter and is part of the
  // stored caption.
  const std::pair<const TControl*, const char*> titulos[] = {
      {detalhe, "Detalhes Ordem Venda de Exportação"},
      {detalhe->B_Imprimir, "&Imprimir"},
      {detalhe->B_Integrar_DARA, "Integrar DARA"},
      {detalhe->lblDescricao, "Descrição"},
      {detalhe->lblUsuarioCriacao, "Usuário Digitação"},
      {detalhe->rgCategoria, "Categoria"},
      {detalhe->rdgTipo, "Tipo"},
      {detalhe->venda.SpeedButton9, "Endereço Importador"},
      {detalhe->venda.SpeedButton10, "Endereço Notificado"},
      {detalhe->venda.SpeedButton11, "Endereço Consignatário"},
      {detalhe->itens.btnCopiar, "Copia Itens"},
      {F_OrdemVendaExportacaoComplemento, "Complemento Ordem Venda Exportação"},
      {F_OrdemVendaExportacaoComplemento->GroupBox2, "Endereço Importador"},
      {F_OrdemVendaExportacaoComplemento->GroupBox1, "Endereço Notificado"},
      {F_OrdemVendaExportacaoComplemento->GroupBox3, "Endereço Consignatário"},
  };
  for (const auto& [c, titulo] : titulos) EXPECT_EQ(c->Caption(), titulo) << c->Name();
  EXPECT_EQ(detalhe->B_Imprimir->Hint, "Imprimir Ordem de Venda");
  // Ties the label to the edit it describes, which is where the focus goes when the label's
  // shortcut is used.
  EXPECT_EQ(detalhe->lblDescricao->FocusControl, detalhe->DBEdit1);
  std::vector<std::string> tipos, categorias;
  // Caption and value are checked as a pair, because the order stores the value. Swapping two
  // captions would leave both lists complete and still give orders the wrong type.
  for (const auto& i : detalhe->rdgTipo->Properties.Items)
    tipos.push_back(i.Caption + "=" + i.Value.AsString());
  for (const auto& i : detalhe->rgCategoria->Properties.Items)
    categorias.push_back(i.Caption + "=" + i.Value.AsString());
  EXPECT_EQ(tipos, (std::vector<std::string>{"Exportação Direta=ED", "Exportação Indireta (Estoque)=IE",
                                             "Exportação Indireta (Compra)=IC", "Venda Fins Exportação=FE"}));
  EXPECT_EQ(categorias, (std::vector<std::string>{"Com Contrato=C", "Sem Contrato=S"}));
  EXPECT_EQ(detalhe->rdgTipo->Properties.Columns, 4);
}

TEST_F(DetalheOrdem, SaldoDeAplicacaoDosContratos) {
  // Each row names the one before it: the bank, then the contract in that bank, then the movement
  // of 1250.5 that applies the contract to invoice 70. With an invoice sum of 0 the balance is 0 -
  // 1250.5, shown in Brazilian format as -1.250,50.
  Sql("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco');\n"
      "INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, "
      "CODIGO_EMPRESA) "
      "VALUES (9, 'CC-9', 1, 1);\n"
      "INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
      "ID_INVOICE, CODIGO_EMPRESA, VALOR) VALUES (1, 9, 70, 1, 1250.5);");
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabFinanceiro");
    EXPECT_EQ(detalhe->financeiro.Q_ContratoCambio->RecordCount(), 1);
    // The invoices' footer sum (none here) less what the contracts applied.
    EXPECT_EQ(detalhe->financeiro.lbSaldoAplicacaoContrato->Caption(), "-1.250,50");
    u.Click("B_Sair");
  });
}

TEST_F(DetalheOrdem, AtivacaoReleAsOrdensDeCompra) {
  AbreLista();
  // Registered before the order is opened, as the complement window comes up in the middle of the
  // steps below. The row is inserted while that window is in front, so the order's window cannot
  // have read it on opening.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoComplemento", [&](TUser& c) {
    // A purchase order tied to the order while another window is in front.
    Sql("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ID_ORDEM_VENDA, DIRETA) "
        "VALUES (2026, 1, 505, 1);");
    c.Click("B_Sair");
  });
  Altera(505, [&](TUser& u) {
    // Read before the other window opens. The order is not closed in between, so going from 0 to 1
    // can only come from a reread on activation.
    EXPECT_EQ(detalhe->ordemCompra.Q_OrdemCompra->RecordCount(), 0);
    u.Click("SpeedButton9");
    EXPECT_EQ(detalhe->ordemCompra.Q_OrdemCompra->RecordCount(), 1)
        << "reread when the window is active again";
    u.Click("B_Sair");
  });
}

TEST_F(DetalheOrdem, UmScriptConfereACorDoCampoDaProforma) {
  // The proforma field's lock is a colour: a script reads it with expect-color.
  AbreLista();
  Altera(500, [&](TUser& u) {
    std::string saida;
    TScriptRunner r;
    r.OnOutput = [&](const std::string& t) { saida += t; };
    // Company 1 does not require a proforma, so the field is locked and has the button-face
    // colour. The first two lines therefore hold, with and without the text colour, and the third
    // does not, which gives the result 1.
    EXPECT_EQ(
        r.RunText("expect-color edtProforma clBtnFace\nexpect-color edtProforma clBtnFace clWindowText\n"
                  "expect-color edtProforma clWindow\n"),
        1);
    EXPECT_NE(saida.find("expected edtProforma coloured clWindow, found clBtnFace"), std::string::npos)
        << saida;
    // A query has no colour to compare. Naming one raises an error, unlike a wrong colour, which
    // is reported in the output while the script goes on.
    EXPECT_THROW(r.RunText("expect-color Q_Produto clWindow\n"), EScriptedUserError);
    u.Click("B_Sair");
  });
}
