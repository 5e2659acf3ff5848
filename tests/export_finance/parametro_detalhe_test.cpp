// The parameter record window: its layout, what its show prepares and the enabling
// rules of its tick boxes and radio groups, as a user meets them.
#include <functional>

#include "parametro_fixture.h"

namespace {

// One expectation about one control. Each entry checks a single property, so a control that must
// be both enabled and white takes two entries, one "enabled" and one "window".
struct Estado {
  const char* controle;
  const char* estado;  // enabled, disabled, readonly, editable, window (colour), btnface (colour)
};

// Looks the control up by name and tests the one property the word asks for. A name that is not
// found, an object that is not a TControl and a word outside the list all give false, so a typing
// slip in the table fails the case instead of passing unnoticed.
bool Confere(TUser& d, const Estado& e) {
  auto* c = dynamic_cast<TControl*>(d.Find(e.controle));
  if (c == nullptr) return false;
  // Copied into a std::string so that the comparisons below compare text; on the two char pointers
  // == would compare addresses.
  const std::string s = e.estado;
  if (s == "enabled") return c->Enabled();
  if (s == "disabled") return !c->Enabled();
  if (s == "readonly") return c->IsReadOnly();
  if (s == "editable") return !c->IsReadOnly();
  if (s == "window") return c->Color == clWindow;
  if (s == "btnface") return c->Color == clBtnFace;
  return false;
}

// A column of the row being edited and the text expected in it. The text is as Campo returns it,
// with a decimal comma: "2,5" here, while the SQL check after each case reads its number with a
// point.
struct Coluna {
  const char* nome;
  const char* valor;
};

// One line of the rule table. Roda consumes the members in order: it opens the row, goes to the
// tab, runs the action, then compares the controls and the columns. An empty list compares
// nothing.
struct CasoRegra {
  const char* nome;
  bool novo;        // inserting (New) or editing (Change) company 1's row
  const char* aba;  // the tab the user goes to
  // What the user does once the tab is showing. An empty body is allowed and checks the state the
  // window opens with.
  std::function<void(TUser&)> acao;
  std::vector<Estado> estados;
  std::vector<Coluna> colunas;
};

}  // namespace

// Starts every rule from a known row of company 1 whose flags are mostly on, so that a rule that
// clears or disables has something to change.
class RegrasDetalhe : public ParametroExportacao {
 protected:
  void SetUp() override {
    // Has to come first: Sql works through db, which is a null pointer until the base has set the
    // database up.
    ParametroExportacao::SetUp();
    // company 1: proforma with workflow and web acceptance, DARA with its three rights,
    // the container coverage, automatic invoices; no payment-order control
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 1, UTILIZA_WORKFLOW_PROFORMA = 1, "
        "UTILIZA_PROCESSO_WEB_PROFORMA = 1, UTILIZA_INTEGRACAO_DARA = 1, DARA_PERMITE_EDITAR_INVOICE = 1, "
        "DARA_PERMITE_EDITAR_CONTAINER = 1, DARA_PERMITE_EDITAR_CONTRATO = 1, DARA_ENVIO_EXPEDICAO = 'S', "
        "DARA_ENVIO_EXPEDICAO_PACOTE = 'V', INCLUI_VALOR_CONTAINER_XML = 1, ATIVA_CONTROLE_FINANCEIRO_OP = "
        "0, "
        "NUMERACAO_AUTOMATICA_PROFORMA = 0, NUMERACAO_AUTOMATICA_INVOICE = 1 WHERE CODIGO_EMPRESA = 1");
    // The cases change the row and then leave with B_Sair, so the question about changed data can
    // come up in them. The standing answer No abandons the changes, and the check after each case
    // in TabelaDasRegras depends on that.
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
  }
  // Opens company 1's row (or a new one), runs the case in the record window and leaves.
  void Roda(const CasoRegra& c) {
    // Adds the case name to the failures reported in this scope, those inside the handler
    // included, as the whole table runs under a single test name.
    SCOPED_TRACE(c.nome);
    TUser u = AbreLista();
    VaiPara(1);
    // The handler is registered before the click that opens the window, since that click returns
    // only after the modal window has closed. It holds the case by reference, which works because
    // it runs within this call.
    ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
      // A new row needs a company of its own: companies 1 and 2 already have a parameter row in
      // the fixture, 3 does not.
      if (c.novo) d.Type("DBEdit1", "3");
      d.SelectPage("PageControl1", c.aba);
      c.acao(d);
      // Both comparisons are made while the window is still open and the row still in editing;
      // after B_Sair the changes are cancelled and there would be nothing left to see.
      for (const Estado& e : c.estados) EXPECT_TRUE(Confere(d, e)) << e.controle << " " << e.estado;
      for (const Coluna& k : c.colunas) EXPECT_EQ(Campo(k.nome), k.valor) << k.nome;
      // Leaves the modal window, which lets the click that opened it return.
      d.Click("B_Sair");
    });
    u.Click(c.novo ? "B_Novo" : "B_Altera");
  }
};

