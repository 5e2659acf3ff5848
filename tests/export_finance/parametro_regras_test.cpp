// The save of a parameter row as a user meets it: each check refusing a row that breaks
// it (its box, where the focus goes, the row kept in editing and nothing written), and
// the codes the save fills in.
#include <functional>

#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "parametro_fixture.h"

namespace {

// Company 1's row passes every check: instructions with their complements, settlement
// types, commitment of the company, e-mail, web acceptance, DARA and payment-order
// control all set.
const char* const kValida = R"(
UPDATE KORVA_FIN.INSTRUCAO_COBRANCA SET TIPO_COMPLEMENTO = 'D', CAMPO_MODIFICACAO = 'D', TIPO_MODIFICACAO = 'U' WHERE CODIGO_INSTRUCAO_COBRANCA = 21;
UPDATE KORVA_FIN.INSTRUCAO_COBRANCA SET TIPO_COMPLEMENTO = 'N', CAMPO_MODIFICACAO = 'A', TIPO_MODIFICACAO = 'A' WHERE CODIGO_INSTRUCAO_COBRANCA = 22;
UPDATE KORVA_FIN.INSTRUCAO_COBRANCA SET TIPO_COMPLEMENTO = 'D', CAMPO_MODIFICACAO = 'O', TIPO_MODIFICACAO = 'U' WHERE CODIGO_INSTRUCAO_COBRANCA = 23;
UPDATE KORVA_FIN.TIPO_BAIXA SET RECEBER = 1, TIPO = 'C' WHERE CODIGO_TIPO_BAIXA = 61;
UPDATE KORVA_FIN.TIPO_BAIXA SET PAGAR = 1 WHERE CODIGO_TIPO_BAIXA = 62;
UPDATE KORVA_FIN.TIPO_BAIXA SET RECEBER = 1, TIPO = 'B' WHERE CODIGO_TIPO_BAIXA = 63;
INSERT INTO KORVA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES (99, 'Débito', 'D');
INSERT INTO KORVA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) VALUES (98, 'Tarifa', 99);
INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D');
UPDATE KORVA_GER.EMPENHO SET CODIGO_GRUPO_EMPENHO = 1, ATIVO = 1, TIPO_EMPENHO_FINANCEIRO = 1;
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (35, 'De outra empresa', 1, 1, 1);
INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPRESA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (1, 32, 31);
INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPRESA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (2, 35, 31);
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (33, 'Armazenagem', 1);
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (34, 'Desativado', 0);
INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (47, 'Desativada', 0);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO) VALUES (70, 1, 3100, 'Variações', '3.1');
UPDATE KORVA_FIS.CONTA_CONTABIL SET CLASSIFICACAO = '3.1.0' || CODIGO_CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = 71;
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (76, 2, 2299, 'Conta da filial');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (77, 1, 32, 'Adiantamentos', 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (77, 33);
INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (77, 34);
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET EMAIL_PROFORMA = 'comex@korva.com.br', UTILIZA_PROFORMA = 1,
  UTILIZA_PROCESSO_WEB_PROFORMA = 1, URL_CRIPTOGRAFIA_PROFORMA = 'https://aceite/cripto',
  URL_PROCESSO_WEB_PROFORMA = 'https://aceite/app', UTILIZA_INTEGRACAO_DARA = 1, INCLUI_VALOR_CONTAINER_XML = 1,
  ATIVA_CONTROLE_FINANCEIRO_OP = 1 WHERE CODIGO_EMPRESA = 1;
)";

// Typed into MASCARA_CERTIFICADO_SANITARIO so that one count over the table tells whether a
// refused row was written. The SQL in Recusada spells the value out again, so the two must change
// together.
const char* const kMarca = "MARCA-999";

// One row of the refusal table. The members are bare pointers, so the strings behind them must
// outlive the run of the table.
struct CasoRecusa {
  const char* nome;
  // An empty string means the row stays valid. Null is not accepted, because Recusada reads the
  // first character before running it.
  const char* sql;  // breaks company 1's row (or the chart) before the window opens
  bool novo;        // a new row for company 3 instead
  const char* aba;  // where the user is when saving
  // May be empty. When set, it runs after the case's tab is shown and before the focus is moved
  // away.
  std::function<void(TUser&)> acao;
  const char* caixa;  // "kind|title|text" of the only box the save shows
  const char* foco;   // focused control after the refusal
  const char* abaDepois;
};

}  // namespace

