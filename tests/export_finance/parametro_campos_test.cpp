// The parameter window's code fields as a user works them: each search (F3 or its
// button), what a choice writes and runs, and the checks on leaving a field.
#include <functional>

#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"
#include "parametro_fixture.h"

namespace {

// Shapes the fixture rows so that each search and exit check has rows to accept and rows to
// reject. Order matters: the updates of AUTO_TEXTO and CONTA_CONTABIL have no WHERE, so text 56
// and accounts 70 and 76 are inserted after them to keep their own process and classification.
// Group 1 and species 99 likewise come before the rows that refer to them.
const char* const kFiltros = R"(
UPDATE KORVA_FIN.INSTRUCAO_COBRANCA SET TIPO_COMPLEMENTO = 'D', CAMPO_MODIFICACAO = 'D', TIPO_MODIFICACAO = 'U' WHERE CODIGO_INSTRUCAO_COBRANCA = 21;
UPDATE KORVA_FIN.INSTRUCAO_COBRANCA SET TIPO_COMPLEMENTO = 'N', CAMPO_MODIFICACAO = 'A', TIPO_MODIFICACAO = 'A' WHERE CODIGO_INSTRUCAO_COBRANCA = 22;
UPDATE KORVA_FIN.INSTRUCAO_COBRANCA SET TIPO_COMPLEMENTO = 'D', CAMPO_MODIFICACAO = 'O', TIPO_MODIFICACAO = 'U' WHERE CODIGO_INSTRUCAO_COBRANCA = 23;
UPDATE KORVA_FIN.OCORRENCIA_PAGAR SET TIPO_COMPLEMENTO = 'D', CAMPO_MODIFICACAO = 'D', TIPO_MODIFICACAO = 'U' WHERE ID_OCORRENCIA_PAGAR = 51;
UPDATE KORVA_FIN.OCORRENCIA_PAGAR SET TIPO_COMPLEMENTO = 'D', CAMPO_MODIFICACAO = 'O', TIPO_MODIFICACAO = 'U' WHERE ID_OCORRENCIA_PAGAR = 52;
UPDATE KORVA_FIN.TIPO_BAIXA SET RECEBER = 1, TIPO = 'X' WHERE CODIGO_TIPO_BAIXA = 61;
UPDATE KORVA_FIN.TIPO_BAIXA SET PAGAR = 1 WHERE CODIGO_TIPO_BAIXA = 62;
UPDATE KORVA_FIN.TIPO_BAIXA SET RECEBER = 1, TIPO = 'B' WHERE CODIGO_TIPO_BAIXA = 63;
UPDATE KORVA.AUTO_TEXTO SET ID_PROCESSO_NOTIFICACAO = 4;
INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (56, 'Outro processo', 2);
UPDATE KORVA_FIN.HISTORICO_BANCARIO SET GERA_CREDITO_INDEFINIDO = 1 WHERE CODIGO_HISTORICO_BANCARIO = 96;
INSERT INTO KORVA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES (99, 'Débito', 'D');
INSERT INTO KORVA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) VALUES (98, 'Tarifa', 99);
INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D');
UPDATE KORVA_GER.EMPENHO SET CODIGO_GRUPO_EMPENHO = 1, ATIVO = 1, TIPO_EMPENHO_FINANCEIRO = 1;
INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPRESA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (1, 32, 31);
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (33, 'Armazenagem', 1);
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (34, 'Administração', 1);
UPDATE KORVA_FIS.CONTA_CONTABIL SET CLASSIFICACAO = '3.1.0' || CODIGO_CONTA_CONTABIL;
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO) VALUES (70, 1, 3100, 'Variações', '3.1');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO) VALUES (76, 2, 2299, 'Provisão da filial', '2.2.99');
)";

// One search in the record window: how it is opened, what is typed in it, what its query must
// contain and what the choice writes to the row.
struct CasoPesquisa {
  const char* acao;                                          // "F3 FIELD" or the button's name
  // Must match a single row, because the search key then takes that row and closes the dialog
  // without a click on OK.
  const char* busca;                                         // typed in the dialog: finds exactly one row
  // Looked for one by one in the query's SQL, so they can name a filter value such as the company
  // without fixing the rest of the statement.
  std::vector<const char*> textos;                           // parts of the list's text
  std::vector<std::pair<const char*, const char*>> colunas;  // the row after the choice
};

}  // namespace