TEST_F(RegrasDetalhe, LayoutEAbertura) {
  TUser u = AbreLista();
  VaiPara(1);
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
    // The form's own pointer is used next to the TUser because tab captions, focus, CharCase and
    // Tag are read from the controls themselves.
    auto* f = F_ParametroExportacaoDetalhe;
    EXPECT_EQ(f->Caption(), "Detalhes Parâmetro do Módulo Exportação");
    const char* abas[] = {"Financeiro",
                          "Faturamento",
                          "Remessa Armazenagem",
                          "Máscaras",
                          "Fechamento da Expedição",
                          "Container",
                          "Proforma",
                          "Comissão",
                          "Invoice",
                          "Contrato Câmbio",
                          "Integração",
                          "Ordem Pagamento"};
    // An ASSERT, so that a wrong count ends the handler before the loop asks for pages 0 to 11 by
    // index.
    ASSERT_EQ(f->PageControl1->PageCount(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(f->PageControl1->Pages(i)->Caption(), abas[i]);
    EXPECT_EQ(f->PageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(f->tbThomson->Caption(), "Thomson Reuters");
    EXPECT_EQ(f->FocusedControl(), f->DBEdit1);
    EXPECT_EQ(d.Value("DBEdit1"), "1");
    EXPECT_EQ(d.Value("DBEdit2"), "ADT");
    EXPECT_EQ(d.Value("Label5"), "Empenho");
    EXPECT_EQ(f->DBEEspecieTitulo->CharCase, ecUpperCase);
    EXPECT_EQ(d.Value("cxDBRadioGroup2"), "Percentual");
    // the percent kind: percent editable, weight off
    EXPECT_TRUE(f->DBEdit17->Enabled());
    EXPECT_FALSE(f->DBEdit18->Enabled());
    EXPECT_TRUE(f->gbThomson->Enabled());
    // The group is on because company 1 uses the integration, yet the package choice inside it is
    // off: it is set by the rule of the process choice, S giving V and A giving U, and not by the
    // user.
    EXPECT_FALSE(f->cxDBRadioGroupThomsonExpedicaoPacote->Enabled());
    EXPECT_TRUE(f->dbeEspecieInvoiceSaldo->IsReadOnly());
    // Tag 99 marks a field that the payment-order rule must pass over. The two payment-order cases
    // of the table rely on it: this field stays enabled and read-only whichever way the box is
    // set.
    EXPECT_EQ(f->dbeEspecieInvoiceSaldo->Tag, 99);
    EXPECT_EQ(d.Value("TxtNomeAPI"), "API DARA");
    // searches and exits are not built: every search button stays off
    for (TSpeedButton* b : f->BotoesPesquisa()) EXPECT_FALSE(b->Enabled()) << b->Name();
    // The loop above would also pass on an empty list, so the number of buttons is fixed as well.
    EXPECT_EQ(f->BotoesPesquisa().size(), 37u);
    d.Click("B_Sair");
  });
  u.Click("B_Altera");
}

// The setting is changed before the list is opened. Label5 then reads "Conta Contábil" where
// LayoutEAbertura, without this update, finds "Empenho".
TEST_F(RegrasDetalhe, PlanoUnificadoDaOTituloDaContaContabil) {
  Sql("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1");
  TUser u = AbreLista();
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
    EXPECT_EQ(d.Value("Label5"), "Conta Contábil");
    EXPECT_EQ(F_ParametroExportacaoDetalhe->plano_contas_unificado, 1);
    d.Click("B_Sair");
  });
  u.Click("B_Altera");
}