// Drives the parameter window through whole saves. Recusada expects the save to be turned down and
// checks what is left in the window, Grava expects it to go through, and Empresa reads the stored
// row back for the tests that check values.
class RegrasGravacao : public ParametroExportacao {
 protected:
  // Also called by hand between the cases of both tables, so it has to be able to run again after
  // a TearDown within the same test.
  void SetUp() override {
    ParametroExportacao::SetUp();
    // Runs after the base SetUp because much of it updates rows by code, and an update that finds
    // no row changes nothing. Besides making company 1 valid, it adds rows for the refusals to
    // point at: commitment 35 tied to company 2, cost object 34 and category 47 inactive, history
    // 98 of debit kind 99, and account 70 with accounts below it.
    Sql(kValida);
  }

  // Opens the row, types the marker, goes to the case's tab and acts, saves, then checks
  // what the refusal left in the window and leaves without saving.
  void Recusada(const CasoRecusa& c) {
    // Many cases share this body, so the name is attached to each failure reported from here on.
    SCOPED_TRACE(c.nome);
    // Should the window ask about changed data on the way out, the answer is no, so leaving cannot
    // store the row that the save refused.
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    // Lets the refusal box close without an answer scripted for its text. The text itself is
    // checked afterwards from the recorded boxes.
    ScriptedUser().AutoAcceptOk = true;
    // Has to run before the list opens, so that the list and the window both read the row already
    // broken.
    if (*c.sql) Sql(c.sql);
    TUser u = AbreLista();
    VaiPara(1);
    // Registered before the click that opens the window, because a modal window holds that click
    // until it closes. The steps in here run in the meantime, while the captured case is still
    // alive.
    ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
      // Company 3 has no parameter row, so finding one at the end would mean that the refused
      // insert was written.
      if (c.novo) d.Type("DBEdit1", "3");
      d.SelectPage("PageControl1", "TabSheet4");
      // Typed in every case, even those that change nothing else, so there is an edit that could
      // be lost by the refusal or wrongly written.
      d.Type("DBEdit11", kMarca);
      d.SelectPage("PageControl1", c.aba);
      if (c.acao) c.acao(d);
      // Moves the focus off the box the case typed in. After the save, focus on that box can then
      // only come from the refusal, and focus still on the starting control shows that the rule
      // did not move it.
      d.Focus(FocoInicial(c.aba));
      // Taken just before the save, so boxes shown while opening the window or leaving a field are
      // not counted as the save's.
      const size_t antes = Caixas().size();
      d.Click("B_Grava");
      const std::vector<std::string> caixas = Caixas();
      // The whole list is compared, not just its last entry. A second box, from a later rule that
      // ran after the first refusal, would fail here too.
      EXPECT_EQ(std::vector<std::string>(caixas.begin() + static_cast<long>(antes), caixas.end()),
                std::vector<std::string>{c.caixa});
      auto* foco = F_ParametroExportacaoDetalhe->FocusedControl();
      EXPECT_EQ(foco != nullptr ? foco->Name() : "<none>", c.foco);
      // Some rules bring up the tab of the missing field and others leave the user where they
      // were, so the case states the expected tab apart from the starting one.
      EXPECT_EQ(F_ParametroExportacaoDetalhe->PageControl1->ActivePage()->Name(), c.abaDepois);
      // Still in dsEdit or dsInsert means the row was not posted, and the user can correct it and
      // save again.
      EXPECT_EQ(Linha()->State(), c.novo ? dsInsert : dsEdit);
      // What was typed before the save is still in the row, so the refusal has not thrown the
      // user's edits away.
      EXPECT_EQ(Campo("MASCARA_CERTIFICADO_SANITARIO"), kMarca);
      // the refused field may fail its own exit check: the row is dropped before leaving
      d.Do([&] { Linha()->Cancel(); });
      d.Click("B_Sair");
    });
    u.Click(c.novo ? "B_Novo" : "B_Altera");
    // Covers both kinds of case with one count: an altered row would carry the marker, and a new
    // one would belong to company 3.
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE MASCARA_CERTIFICADO_SANITARIO = "
              "'MARCA-999' OR CODIGO_EMPRESA = 3"),
        "0");
    lista->Close();
  }

  // Another control of the tab, where the user waits before saving.
  static const char* FocoInicial(const std::string& aba) {
    // The control returned must sit on the tab passed in and differ from the field the rule is
    // expected to focus. With the same control, the focus check would pass even if the rule did
    // nothing.
    if (aba == "TabSheet3") return "DBEdit10";
    if (aba == "TabSheet6") return "DBCheckBox3";
    if (aba == "tabProforma") return "edtURLCriptograficaProforma";
    if (aba == "tbOrdemPagamento") return "cbAtivaContorleOrdemPagamento";
    // This box is on TabSheet4. A case that starts on a tab not listed above would get it too, so
    // a new tab needs its own line here.
    return "DBEdit11";
  }

  // Saves company 1's row (or a new row for company 3) after the action.
  void Grava(const std::function<void(TUser&)>& acao, bool novo = false) {
    // Only matters when the save is unexpectedly refused and the window is left through B_Sair:
    // the changes are then dropped instead of being saved on the way out.
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    TUser u = AbreLista();
    VaiPara(1);
    ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
      if (novo) d.Type("DBEdit1", "3");
      acao(d);
      d.Click("B_Grava");
      // A row that was saved is back in browse state, while a refused one is still in edit or
      // insert. This is read inside the handler, right after the click.
      const bool gravou = Linha()->State() == dsBrowse;
      // The recorded boxes go into the message, so a failure shows which rule refused the row.
      EXPECT_TRUE(gravou) << "the save was refused: " << ::testing::PrintToString(Caixas());
      // After a refusal the window is still open, and the click that opened it would not return.
      // Leaving here lets the test fail and go on instead of hanging.
      if (!gravou) d.Click("B_Sair");
    });
    u.Click(novo ? "B_Novo" : "B_Altera");
  }
  // The column text goes into the query as it stands, so it can be a whole expression, such as two
  // columns joined by '|'. In Oracle a null adds nothing to a joined string, which is why callers
  // wrap columns that may be null in NVL.
  std::string Empresa(int empresa, const std::string& coluna) {
    return Valor("SELECT " + coluna +
                 " FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = " + std::to_string(empresa));
  }
};