// Drives the record window for the tests below. A test scripts the dialog with Escolhe, then calls
// Detalhe, whose action reads the row while it is still being edited; the list's SQL stays in
// textoLista for checks after the window has closed.
class CamposCodigo : public ParametroExportacao {
 protected:
  // The base set-up comes first because it provides the tables that the script changes. The three
  // options are switched on in company 1's row, the one that Detalhe opens by default.
  void SetUp() override {
    ParametroExportacao::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kFiltros);
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 1, UTILIZA_INTEGRACAO_DARA = 1, "
        "ATIVA_CONTROLE_FINANCEIRO_OP = 1 WHERE CODIGO_EMPRESA = 1");
    // Declines the question about changed data, so a test's edits are not stored on the way out.
    // Reset drops this answer, which is why the loops below script it again.
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
  }
  // Opens company 1's row in the record window, acts and leaves without saving.
  void Detalhe(const std::function<void(TUser&)>& acao, int empresa = 1) {
    TUser u = AbreLista();
    VaiPara(empresa);
    // Registered before the click on B_Altera, which shows the window and returns only after the
    // handler has left it.
    ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
      // Runs before the edit is cancelled, so the checks of chosen codes and descriptions belong
      // inside the action. After Detalhe returns, the row is back at its stored values.
      acao(d);
      d.Do([&] {
        // Cancel is called only if the action really put the row in edit, since some actions just
        // look at the window.
        if (Linha()->State() == dsEdit) Linha()->Cancel();
      });
      d.Click("B_Sair");
    });
    u.Click("B_Altera");
  }
  // The dialog's next showing: its text is kept, the search typed and its one row taken.
  void Escolhe(const std::string& busca) {
    // The search text is captured by value: the handler runs later, when the dialog opens, and a
    // reference to the parameter would by then point to a string that is gone.
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [this, busca](TUser& p) {
      // The SQL is taken before anything is typed, so it is the list as the field asked for it.
      textoLista = F_PesquisaGlobal5->Query->SQL()->Text();
      p.Type("Word_Search", busca);
      p.Press("F3");
    });
  }
  // Brings forward the tab pages that hold a control, as the user clicks them.
  static void Mostra(TUser& d, const std::string& nome) {
    // Collected from the inside out, because the walk starts at the control and climbs through its
    // parents.
    std::vector<TTabSheet*> abas;
    for (TControl* c = dynamic_cast<TControl*>(d.Find(nome)); c != nullptr; c = c->Parent())
      if (auto* t = dynamic_cast<TTabSheet*>(c)) abas.push_back(t);
    // Walked backwards to select the outermost page first, as an inner page can be clicked only
    // when the page around it is showing.
    for (auto t = abas.rbegin(); t != abas.rend(); ++t)
      d.SelectPage((*t)->PageControl()->Name(), (*t)->Name());
  }
  // Performs the action text of a case: "F3 DBEdit4" presses F3 in DBEdit4, while "b_empenho" has
  // no prefix and is clicked as a button. The page with the control is brought forward first in
  // both cases.
  static void Age(TUser& d, const std::string& acao) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The prefix is three characters long, hence substr(3) for the field name.
    const bool f3 = acao.rfind("F3 ", 0) == 0;
    Mostra(d, f3 ? acao.substr(3) : acao);
    if (f3)
      d.Key(acao.substr(3), "F3");
    else
      d.Click(acao);
  }
  // The SQL of the last dialog scripted through Escolhe. It is kept in the fixture because it is
  // checked after the dialog and the record window are gone.
  std::string textoLista;
};