// Each case opens the list and the window anew on the same database. The cases stay independent of
// their order only because none of them saves.
TEST_F(RegrasDetalhe, TabelaDasRegras) {
  const std::vector<CasoRegra> casos = {
      {"proforma desmarcada ao alterar zera workflow e aceite web e trava o grupo",
       false,
       "tabProforma",
       [](TUser& d) { d.Click("ckbUtilizaProforma"); },
       {{"chkUtilizaWorkflowProforma", "disabled"},
        {"ckbUtilizaProcessoAceiteWeb", "disabled"},
        {"dbcAutoProforma", "disabled"},
        {"edtURLCriptograficaProforma", "readonly"},
        {"dbeEmail", "readonly"}},
       {{"UTILIZA_WORKFLOW_PROFORMA", "0"}, {"UTILIZA_PROCESSO_WEB_PROFORMA", "0"}}},
      {"proforma marcada de novo não devolve os valores",
       false,
       "tabProforma",
       [](TUser& d) {
         // The row starts with the box ticked, so the first click unticks it and sets both flags
         // from 1 to 0. The second enables the controls again but leaves the flags at 0: the
         // earlier values are not remembered.
         d.Click("ckbUtilizaProforma");
         d.Click("ckbUtilizaProforma");
       },
       {{"chkUtilizaWorkflowProforma", "enabled"},
        {"ckbUtilizaProcessoAceiteWeb", "enabled"},
        {"edtURLCriptograficaProforma", "editable"}},
       {{"UTILIZA_WORKFLOW_PROFORMA", "0"}, {"UTILIZA_PROCESSO_WEB_PROFORMA", "0"}}},
      {"linha nova sem proforma: grupo travado",
       true,
       "tabProforma",
       [](TUser&) {},
       {{"chkUtilizaWorkflowProforma", "disabled"}, {"edtAutoTexto", "readonly"}, {"GroupBox7", "disabled"}},
       {{"UTILIZA_WORKFLOW_PROFORMA", "0"}}},
      {"numeração automática de proforma liga o prefixo",
       false,
       "tabProforma",
       [](TUser& d) { d.Click("dbcAutoProforma"); },
       {{"GroupBox7", "enabled"}},
       {}},
      {"aceite web não mexe no grupo da numeração",
       false,
       "tabProforma",
       [](TUser& d) { d.Click("ckbUtilizaProcessoAceiteWeb"); },
       {{"GroupBox7", "disabled"}, {"GroupBox2", "enabled"}},
       {}},
      {"numeração automática de invoice desmarcada desliga o grupo",
       false,
       "tabInvoice",
       [](TUser& d) { d.Click("dbcAutoInvoice"); },
       {{"GroupBox3", "disabled"}},
       {}},
      {"tolerância por peso: só o peso",
       false,
       "TabSheet5",
       [](TUser& d) { d.Choose("cxDBRadioGroup2", "Peso"); },
       {{"DBEdit17", "disabled"}, {"DBEdit18", "enabled"}},
       {{"TIPO_TOLERANCIA_EXPEDICAO", "P"}, {"PERCENT_TOLERANCIA_EXPEDICAO", "2,5"}}},
      {"tolerância percentual: só o percentual, o peso guarda o valor",
       false,
       "TabSheet5",
       [](TUser& d) {
         // The row opens on "Percentual", so the choice has to go to "Peso" and back for the
         // change to happen. The weight 1250 survives being disabled, just as the percentage 2,5
         // does in the case before.
         d.Choose("cxDBRadioGroup2", "Peso");
         d.Choose("cxDBRadioGroup2", "Percentual");
       },
       {{"DBEdit17", "enabled"}, {"DBEdit18", "disabled"}},
       {{"TIPO_TOLERANCIA_EXPEDICAO", "E"}, {"PESO_TOLERANCIA_EXPEDICAO", "1250"}}},
      {"processo assíncrono: pacote único",
       false,
       "tbIntegracao",
       [](TUser& d) { d.Choose("cxDBRadioGroupThomsonExpedicaoProcesso", "Assíncrono"); },
       {{"cxDBRadioGroupThomsonExpedicaoPacote", "disabled"}},
       {{"DARA_ENVIO_EXPEDICAO", "A"}, {"DARA_ENVIO_EXPEDICAO_PACOTE", "U"}}},
      {"processo síncrono: pacote vários",
       false,
       "tbIntegracao",
       [](TUser& d) {
         // SetUp already stores S and V, so checking them at once would prove nothing. Going
         // through "Assíncrono" first puts U in the package column, and the V found at the end
         // must come from the rule.
         d.Choose("cxDBRadioGroupThomsonExpedicaoProcesso", "Assíncrono");
         d.Choose("cxDBRadioGroupThomsonExpedicaoProcesso", "Síncrono");
       },
       {},
       {{"DARA_ENVIO_EXPEDICAO", "S"}, {"DARA_ENVIO_EXPEDICAO_PACOTE", "V"}}},
      {"integração DARA desmarcada zera as permissões",
       false,
       "tbIntegracao",
       [](TUser& d) { d.Click("cxUtilizaIntegracaoDARA"); },
       {{"gbThomson", "disabled"}},
       {{"DARA_PERMITE_EDITAR_INVOICE", "0"},
        {"DARA_PERMITE_EDITAR_CONTAINER", "0"},
        {"DARA_PERMITE_EDITAR_CONTRATO", "0"}}},
      {"integração DARA marcada numa linha nova liga o grupo",
       true,
       "tbIntegracao",
       [](TUser& d) { d.Click("cxUtilizaIntegracaoDARA"); },
       {{"gbThomson", "enabled"}},
       {{"UTILIZA_INTEGRACAO_DARA", "1"}}},
      {"cobertura desmarcada zera o valor e desliga o campo",
       false,
       "TabSheet6",
       [](TUser& d) { d.Click("cbIncluiValorCoberturaContainer"); },
       {{"dbeValorCoberturaContainer", "disabled"},
        {"dbeValorCoberturaContainer", "btnface"},
        {"lblValorCoberturaContainer", "disabled"}},
       {{"VALOR_COBERTURA_CONTAINER", "0"}}},
      {"cobertura ligada ao abrir",
       false,
       "TabSheet6",
       [](TUser&) {},
       {{"dbeValorCoberturaContainer", "enabled"}, {"dbeValorCoberturaContainer", "window"}},
       {{"VALOR_COBERTURA_CONTAINER", "1234567,8"}}},
      {"cobertura marcada numa linha nova",
       true,
       "TabSheet6",
       [](TUser& d) { d.Click("cbIncluiValorCoberturaContainer"); },
       {{"dbeValorCoberturaContainer", "enabled"}, {"lblValorCoberturaContainer", "enabled"}},
       {}},
      {"controle da ordem de pagamento ligado; Tag 99 intocado",
       false,
       "tbOrdemPagamento",
       [](TUser& d) { d.Click("cbAtivaContorleOrdemPagamento"); },
       {{"lblTipoBaixaInvoiceSaldo", "enabled"},
        {"dbeTipoBaixaInvoiceSaldo", "enabled"},
        {"dbeTipoBaixaInvoiceSaldo", "window"},
        {"txtTipoBaixaInvoiceSaldo", "enabled"},
        {"dbeHistoricoInvoiceAdiantamento", "enabled"},
        {"dbeEspecieInvoiceSaldo", "readonly"},
        {"dbeEspecieInvoiceSaldo", "btnface"},
        {"dbeEspecieInvoiceAdiantamento", "btnface"},
        {"btnEspecieInvoiceSaldo", "disabled"}},
       {}},
      {"controle da ordem de pagamento desligado",
       false,
       "tbOrdemPagamento",
       [](TUser& d) {
         // SetUp stores 0, so the first click turns the control on and the second off again. The
         // species label and field are expected enabled even then, unlike their neighbours,
         // because the rule does not touch them.
         d.Click("cbAtivaContorleOrdemPagamento");
         d.Click("cbAtivaContorleOrdemPagamento");
       },
       {{"lblTipoBaixaInvoiceSaldo", "disabled"},
        {"dbeTipoBaixaInvoiceSaldo", "disabled"},
        {"dbeTipoBaixaInvoiceSaldo", "btnface"},
        {"txtHistoricoInvoiceSaldo", "disabled"},
        {"dbeHistoricoInvoiceAdiantamento", "btnface"},
        {"lblEspecieInvoiceSaldo", "enabled"},
        {"dbeEspecieInvoiceSaldo", "enabled"}},
       {{"ATIVA_CONTROLE_FINANCEIRO_OP", "0"}}},
  };
  // After each case an independent session reads three columns joined into one text: workflow 1,
  // coverage 1234567.8 and invoice right 1 give "11234567.81". A value cleared in the window and
  // wrongly saved would change that text for this case and the ones after it.
  for (const CasoRegra& c : casos) {
    Roda(c);
    // nothing was saved: leaving without saving cancels the row
    EXPECT_EQ(
        Valor("SELECT UTILIZA_WORKFLOW_PROFORMA || VALOR_COBERTURA_CONTAINER || DARA_PERMITE_EDITAR_INVOICE "
              "FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1"),
        "11234567.81")
        << c.nome;
    // Closes this case's list before the next call of Roda opens another one.
    if (lista != nullptr) lista->Close();
  }
}