// The baseline for the refusals below. As long as the prepared row saves untouched, a refusal in
// the table can be put down to what that case changed.
TEST_F(RegrasGravacao, LinhaValidaEGravada) {
  Grava([](TUser& d) {
    d.SelectPage("PageControl1", "TabSheet4");
    d.Type("DBEdit11", kMarca);
  });
  EXPECT_EQ(Empresa(1, "MASCARA_CERTIFICADO_SANITARIO"), kMarca);
  // the stored codes were kept: every code found, every account of the company
  EXPECT_EQ(
      Empresa(1,
              "ID_EQUIPE_VENDA || '|' || SEQUENCIAL_ESPECIE_TITULO || '|' || CODIGO_OBJETO_CUSTO || '|' || "
              "CONTA_CONTABIL_REC_ACRESCIMO || '|' || CONTA_CONTABIL_PAG_DESCONTO || '|' || "
              "INTEGRACAO_API_DARA || '|' || HISTORICO_LIBERACAO_ACE"),
      "45|11|31|71|74|81|94");
}

// The expected focus comes in three forms. It can be a field on the tab the user is on, as
// dbeEmail for the missing e-mail; DBEdit11 left as it was, when the rule shows its box and moves
// nothing; or a field on another tab, as in the web acceptance cases, which start on TabSheet4 and
// end on tabProforma.
TEST_F(RegrasGravacao, CadaRegraRecusaComSuaCaixaESeuFoco) {
  // The first two parts of the recorded box, its kind and title. A case appends the text, so a
  // rule that changed from error to warning would fail even with the same words.
  const std::string erro = "MessageDlg|Erro|", aviso = "MessageDlg|Advertência|";
  // Captures by copy because the returned action runs long after this call has ended. What is
  // copied is the pointers, and the callers pass literals.
  auto texto = [](const char* campo, const char* valor) { return [=](TUser& d) { d.Type(campo, valor); }; };
  const std::string s = "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ";
  const std::string w = " WHERE CODIGO_EMPRESA = 1";
  // Changes company 1's row alone and adds no final semicolon, so the result can stand by itself
  // or come last after another statement.
  auto set = [&](const std::string& x) { return s + x + w; };
  // Ends with a semicolon and line break so that a set(...) can follow it. Alone it is enough for
  // rule 10, because the prepared row has cost object 31 and account 77 is tied to 33 and 34.
  const std::string unificado = "UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1;\n";
  // keeps the strings alive for the table
  std::vector<std::string> t;
  t.reserve(64);
  auto k = [&](const std::string& x) { return t.emplace_back(x).c_str(); };
  // Box texts are compared character by character, so accents, punctuation and the blank at the
  // end are part of what is checked.
  const char* const kContaCC =
      "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
      "configurá-la no cadastro de Plano de Contas! ";
  // Shared by two cases with the same box and different outcomes: saved from TabSheet6 the focus
  // goes to the field, and saved from TabSheet4 both tab and focus stay.
  const std::string kCobertura =
      erro +
      "Ao marcar \"Inclui Valor do Seguro de Carga do Container no XML da Nota de Venda\", é obrigatório "
      "informar o \"Valor Cobertura Container\"! ";
  // Opens the texts for a missing value, cases 6.1, 6.3, 6.5, 6.7 and 6.9. The even-numbered ones
  // have a value of the wrong kind and their own wording.
  const char* const kOP =
      "Ao marcar \"Ativa Controle Financeiro na Ordem de Pagamento\", é obrigatório informar ";

  // The codes used here get their meaning from kValida. Settlement type 62 was set up to pay and
  // 63 to receive, so rule 11 puts 62 in the receiving column and rule 12 puts 63 in the paying
  // one. Instruction 21 changes field D, 22 field A and 23 field O, and rule 9 puts one where
  // another is required. Account 70 has classification 3.1 and account 71 becomes 3.1.071 beneath
  // it, so 70 is not of the last level and rule 13 refuses it.
  const std::vector<CasoRecusa> casos = {
      {"1 categoria trocada por uma desativada", "", false, "TabSheet3", texto("DBEdit7", "47"),
       "MessageBox error|Atenção|Atenção! Esta categoria está desativada!", "DBEdit7", "TabSheet3"},
      {"1 categoria inexistente numa linha nova", "", true, "TabSheet3", texto("DBEdit7", "88"),
       "MessageBox warning|Atenção|Categoria não cadastrada!", "DBEdit7", "TabSheet3"},
      {"4 auto texto sem e-mail", k(set("EMAIL_PROFORMA = NULL")), false, "tabProforma", nullptr,
       k(erro + "Não foi informado o e-mail para o destinatário da proforma! "), "dbeEmail", "tabProforma"},
      {"5 cobertura zero", k(set("VALOR_COBERTURA_CONTAINER = 0")), false, "TabSheet6", nullptr,
       k(kCobertura), "dbeValorCoberturaContainer", "TabSheet6"},
      {"5 de outra aba: a aba não muda, o foco fica", k(set("VALOR_COBERTURA_CONTAINER = NULL")), false,
       "TabSheet4", nullptr, k(kCobertura), "DBEdit11", "TabSheet4"},
      {"6.1 sem tipo de baixa", k(set("TIPO_BAIXA_INVOICE = NULL")), false, "tbOrdemPagamento", nullptr,
       k(erro + kOP + "o \"Tipo de Baixa\" em \"Liquidação Invoices - Saldo\"."), "dbeTipoBaixaInvoiceSaldo",
       "tbOrdemPagamento"},
      {"6.2 tipo de baixa de tipo C", k(set("TIPO_BAIXA_INVOICE = 61")), false, "tbOrdemPagamento", nullptr,
       k(erro + "O \"Tipo Baixa Invoice\" informado em \"Liquidação Invoices - Saldo\" é inválido, por favor "
                "verifique!"),
       "dbeTipoBaixaInvoiceSaldo", "tbOrdemPagamento"},
      {"6.3 sem histórico do saldo", k(set("CODIGO_HISTORICO_SALDO = 0")), false, "tbOrdemPagamento", nullptr,
       k(erro + kOP + "o \"Histórico\" em \"Liquidação Invoices - Saldo\"."), "dbeHistoricoInvoiceSaldo",
       "tbOrdemPagamento"},
      {"6.4 histórico de débito no saldo", k(set("CODIGO_HISTORICO_SALDO = 98")), false, "tbOrdemPagamento",
       nullptr,
       k(erro +
         "O \"Histórico\" informado em \"Liquidação Invoices - Saldo\" é inválido, por favor verifique!"),
       "dbeHistoricoInvoiceSaldo", "tbOrdemPagamento"},
      {"6.5 sem espécie do saldo", k(set("ESPECIE_MOVIMENTO_SALDO = NULL")), false, "tbOrdemPagamento",
       nullptr, k(erro + kOP + "a \"Espécie\" em \"Liquidação Invoices - Saldo\"."), "dbeEspecieInvoiceSaldo",
       "tbOrdemPagamento"},
      {"6.6 espécie de débito no saldo: aviso", k(set("ESPECIE_MOVIMENTO_SALDO = 99")), false,
       "tbOrdemPagamento", nullptr,
       k(aviso +
         "A \"Espécie\" informada em \"Liquidação Invoices - Saldo\" é inválida, por favor verifique!"),
       "dbeEspecieInvoiceSaldo", "tbOrdemPagamento"},
      {"6.7 sem histórico do adiantamento", k(set("CODIGO_HISTORICO_ADIANTAMENTO = NULL")), false,
       "tbOrdemPagamento", nullptr,
       k(erro + kOP + "o \"Histórico\" em \"Liquidação Invoices - Adiantamentos\"."),
       "dbeHistoricoInvoiceAdiantamento", "tbOrdemPagamento"},
      {"6.8 histórico de débito no adiantamento", k(set("CODIGO_HISTORICO_ADIANTAMENTO = 98")), false,
       "tbOrdemPagamento", nullptr,
       k(erro + "O \"Histórico\" informado em \"Liquidação Invoices - Adiantamentos\" é inválido, por favor "
                "verifique!"),
       "dbeHistoricoInvoiceAdiantamento", "tbOrdemPagamento"},
      {"6.9 sem espécie do adiantamento", k(set("ESPECIE_MOVIMENTO_ADIANTAMENTO = NULL")), false,
       "tbOrdemPagamento", nullptr,
       k(erro + kOP + "a \"Espécie\" em \"Liquidação Invoices - Adiantamentos\"."),
       "dbeEspecieInvoiceAdiantamento", "tbOrdemPagamento"},
      {"6.10 espécie de débito no adiantamento: aviso com aspas dobradas",
       k(set("ESPECIE_MOVIMENTO_ADIANTAMENTO = 99")), false, "tbOrdemPagamento", nullptr,
       k(aviso + "A \"Espécie\" informada em \"\"Liquidação Invoices - Adiantamentos\" é inválida, por favor "
                 "verifique!"),
       "dbeEspecieInvoiceAdiantamento", "tbOrdemPagamento"},
      {"7 empenho de outra empresa", k(set("CODIGO_EMPENHO = 35")), false, "TabSheet4", nullptr,
       k(erro +
         "Empenho inválido!\rVerifique se o mesmo está ativo para esta empresa, se é do tipo financeiro e se "
         "pertence a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais'."),
       "DBEdit11", "TabSheet4"},
      {"7 plano unificado: empenho sem conta da empresa", k(unificado + set("CODIGO_EMPENHO = 35")), false,
       "TabSheet4", nullptr, k(erro + kContaCC), "DBEdit11", "TabSheet4"},
      {"8 objeto de custo fora do empenho", k(set("CODIGO_OBJETO_CUSTO = 33")), false, "TabSheet4", nullptr,
       k(erro + "Objeto custo inválido!\rVerifique se o mesmo está habilitado para o empenho e empresa "
                "informados e se "
                "está ativo."),
       "DBEdit11", "TabSheet4"},
      {"8 plano unificado: objeto de custo desativado", k(unificado + set("CODIGO_OBJETO_CUSTO = 34")), false,
       "TabSheet4", nullptr, k(erro + "Objeto custo inválido!\rVerifique se o mesmo está ativo."), "DBEdit11",
       "TabSheet4"},
      {"9 prorrogação com instrução de desconto", k(set("INSTRUCAO_PRORROGACAO_BL = 22")), false, "TabSheet4",
       nullptr,
       k(erro + "Instrução de correçao de vencimento inválida!\rVerifique na configuraçao do complemento da "
                "mesma, se o "
                "tipo é data, campo = data vencimento e operação = sobrepor."),
       "DBEdit11", "TabSheet4"},
      {"9 vencimento original com instrução de prorrogação", k(set("INSTRUCAO_VENCIMENTO_ORIGINAL = 21")),
       false, "TabSheet4", nullptr,
       k(erro + "Instrução de correçao de Vencimento Original inválida!\rVerifique na configuraçao do "
                "complemento da "
                "mesma, se o tipo é data, campo = Vencimento Original e operação = sobrepor."),
       "DBEdit11", "TabSheet4"},
      {"9 desconto com instrução de vencimento", k(set("INSTRUCAO_DESCONTO = 23")), false, "TabSheet4",
       nullptr,
       k(erro + "Instrução de desconto inválida!\rVerifique na configuraçao do complemento da mesma, se o "
                "tipo é número, "
                "campo = abatimento e operação = somar."),
       "DBEdit11", "TabSheet4"},
      {"10 plano unificado: objeto de custo que a conta não tem", k(unificado), false, "TabSheet4", nullptr,
       k(erro + "Objeto de Custo não permitido para este Empenho! Verificar Tabela de Rateio! "), "DBEdit11",
       "TabSheet4"},
      {"11 baixa de recebimento que não recebe", k(set("TIPO_BAIXA_REC_CONTRATO_CAMBIO = 62")), false,
       "TabSheet4", nullptr,
       k(erro + "Tipo de Baixa Título Receber Invoce não localizado. Por favor verifique!"), "DBEdit11",
       "TabSheet4"},
      {"12 baixa de pagamento que não paga", k(set("TIPO_BAIXA_PAG_CONTRATO_CAMBIO = 63")), false,
       "TabSheet4", nullptr,
       k(erro + "Tipo de Baixa Título Pagar Contrato Câmbio não localizado. Por favor verifique!"),
       "DBEdit11", "TabSheet4"},
      {"13 variação ativa de invoice com sub-contas", k(set("CONTA_CONTABIL_REC_ACRESCIMO = 70")), false,
       "TabSheet4", nullptr, k(erro + "Variação Cambial Ativa (Liquidação Invoice) não é do último nível !"),
       "DBEdit11", "TabSheet4"},
      {"13 variação passiva de contrato com sub-contas", k(set("CONTA_CONTABIL_PAG_DESCONTO = 70")), false,
       "TabSheet4", nullptr,
       k(erro + "Variação Cambial Passiva (Liquidação Contrato Câmbio) não é do último nível !"), "DBEdit11",
       "TabSheet4"},
      {"15 aceite web sem URL criptografia", k(set("URL_CRIPTOGRAFIA_PROFORMA = NULL")), false, "TabSheet4",
       nullptr,
       k(aviso +
         "Atenção! É obrigatório informar a URL Criptografia do Processo Aceite WEB. Por favor verifique."),
       "edtURLCriptograficaProforma", "tabProforma"},
      {"15 aceite web sem URL aplicação", k(set("URL_PROCESSO_WEB_PROFORMA = NULL")), false, "TabSheet4",
       nullptr,
       k(aviso +
         "Atenção! É obrigatório informar a URL Aplicação WEB do Processo Aceite WEB. Por favor verifique."),
       "edtURLAplicacaoWEBProforma", "tabProforma"},
      {"15 aceite web sem auto texto", k(set("ID_AUTO_TEXTO_PROC_WEB_PROFOR = NULL")), false, "TabSheet4",
       nullptr,
       k(aviso + "Atenção! É obrigatório informar o Auto Texto do Processo Aceite WEB. Por favor verifique."),
       "edtAutoTextoProcessoWEBProforma", "tabProforma"},
      {"16 DARA sem API", k(set("INTEGRACAO_API_DARA = NULL")), false, "TabSheet4", nullptr,
       k(aviso + "Atenção! É obrigatório informar a API para integração. Por favor verifique."),
       "edtCodigoAPI", "tbIntegracao"},
      {"16 DARA sem recurso", k(set("ID_INTEGRACAO_RECURSO_PARCEIRO = NULL")), false, "TabSheet4", nullptr,
       k(aviso + "Atenção! É obrigatório informar o recurso de parceiros. Por favor verifique."),
       "edtCodigoParceiros", "tbIntegracao"},
      {"17 histórico pronto inexistente", k(set("HISTORICO_LIBERACAO_PRONTO = 9")), false, "TabSheet4",
       nullptr, k(erro + "Código Histórico Bancário do Contrato Pronto Não Cadastrado. Por favor verifique!"),
       "DBEdit11", "TabSheet4"},
      {"17 histórico ACC inexistente", k(set("HISTORICO_LIBERACAO_ACC = 9")), false, "TabSheet4", nullptr,
       k(erro + "Código Histórico Bancário do Contrato ACC Não Cadastrado. Por favor verifique!"), "DBEdit11",
       "TabSheet4"},
      {"17 histórico ACE inexistente", k(set("HISTORICO_LIBERACAO_ACE = 9")), false, "TabSheet4", nullptr,
       k(erro + "Código Histórico Bancário do Contrato ACE Não Cadastrado. Por favor verifique!"), "DBEdit11",
       "TabSheet4"},
  };
  // each case breaks one thing of a fresh database
  for (size_t i = 0; i < casos.size(); ++i) {
    // The first case uses the database that the framework's own SetUp made, and later ones tear it
    // down and build it again. The last TearDown is left to the framework, so the calls stay
    // paired.
    if (i > 0) {
      TearDown();
      SetUp();
    }
    // The checks inside do not stop the test, so one failing case still lets the following ones
    // run.
    Recusada(casos[i]);
  }
}