// Opens the searches one after another, some by key and some by button. Each must use the right
// list, write the code with its description and companion columns, and show no message box.
TEST_F(CamposCodigo, CadaPesquisaEscreveOCodigoERodaASaida) {
  // Several lists depend on the row being edited. The cost object search filters by commitment 32
  // and company 1, and the script links only object 31 to that pair; the partner search filters by
  // API 81, already in the row. Where a visible number differs from the internal key both are
  // expected, as with account 2201 and its key 75.
  const CasoPesquisa casos[] = {
      {"F3 DBEdit1",
       "Sul",
       {"/*PRG# 7307*/", "\"Razão Social\""},
       {{"CODIGO_EMPRESA", "2"}, {"RAZAO_SOCIAL_EMPRESA", "Frigorífico Korva Filial Sul"}}},
      {"SpeedButton1",
       "externo",
       {"/*PRG# 7307*/"},
       {{"CODIGO_EQUIPE_VENDA", "5"}, {"DESCRICAO_EQUIPE_VENDA", "Mercado externo"}}},
      {"F3 DBEdit2",
       "Pagar",
       {"/*PRG# 7307*/"},
       {{"CODIGO_ESPECIE_TITULO", "CCP"}, {"DESCRICAO_ESPECIE_TITULO", "Contrato Câmbio Pagar"}}},
      {"F3 DBEdit4",
       "Export",
       {"/*PRG# 7307*/", "e.codigo_empenho = 32", "e.codigo_empresa = 1"},
       {{"CODIGO_OBJETO_CUSTO", "31"}, {"DESCRICAO_OBJETO_CUSTO", "Exportação"}}},
      {"b_empenho",
       "Adiant",
       {"/*PRG# 7307*/ distinct", "e.codigo_empresa = 1", "g.tipo                    in ('D','I')"},
       {{"CODIGO_EMPENHO", "32"}, {"DESCRICAO_EMPENHO", "Adiantamentos"}}},
      {"B_ProvisaoCC",
       "2201",
       {"\"Classificação\"", "c.codigo_empresa = 1"},
       {{"CONTA_PROVISAO", "2201"},
        {"CONTA_CONTABIL_PROVISAO", "75"},
        {"DESC_CC_PROVISAO", "Provisão despesas"}}},
      {"B_ProvisaoHistorico",
       "Provisão",
       {"korva_fis.historico"},
       {{"COD_HISTORICO_PROVISAO", "580"},
        {"HISTORICO_PROVISAO", "97"},
        {"DESC_HISTORICO_PROVISAO", "Provisão de despesas"}}},
      {"F3 DBEdit3",
       "Prorroga",
       {"/*PRG# 7307*/", "'D'", "'U'"},
       {{"INSTRUCAO_PRORROGACAO_BL", "21"}, {"DESCRICAO_INSTRUCAO_COBRANCA", "Prorroga pelo BL"}}},
      {"b_instrucao_desconto",
       "Desconto",
       {"/*PRG# 7307*/"},
       {{"INSTRUCAO_DESCONTO", "22"}, {"DESCRICAO_INSTRUCAO_DESCONTO", "Desconto"}}},
      {"F3 DBEdit16",
       "Vencimento",
       {"/*PRG# 7307*/"},
       {{"INSTRUCAO_VENCIMENTO_ORIGINAL", "23"}, {"DESC_INSTRUCAO_VENC_ORIGINAL", "Vencimento original"}}},
      {"F3 DBEdit7",
       "Remessa",
       {"/*PRG# 7307*/", "c.ativa = 1"},
       {{"SEQUENCIAL_CATEGORIA_PEDIDO", "41"}, {"DESCRICAO_CATEGORIA_PEDIDO", "Remessa armazém"}}},
      {"F3 DBEdit8",
       "Exporta",
       {"/*PRG# 7307*/"},
       {{"NUMERO_TABELA", "7"},
        {"SEQUENCIAL_TABELA_PRECO", "42"},
        {"DESCRICAO_TABELA_PRECO", "Tabela Exportação"}}},
      {"F3 DBEdit9",
       "30",
       {"/*PRG# 7307*/", "\"Condição Pagamento\""},
       {{"CODIGO_CONDICAO_PAGAMENTO", "30"}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", "43"}}},
      {"b_cobranca",
       "Carteira",
       {"/*PRG# 7307*/"},
       {{"ID_ESPECIE_COBRANCA", "44"}, {"DESCRICAO_ESPECIE_COBRANCA", "Carteira"}}},
      {"F3 DBEdit19",
       "BL",
       {"/*PRG# 7307*/"},
       {{"OCORRENCIA_VENCIMENTO", "51"}, {"DESC_OCORRENCIA_VENCIMENTO", "Vencimento pelo BL"}}},
      {"SpeedButton4",
       "Primeiro",
       {"/*PRG# 7307*/"},
       {{"OCORRENCIA_VENCIMENTO_ORIGINAL", "52"}, {"DESC_OCORRENCIA_VENC_ORIGINAL", "Primeiro vencimento"}}},
      {"F3 DBEdit24",
       "Agente",
       {"/*PRG#270*/"},
       {{"CODIGO_AGENTE_PADRAO", "53"}, {"RAZAO_SOCIAL", "Agente Oriente"}}},
      {"btnHistoricoACC",
       "Liberação ACC",
       {"order by h.codigo_historico_bancario"},
       {{"HISTORICO_LIBERACAO_ACC", "93"}, {"HISTORICO_ACC_DESC", "Liberação ACC"}}},
      {"F3 edtAutoTexto",
       "fechada",
       {"/*PRG #4773*/", "\"Assunto\""},
       {{"ID_AUTO_TEXTO", "54"}, {"DESC_AUTO_TEXTO", "Proforma fechada"}}},
      {"btnAutoTextoProcessoWEBProforma",
       "web",
       {"id_processo_notificacao = 4"},
       {{"ID_AUTO_TEXTO_PROC_WEB_PROFOR", "55"}, {"DECR_AUTO_TEXTO_PROC_WEB_PRO", "Aceite web"}}},
      {"btnBuscaAPI",
       "DARA",
       {"korva_mat.integracao_api"},
       {{"INTEGRACAO_API_DARA", "81"}, {"DESC_API", "API DARA"}}},
      {"btnBuscaParceiros",
       "81",
       {"r.id_integracao_api = 81"},
       {{"ID_INTEGRACAO_RECURSO_PARCEIRO", "82"}, {"NOME_RECURSO", "Embarques"}}},
      {"F3 edtTipoBaixaInvoice",
       "Recebimento",
       {"TB.RECEBER = 1"},
       {{"TIPO_BAIXA_REC_CONTRATO_CAMBIO", "61"}, {"DESC_BAIXA_REC_CONTRATO_CAMBIO", "Recebimento invoice"}}},
      {"btnTipoBaixaContratoCambio",
       "Pagamento",
       {"TB.PAGAR = 1"},
       {{"TIPO_BAIXA_PAG_CONTRATO_CAMBIO", "62"}, {"DESC_BAIXA_PAG_CONTRATO_CAMBIO", "Pagamento contrato"}}},
      {"F3 dbeTipoBaixaInvoiceSaldo",
       "Saldo",
       {"TB.TIPO IN ('B','N')"},
       {{"TIPO_BAIXA_INVOICE", "63"}, {"DESC_BAIXA_OP", "Saldo invoice"}}},
      {"F3 dbeHistoricoInvoiceSaldo",
       "Saldo",
       {"ESP.TIPO = 'C'"},
       {{"CODIGO_HISTORICO_SALDO", "95"},
        {"HISTORICO_DESC_OP_SALDO", "Saldo invoice"},
        {"ESPECIE_MOVIMENTO_SALDO", "91"}}},
      {"btnHistoricoInvoiceAdiantamento",
       "Adiant",
       {"NVL(H.GERA_CREDITO_INDEFINIDO,0) = 1"},
       {{"CODIGO_HISTORICO_ADIANTAMENTO", "96"},
        {"HISTORICO_DESC_OP_ADIANT", "Adiantamento invoice"},
        {"ESPECIE_MOVIMENTO_ADIANTAMENTO", "91"}}},
      {"BTNEspecieTitulo",
       "Adiant",
       {"korva_fin.especie_titulo"},
       {{"COD_ESP_PAGAR", "ADT"},
        {"ESPECIE_TITULO_PAGAR", "11"},
        {"DESC_ESP_PAGAR", "Adiantamento Exportação"}}},
      {"F3 edtVariacaoCambialPassivaCambio",
       "4102",
       {"\"  Descrição\"", "possui_filhos(codigo_conta_contabil) = 0"},
       {{"CONTA_PAG_DESCONTO", "4102"}, {"DESCRICAO_PAG_DESCONTO", "Variação passiva contrato"}}},
  };
  for (const CasoPesquisa& c : casos) {
    SCOPED_TRACE(c.acao);
    // Clears the scripts and answers of the previous case, so the standing answer has to be given
    // again right after it.
    ScriptedUser().Reset();
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    // If the dialog does not open, the text stays empty and the checks after the window fail,
    // instead of passing on the previous case's SQL.
    textoLista.clear();
    Escolhe(c.busca);
    Detalhe([&](TUser& d) {
      Age(d, c.acao);
      for (const auto& [coluna, valor] : c.colunas) EXPECT_EQ(Campo(coluna), valor) << coluna;
    });
    // The dialog has closed by now, so the copy made by Escolhe is searched. A failure prints the
    // whole statement below the missing part.
    for (const char* t : c.textos)
      EXPECT_NE(textoLista.find(t), std::string::npos) << t << "\n" << textoLista;
    EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
  }
}

// Cancel changes nothing; F3 in a field that tests its button does nothing while the
// button is off; the fields without comment carry none.
TEST_F(CamposCodigo, CancelarEBotaoDesligado) {
  // Scripted by hand because Escolhe takes a row, while here the dialog must be closed with
  // nothing chosen.
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [this](TUser& p) {
    textoLista = F_PesquisaGlobal5->Query->SQL()->Text();
    p.Close(mrCancel);
  });
  Detalhe([&](TUser& d) {
    Age(d, "btnHistorico");
    // History 92 and its description are the stored values. Cancelling must leave both, not just
    // the code.
    EXPECT_EQ(Campo("HISTORICO_LIBERACAO_PRONTO"), "92");
    EXPECT_EQ(Campo("HISTORICO_DESC"), "Liberação pronto");
    EXPECT_EQ(textoLista.find("/*PRG"), std::string::npos) << textoLista;
    // The button is switched off directly, without going through a rule of the window, so that
    // only the key's own test of the button is exercised.
    F_ParametroExportacaoDetalhe->b_empresa->SetEnabled(false);
    d.Key("DBEdit1", "F3");  // no dialog: none is scripted
  });
}

// A chosen placeholder goes into the memo at the caret and replaces the selected text, leaving the
// words on both sides in place.
TEST_F(CamposCodigo, CampoDeSubstituicaoEntraNoCursorSobreASelecao) {
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET MENSAGEM_NOTA_FISCAL = 'Navio XXX ok' WHERE CODIGO_EMPRESA "
      "= 1");
  Escolhe("Navio");
  Detalhe([&](TUser& d) {
    d.SelectPage("PageControl1", "TabSheet2");
    // Positions count from 0: "Navio " takes up 0 to 5, so a start of 6 and a length of 3 select
    // exactly "XXX". The result keeps "Navio " before the placeholder and " ok" after it.
    d.Caret("DBMemo1", 6, 3);
    d.Click("b_VariaveisOBS");
    EXPECT_EQ(Campo("MENSAGEM_NOTA_FISCAL"), "Navio <nome navio> ok");
  });
  // The list is written into the query as literal pairs of placeholder and label, so one known
  // pair is enough to recognise it.
  EXPECT_NE(textoLista.find("'<numero lacre agencia>', 'Lacre'"), std::string::npos) << textoLista;
}