// Outside editing, and for the proforma and DARA boxes outside a shown window, the rules
// enable and disable but clear nothing.
TEST_F(RegrasDetalhe, ForaDeEdicaoNadaEApagado) {
  // The TUser is not kept, because this test calls the click handlers directly and never opens the
  // record window.
  AbreLista();
  VaiPara(2);
  auto* f = F_ParametroExportacaoDetalhe;
  // The first half of the test is about a row outside editing; in any other state it would prove
  // something else, so the test stops here.
  ASSERT_EQ(Linha()->State(), dsBrowse);
  // Gives company 2 values other than zero, so that a rule that cleared them would be noticed.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET VALOR_COBERTURA_CONTAINER = 5, UTILIZA_WORKFLOW_PROFORMA = "
      "1, "
      "DARA_PERMITE_EDITAR_INVOICE = 1 WHERE CODIGO_EMPRESA = 2");
  // The update went round the open dataset, which still holds the rows it read earlier. Reopening
  // fetches the new values, and the list is then put back on company 2.
  lista->MainTable->Close();
  lista->MainTable->Open();
  VaiPara(2);
  // The rule still disables the field for the unticked box, but with the row in browse state the
  // stored 5 has to stay.
  f->cbIncluiValorCoberturaContainerClick(f->cbIncluiValorCoberturaContainer);
  EXPECT_FALSE(f->dbeValorCoberturaContainer->Enabled());
  EXPECT_EQ(Campo("VALOR_COBERTURA_CONTAINER"), "5");
  // row in editing, window not shown
  Linha()->Edit();
  f->ckbUtilizaProformaClick(f->ckbUtilizaProforma);
  f->cxUtilizaIntegracaoDARAClick(f->cxUtilizaIntegracaoDARA);
  // Shows that the handler did run, which gives the two unchanged values below their meaning.
  EXPECT_FALSE(f->chkUtilizaWorkflowProforma->Enabled());
  EXPECT_EQ(Campo("UTILIZA_WORKFLOW_PROFORMA"), "1");
  EXPECT_EQ(Campo("DARA_PERMITE_EDITAR_INVOICE"), "1");
  // Drops the edit state opened above, so the test ends without a pending row.
  Linha()->Cancel();
}