// What the save fills in: a case's window action (or database change) and the stored
// columns afterwards.
TEST_F(RegrasGravacao, CodigosPreenchidosNaGravacao) {
  // One save that must go through. The expected text is compared with what the colunas expression
  // returns from the database, not with the fields in the window.
  struct Caso {
    const char* nome;
    const char* sql;
    bool novo;
    std::function<void(TUser&)> acao;
    // Picks the row to open in the list and the row read back afterwards. For a new row it is the
    // company code that the save creates.
    int empresa;
    const char* colunas;  // read from the company's row, joined by '|'
    const char* esperado;
  };
  // The loop calls the action without testing it for empty, so a case with nothing to do in the
  // window passes this instead of nullptr.
  auto nada = [](TUser&) {};
  // In the variation accounts case, company 1 gets account 76, which belongs to company 2, and
  // code 999. Neither refuses the save: both columns end up null while 71 and 74 stay, giving
  // 71|nulo|nulo|74. In the branch case, the account number 3101 is typed and the account's code,
  // 71, is what gets stored.
  const std::vector<Caso> casos = {
      {"linha nova só com empresa: equipe e espécie 0, API e recurso nulos", "", true, nada, 3,
       "ID_EQUIPE_VENDA || '|' || SEQUENCIAL_ESPECIE_TITULO || '|' || NVL(TO_CHAR(INTEGRACAO_API_DARA), "
       "'nulo') || "
       "'|' || NVL(TO_CHAR(ID_INTEGRACAO_RECURSO_PARCEIRO), 'nulo')",
       "0|0|nulo|nulo"},
      {"linha nova com DARA marcado guarda o 0 da linha nova", "", true,
       [](TUser& d) {
         d.SelectPage("PageControl1", "tbIntegracao");
         // Marks the box, as a new row starts without it. The zeros then stay and pass the check
         // that refuses a null API for company 1, whereas the case before, with the box unmarked,
         // stores nulls.
         d.Click("cxUtilizaIntegracaoDARA");
       },
       3, "UTILIZA_INTEGRACAO_DARA || '|' || INTEGRACAO_API_DARA || '|' || ID_INTEGRACAO_RECURSO_PARCEIRO",
       "1|0|0"},
      {"categoria desativada depois não é conferida se não mudou",
       "UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 41", false, nada,
       1, "SEQUENCIAL_CATEGORIA_PEDIDO", "41"},
      {"equipe e espécie apagadas guardam 0", "", false,
       [](TUser& d) {
         // The backspace empties the box. These two columns then store 0, unlike the release
         // history further down, which becomes null when emptied the same way.
         d.Type("DBEdit15", "\b");
         d.SelectPage("PageControl1", "TabSheet1");
         d.Type("DBEdit2", "\b");
       },
       1, "ID_EQUIPE_VENDA || '|' || SEQUENCIAL_ESPECIE_TITULO", "0|0"},
      {"conta de variação de nenhuma empresa do par fica nula; número vazio também",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET CONTA_CONTABIL_REC_DESCONTO = 76, "
       "CONTA_CONTABIL_PAG_ACRESCIMO = "
       "999 WHERE CODIGO_EMPRESA = 1",
       false, nada, 1,
       "CONTA_CONTABIL_REC_ACRESCIMO || '|' || NVL(TO_CHAR(CONTA_CONTABIL_REC_DESCONTO), 'nulo') || '|' || "
       "NVL(TO_CHAR(CONTA_CONTABIL_PAG_ACRESCIMO), 'nulo') || '|' || CONTA_CONTABIL_PAG_DESCONTO",
       "71|nulo|nulo|74"},
      {"filial: a conta da matriz é aceita", "", false,
       [](TUser& d) {
         d.SelectPage("PageControl1", "tabContratoCambio");
         d.Type("edtVariacaoCambialAtivaInvoice", "3101");
         // Moves on to another box so that the exit event of the one just typed in has run before
         // the save.
         d.Focus("edtVariacaoCambialPassivaInvoice");
       },
       2, "CONTA_CONTABIL_REC_ACRESCIMO", "71"},
      {"plano unificado sem empenho limpa o objeto de custo",
       "UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET CODIGO_EMPENHO = NULL WHERE CODIGO_EMPRESA = 1",
       false, nada, 1, "NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), 'nulo')", "nulo"},
      {"DARA desmarcado limpa API e recurso", "", false,
       [](TUser& d) {
         d.SelectPage("PageControl1", "tbIntegracao");
         // The same click as for the new row has the opposite effect here, because kValida left
         // company 1 with the integration marked.
         d.Click("cxUtilizaIntegracaoDARA");
       },
       1,
       "NVL(TO_CHAR(INTEGRACAO_API_DARA), 'nulo') || '|' || NVL(TO_CHAR(ID_INTEGRACAO_RECURSO_PARCEIRO), "
       "'nulo')",
       "nulo|nulo"},
      {"histórico de liberação apagado fica nulo, os outros ficam", "", false,
       [](TUser& d) {
         d.SelectPage("PageControl1", "tabContratoCambio");
         // Empties the middle one of three histories, so the expected 92|nulo|94 also shows that
         // its neighbours are left alone.
         d.Type("edtAcc", "\b");
         d.Focus("edtAce");
       },
       1,
       "HISTORICO_LIBERACAO_PRONTO || '|' || NVL(TO_CHAR(HISTORICO_LIBERACAO_ACC), 'nulo') || '|' || "
       "HISTORICO_LIBERACAO_ACE",
       "92|nulo|94"},
  };
  // Repeats the steps of Grava instead of calling it, because Grava goes to company 1's row and
  // these cases also open company 2's.
  for (size_t i = 0; i < casos.size(); ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.nome);
    if (i > 0) {
      TearDown();
      SetUp();
    }
    if (*c.sql) Sql(c.sql);
    ScriptedUser().AutoAcceptOk = true;
    // kValida completes the integration data for company 1 alone. With the flag off, the rule that
    // requires the API and the resource cannot be what stops the branch's save.
    if (c.empresa == 2)
      Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 0 WHERE CODIGO_EMPRESA = 2");
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    TUser u = AbreLista();
    // Company 3 is not in the list before the save, so the new row is started from company 1's.
    VaiPara(c.empresa == 3 ? 1 : c.empresa);
    ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
      if (c.novo) d.Type("DBEdit1", "3");
      c.acao(d);
      d.Click("B_Grava");
      const bool gravou = Linha()->State() == dsBrowse;
      EXPECT_TRUE(gravou) << "refused: " << ::testing::PrintToString(Caixas());
      if (!gravou) d.Click("B_Sair");
    });
    u.Click(c.novo ? "B_Novo" : "B_Altera");
    // Read after the click has returned, when the window is closed and the row has been written.
    EXPECT_EQ(Empresa(c.empresa, c.colunas), c.esperado);
  }
}