// One field left with a given text: the box that must appear, whether the focus may move on, and
// the columns afterwards.
struct CasoSaida {
  const char* nome;
  const char* pagina;
  const char* campo;
  const char* texto;  // typed, "" empties the field
  // The kind alone, such as "mtError", means the common message for a code not found; text after
  // the bar replaces that message.
  const char* caixa;  // "kind|text" or "" for none
  // True where the check holds the user in the field until the code is corrected. A warning can
  // also let the user go, so this is stated apart from the box.
  bool ficaNoCampo;
  std::vector<std::pair<const char*, const char*>> colunas;
};

// Types a value, tabs out and compares the outcome. The fields do not react alike to a bad code:
// some clear it, some keep it and clear only the description, and the exchange variation accounts
// warn but let the user move on.
TEST_F(CamposCodigo, ChecagensAoSairDoCampo) {
  const char* const kNao = "Código não encontrado, por favor verifique!";
  // Many rejected codes do exist but break the field's filter: history 98 belongs to a species of
  // type D, history 95 lacks the undefined credit flag, account 2299 belongs to company 2 and text
  // 56 to process 2. Title species codes are put in capitals, so "adt" finds ADT and the unknown
  // "zzz" stays as "ZZZ". An emptied field clears its key without a box, except for the variation
  // account, which warns even then.
  const std::vector<CasoSaida> casos = {
      {"histórico de saldo vazio limpa só a espécie",
       "tbOrdemPagamento",
       "dbeHistoricoInvoiceSaldo",
       "",
       "",
       false,
       {{"ESPECIE_MOVIMENTO_SALDO", "<null>"}, {"HISTORICO_DESC_OP_SALDO", "Saldo invoice"}}},
      {"histórico de saldo de espécie não crédito",
       "tbOrdemPagamento",
       "dbeHistoricoInvoiceSaldo",
       "98",
       "mtError",
       true,
       {{"CODIGO_HISTORICO_SALDO", "<null>"}, {"ESPECIE_MOVIMENTO_SALDO", "<null>"}}},
      {"histórico de saldo achado traz a espécie",
       "tbOrdemPagamento",
       "dbeHistoricoInvoiceSaldo",
       "92",
       "",
       false,
       {{"HISTORICO_DESC_OP_SALDO", "Liberação pronto"}, {"ESPECIE_MOVIMENTO_SALDO", "91"}}},
      {"adiantamento sem crédito indefinido",
       "tbOrdemPagamento",
       "dbeHistoricoInvoiceAdiantamento",
       "95",
       "mtError",
       true,
       {{"CODIGO_HISTORICO_ADIANTAMENTO", "<null>"}, {"ESPECIE_MOVIMENTO_ADIANTAMENTO", "<null>"}}},
      {"tipo de baixa de saldo não de saldo",
       "tbOrdemPagamento",
       "dbeTipoBaixaInvoiceSaldo",
       "61",
       "mtError",
       true,
       {{"TIPO_BAIXA_INVOICE", "<null>"}, {"DESC_BAIXA_OP", "<null>"}}},
      {"espécie título pagar vazia",
       "tabContratoCambio",
       "DBEEspecieTitulo",
       "",
       "",
       false,
       {{"ESPECIE_TITULO_PAGAR", "<null>"}, {"DESC_ESP_PAGAR", "<null>"}}},
      {"espécie título pagar desconhecida",
       "tabContratoCambio",
       "DBEEspecieTitulo",
       "zzz",
       "mtError",
       true,
       {{"COD_ESP_PAGAR", "ZZZ"}, {"ESPECIE_TITULO_PAGAR", "<null>"}, {"DESC_ESP_PAGAR", "<null>"}}},
      {"espécie título pagar achada",
       "tabContratoCambio",
       "DBEEspecieTitulo",
       "adt",
       "",
       false,
       {{"ESPECIE_TITULO_PAGAR", "11"}, {"DESC_ESP_PAGAR", "Adiantamento Exportação"}}},
      {"conta de provisão só da filial",
       "TabSheet1",
       "DBE_ProvisaoCC",
       "2299",
       "mtError|Conta Contábil não localizada. Por favor, verifique!",
       true,
       {{"CONTA_PROVISAO", "<null>"}, {"DESC_CC_PROVISAO", "<null>"}}},
      {"conta de provisão vazia",
       "TabSheet1",
       "DBE_ProvisaoCC",
       "",
       "",
       false,
       {{"CONTA_CONTABIL_PROVISAO", "<null>"}, {"DESC_CC_PROVISAO", "<null>"}}},
      {"histórico de provisão desconhecido",
       "TabSheet1",
       "DBE_ProvisaoHistorico",
       "9",
       "mtError|Histórico não encontrado. Por favor, verifique!",
       true,
       {{"COD_HISTORICO_PROVISAO", "<null>"}, {"DESC_HISTORICO_PROVISAO", "<null>"}}},
      {"auto texto de outro processo",
       "tabProforma",
       "edtAutoTexto",
       "56",
       "mtWarning|ATENÇÃO! Auto Texto não localizado. Por favor verifique.",
       true,
       {{"DESC_AUTO_TEXTO", "<null>"}}},
      {"auto texto web vazio",
       "tabProforma",
       "edtAutoTextoProcessoWEBProforma",
       "",
       "",
       false,
       {{"DECR_AUTO_TEXTO_PROC_WEB_PRO", "<null>"}}},
      {"API desconhecida",
       "tbIntegracao",
       "edtCodigoAPI",
       "5",
       "mtWarning|ATENÇÃO! API não localizada. Por favor verifique.",
       true,
       {{"DESC_API", "<null>"}}},
      {"recurso desconhecido",
       "tbIntegracao",
       "edtCodigoParceiros",
       "5",
       "mtWarning|ATENÇÃO! Integração não localizada. Por favor verifique.",
       true,
       {{"NOME_RECURSO", "<null>"}}},
      {"variação de conta de outra empresa avisa e deixa sair",
       "tabContratoCambio",
       "edtVariacaoCambialAtivaInvoice",
       "2299",
       "mtWarning|Conta não cadastrada para esta empresa!",
       false,
       {{"CONTA_REC_ACRESCIMO", "2299"}, {"DESCRICAO_REC_ACRESCIMO", "<null>"}}},
      {"variação vazia também avisa",
       "tabContratoCambio",
       "edtVariacaoCambialAtivaInvoice",
       "",
       "mtWarning|Conta não cadastrada para esta empresa!",
       false,
       {{"DESCRICAO_REC_ACRESCIMO", "<null>"}}},
      {"histórico de liberação vazio limpa sem mensagem",
       "tabContratoCambio",
       "edtAce",
       "",
       "",
       false,
       {{"HISTORICO_ACE_DESC", "<null>"}}},
  };
  for (const CasoSaida& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().Reset();
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    // Set after Reset in each turn, so the boxes that the checks raise are accepted and the Tab
    // key can finish its work.
    ScriptedUser().AutoAcceptOk = true;
    std::string focado;
    Detalhe([&](TUser& d) {
      Mostra(d, c.campo);
      d.Type(c.campo, c.texto);
      // Typing an empty text puts nothing in place of the old content, so the Del key removes it.
      if (*c.texto == 0) d.Press("Del");
      // Tab leaves the field, which is what sets off the check. Without it the typed code would
      // not be looked up.
      d.Press("Tab");
      // Read while the window is still open, right after the check has either kept the focus or
      // let it go.
      focado = F_ParametroExportacaoDetalhe->FocusedControl()->Name();
      for (const auto& [coluna, valor] : c.colunas) EXPECT_EQ(Campo(coluna), valor) << coluna;
    });
    const std::vector<std::string> caixas = Caixas();
    if (*c.caixa == 0) {
      EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
    } else {
      // Exactly one box is required, and the assertion also guards the reads of caixas[0] below.
      ASSERT_EQ(caixas.size(), 1u) << ::testing::PrintToString(caixas);
      const std::string esperado = c.caixa;
      // Splits "mtWarning|text" at the bar. Without a bar find returns npos, substr then takes the
      // whole string as the kind, and the text falls back to kNao.
      const std::string tipo = esperado.substr(0, esperado.find('|'));
      const std::string texto =
          esperado.find('|') == std::string::npos ? kNao : esperado.substr(esperado.find('|') + 1);
      EXPECT_NE(caixas[0].find(texto), std::string::npos) << caixas[0];
      // The kind is recognised by the title word in the transcript: "Erro" for mtError and
      // "Advertência" for the other kind used here, mtWarning.
      EXPECT_NE(caixas[0].find(tipo == "mtError" ? "Erro" : "Advertência"), std::string::npos) << caixas[0];
    }
    // Compares two truths, so it fails both when the focus escapes a field that should hold it and
    // when it is stuck in one that should let go.
    EXPECT_EQ(focado == c.campo, c.ficaNoCampo) << focado;
  }
}

// Under the unified chart of accounts, the commitment's account decides the cost object. The test
// opens the same row with one linked object, with two and with no cost centre, changing the
// account's data in between; the row itself is not saved.
TEST_F(CamposCodigo, PlanoUnificadoContaDoEmpenho) {
  Sql("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1");
  // commitment 32 is account 32 of company 1: one cost object and a cost centre
  Sql("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, "
      "POSSUI_CENTRO_CUSTO) VALUES (132, 1, 32, 'Adiantamentos', 1)");
  // The only object linked to account 132, so opening the row must fill in 33 by itself and lock
  // the field, as there is nothing to choose.
  Sql("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (132, 33)");
  Detalhe([&](TUser& d) {
    EXPECT_EQ(Campo("CODIGO_OBJETO_CUSTO"), "33");
    EXPECT_EQ(Campo("DESCRICAO_OBJETO_CUSTO"), "Armazenagem");
    EXPECT_FALSE(F_ParametroExportacaoDetalhe->b_objeto_custo->Enabled());
    EXPECT_TRUE(F_ParametroExportacaoDetalhe->DBEdit4->IsReadOnly());
    d.Key("DBEdit4", "F3");  // nothing: the button is off
  });
  // several cost objects: only the account's are offered
  Sql("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (132, 34)");
  // "Admin" matches only object 34, Administração, which has just become the account's second
  // link. With two candidates the field is open again and the choice is left to the user.
  Escolhe("Admin");
  Detalhe([&](TUser& d) {
    EXPECT_TRUE(F_ParametroExportacaoDetalhe->b_objeto_custo->Enabled());
    d.Key("DBEdit4", "F3");
    EXPECT_EQ(Campo("CODIGO_OBJETO_CUSTO"), "34");
  });
  // The list is filtered by the account's key 132, not by its number 32, which is the commitment's
  // code.
  EXPECT_NE(textoLista.find("co.codigo_conta_contabil = 132"), std::string::npos) << textoLista;
  // no cost centre: the cost object is cleared and locked
  Sql("UPDATE KORVA_FIS.CONTA_CONTABIL SET POSSUI_CENTRO_CUSTO = 0 WHERE CODIGO_CONTA_CONTABIL = 132");
  // The action needs nothing from the window's user: opening the row must already have cleared the
  // object, although two are still linked to the account.
  Detalhe([&](TUser&) {
    EXPECT_EQ(Campo("CODIGO_OBJETO_CUSTO"), "<null>");
    EXPECT_FALSE(F_ParametroExportacaoDetalhe->b_objeto_custo->Enabled());
  });
  // the commitment list under the unified chart: leaf accounts of the company or its head
  Escolhe("Adiant");
  Detalhe([&](TUser& d) {
    Age(d, "b_empenho");
    EXPECT_EQ(Campo("CODIGO_EMPENHO"), "32");
  });
  // Here the marked select sits inside an outer one, which sets this list apart from the plain
  // commitment list checked in the search table.
  EXPECT_NE(textoLista.find("from (select /*PRG# 7307*/"), std::string::npos) << textoLista;
}