// A rule's query failing in the database reaches the error window and ends the save like
// a refusal: the row stays in editing, nothing is written.
TEST_F(RegrasGravacao, ErroDoBancoNumaRegraTerminaAGravacao) {
  Sql("DROP TABLE KORVA_GER.EMPENHO_CONTA");
  ScriptedUser().AnswerAlways("Dados alterados", mrNo);
  TUser u = AbreLista();
  VaiPara(1);
  // Declared outside the handlers because the text is checked after both windows have closed.
  std::string erro;
  // The error window opens during the B_Grava click, inside the handler of the detail window. Both
  // handlers are therefore in place before B_Altera is clicked.
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    // Copied while the error window is still showing, before the click that dismisses it.
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
    d.SelectPage("PageControl1", "TabSheet4");
    d.Type("DBEdit11", kMarca);
    d.Click("B_Grava");
    EXPECT_EQ(Linha()->State(), dsEdit);
    // Leaves with the marker still unsaved in the row. The answer set above drops it.
    d.Click("B_Sair");
  });
  u.Click("B_Altera");
  // ORA-00942 is Oracle's code for a table or view that does not exist, so it ties the error to
  // the dropped table and not to some other failure.
  EXPECT_NE(erro.find("ORA-00942"), std::string::npos) << erro;
  // A null reads as 'nada', so this shows that the column is still empty and the marker never
  // reached it.
  EXPECT_EQ(Empresa(1, "NVL(MASCARA_CERTIFICADO_SANITARIO, 'nada')"), "nada");
}