// Price tables 42 and 46 share the number 7 but belong to companies 1 and 2. Company 2's row is
// opened with the decentralised setting off and then on, to see whether the search and the lookup
// keep to the company's own table.
TEST_F(CamposCodigo, TabelasDePrecoDaEmpresa) {
  Sql("INSERT INTO KORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, "
      "CODIGO_EMPRESA) "
      "VALUES (46, 7, 'Tabela da filial', 2)");
  // Gives table 42 an owner, so that both tables numbered 7 belong to a definite company.
  Sql("UPDATE KORVA_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 42");
  // With 0 the number 7 fits both tables, so the test asks only that some table was linked. With 1
  // it must be 46, company 2's own.
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    // Deleting before the insert leaves a single row, so the second turn is not mixed with the
    // setting of the first.
    Sql("DELETE FROM KORVA_VEN.PARAMETROS");
    Sql("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, TABELA_PRECO_DESCENTRALIZADA) VALUES (2, " +
        std::to_string(flag) + ")");
    ScriptedUser().Reset();
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    textoLista.clear();
    // "filial" appears in the name of table 46 only, so the search comes down to one row in both
    // turns.
    Escolhe("filial");
    Detalhe(
        [&](TUser& d) {
          d.SelectPage("PageControl1", "TabSheet3");
          d.Click("b_tabelaPreco");
          // with the flag, number 7 is the branch's own table
          if (flag == 1)
            EXPECT_EQ(Campo("SEQUENCIAL_TABELA_PRECO"), "46");
          else
            EXPECT_NE(Campo("SEQUENCIAL_TABELA_PRECO"), "<null>");
        },
        2);
    // Compares two truths: the company filter must be in the list's SQL with the setting on and
    // missing from it with the setting off.
    EXPECT_EQ(textoLista.find("t.codigo_empresa = 2") != std::string::npos, flag == 1) << textoLista;
  }
}
