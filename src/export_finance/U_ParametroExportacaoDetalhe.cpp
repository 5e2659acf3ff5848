/*
 * Builds and drives the window that edits one row of export-module parameters, spread over tabs
 * for finance, billing, masks, proforma, exchange contracts and integration. The constructor
 * creates the controls and binds them to the data source of the list form, so both windows work on
 * the same current row. FormShow then reads that row and decides which controls are usable. After
 * that the click handlers repeat the same enabling rules and, while the row is being edited, reset
 * columns that depend on a switched-off option. FormShow relies on controls, queries and
 * code-field entries that must exist before the window is shown.
 */
#include "export_finance/U_ParametroExportacaoDetalhe.h"

#include "export_finance/U_ParametroExportacao.h"
#include "framework/U_KORVA.h"

// Starts as null and the constructor does not set it, so code that wants to reach the window
// through this pointer must assign it first.
TF_ParametroExportacaoDetalhe* F_ParametroExportacaoDetalhe = nullptr;

namespace {

constexpr long kTagIntocado = 99;  // controls the payment-order rule leaves alone

// The page gets no parent at creation; SetPageControl attaches it and places it after the pages
// already there. The order of the calls is therefore the order of the tabs, and FormShow relies on
// it when it opens page 0.
TTabSheet* NovaAba(TComponent* owner, TPageControl* pc, const std::string& nome, const std::string& titulo) {
  auto* t = NewControl<TTabSheet>(owner, nullptr, nome);
  t->SetPageControl(pc);
  t->SetCaption(titulo);
  return t;
}

TGroupBox* NovoGrupo(TComponent* owner, TWinControl* parent, const std::string& nome,
                     const std::string& titulo) {
  auto* g = NewControl<TGroupBox>(owner, parent, nome);
  g->SetCaption(titulo);
  return g;
}

// Panels align to the top and so stack inside their parent; a control aligned to alClient takes
// whatever height they leave.
TPanel* NovoPainel(TComponent* owner, TWinControl* parent, const std::string& nome) {
  auto* p = NewControl<TPanel>(owner, parent, nome);
  p->Align = alTop;
  return p;
}

TLabel* NovoRotulo(TComponent* owner, TWinControl* parent, const std::string& nome,
                   const std::string& titulo) {
  auto* l = NewControl<TLabel>(owner, parent, nome);
  l->SetCaption(titulo);
  return l;
}

TDBEdit* NovoEdit(TComponent* owner, TWinControl* parent, TDataSource* ds, const std::string& nome,
                  const std::string& campo) {
  auto* e = NewControl<TDBEdit>(owner, parent, nome);
  e->SetDataSource(ds);
  e->SetDataField(campo);
  e->TabStop = true;
  e->Color = clWindow;
  return e;
}

// A TDBText only displays a column and takes no input. The descriptions beside the code fields
// must therefore be columns of the same dataset as the codes, since nothing else fills these
// texts.
TDBText* NovoTexto(TComponent* owner, TWinControl* parent, TDataSource* ds, const std::string& nome,
                   const std::string& campo) {
  auto* t = NewControl<TDBText>(owner, parent, nome);
  t->SetDataSource(ds);
  t->DataField = campo;
  return t;
}

// The box stores 1 when ticked and 0 when not, given as strings because TDBCheckBox compares text.
// FormShow reads the same columns as numbers and tests them against 1 or 0, so changing these two
// values would also break the enabling rules.
TDBCheckBox* NovaCaixa(TComponent* owner, TWinControl* parent, TDataSource* ds, const std::string& nome,
                       const std::string& campo, const std::string& titulo) {
  auto* c = NewControl<TDBCheckBox>(owner, parent, nome);
  c->SetDataSource(ds);
  c->SetDataField(campo);
  c->SetCaption(titulo);
  c->ValueChecked = "1";
  c->ValueUnchecked = "0";
  c->TabStop = true;
  return c;
}

// Does the work of NovaCaixa for the cx control family, where the data link sits in DataBinding
// and the checked values are variants. They are therefore the numbers 1 and 0 here, not strings.
TcxDBCheckBox* NovaCaixaCx(TComponent* owner, TWinControl* parent, TDataSource* ds, const std::string& nome,
                           const std::string& campo, const std::string& titulo) {
  auto* c = NewControl<TcxDBCheckBox>(owner, parent, nome);
  c->DataBinding.SetDataSource(ds);
  c->DataBinding.SetDataField(campo);
  c->Properties.Caption = titulo;
  c->SetCaption(titulo);
  c->Properties.ValueChecked = 1;
  c->Properties.ValueUnchecked = 0;
  c->TabStop = true;
  return c;
}

// Each pair in itens is the caption shown and the value stored in the column. The position in the
// list becomes the ItemIndex that the click handlers test, so the order of the pairs matters: in
// the tolerance group index 0 is "Percentual", stored as "E", and index 1 is "Peso", stored as
// "P".
TcxDBRadioGroup* NovoRadio(TComponent* owner, TWinControl* parent, TDataSource* ds, const std::string& nome,
                           const std::string& campo, const std::string& titulo,
                           std::initializer_list<std::pair<const char*, const char*>> itens, int colunas) {
  auto* g = NewControl<TcxDBRadioGroup>(owner, parent, nome);
  g->SetCaption(titulo);
  g->DataBinding.SetDataSource(ds);
  g->DataBinding.SetDataField(campo);
  for (const auto& [titulo_item, valor] : itens) g->Properties.Add(titulo_item, Variant(valor));
  g->Properties.Columns = colunas;
  g->TabStop = true;
  return g;
}

// The two checkbox families have separate Checked methods, so each type is tried in turn. A null
// pointer fails both casts and, like a control of another type, counts as not ticked.
bool Marcada(TControl* caixa) {
  if (auto* c = dynamic_cast<TCustomCheckBox*>(caixa)) return c->Checked();
  if (auto* c = dynamic_cast<TcxCheckBox*>(caixa)) return c->Checked();
  return false;
}

}  // namespace

// Works in a fixed order: find the data source, create the controls tab by tab, prepare the two
// queries, call MontaCamposCodigo, and attach the event handlers last. The enabled states and
// colours set on the way are only starting values; FormShow replaces most of them once it can read
// the row.
TF_ParametroExportacaoDetalhe::TF_ParametroExportacaoDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_ParametroExportacaoDetalhe");
  SetCaption("Detalhes Parâmetro do Módulo Exportação");
  // the purchase-order item window and the account rules read it
  PublishField("plano_contas_unificado", &plano_contas_unificado);
  ClientWidth = 803;
  ClientHeight = 618;
  // The owner is normally the list form and supplies the data source. With any other owner the
  // global list form is used instead, and without either one ds stays null and the controls are
  // created unbound. A list with an open dataset must be there by the time the window is shown,
  // because FormShow reads the row at once.
  auto* lista = dynamic_cast<TF_ParametroExportacao*>(AOwner);
  if (lista == nullptr) lista = F_ParametroExportacao;
  TDataSource* ds = lista != nullptr ? lista->DS_MainTable : nullptr;
  // Kept as a member because Linha() and LinhaEmEdicao() reach the row through it after the
  // constructor has ended.
  DS_Parametro = ds;

  auto edit = [&](TWinControl* p, const char* nome, const char* campo) {
    return NovoEdit(this, p, ds, nome, campo);
  };
  auto texto = [&](TWinControl* p, const char* nome, const char* campo) {
    return NovoTexto(this, p, ds, nome, campo);
  };
  auto caixa = [&](TWinControl* p, const char* nome, const char* campo, const char* titulo) {
    return NovaCaixa(this, p, ds, nome, campo, titulo);
  };
  auto botao = [&](TWinControl* p, const char* nome) { return NewControl<TSpeedButton>(this, p, nome); };
  // Counts across the whole constructor, not per tab. The company name becomes DBText1, the sales
  // team DBText2 and the title species on the first tab DBText3. Adding a description in the
  // middle renumbers all the later ones, which matters to any code that finds them by component
  // name.
  int textos = 0;  // the description texts beside the code fields
  // The name is built in a temporary string whose c_str() stays valid until the whole call has
  // ended, which is long enough because texto turns it into a string of its own on the way to
  // NovoTexto.
  auto descricao = [&](TWinControl* p, const char* campo) {
    return texto(p, ("DBText" + std::to_string(++textos)).c_str(), campo);
  };

  // ---- top ----
  Panel1 = NovoPainel(this, this, "Panel1");
  NovoRotulo(this, Panel1, "Label1", "Empresa");
  DBEdit1 = edit(Panel1, "DBEdit1", "CODIGO_EMPRESA");
  b_empresa = botao(Panel1, "b_empresa");
  descricao(Panel1, "RAZAO_SOCIAL_EMPRESA");
  NovoRotulo(this, Panel1, "Label2", "Equipe Venda");
  DBEdit15 = edit(Panel1, "DBEdit15", "CODIGO_EQUIPE_VENDA");
  SpeedButton1 = botao(Panel1, "SpeedButton1");
  descricao(Panel1, "DESCRICAO_EQUIPE_VENDA");
  DBCheckBox1 = caixa(Panel1, "DBCheckBox1", "UTILIZA_VALOR_BASE_FOB", "Utiliza Valor na Base FOB");
  DBCheckBox2 =
      caixa(Panel1, "DBCheckBox2", "UTILIZA_ESPECIFICACAO_PRODUTO", "Utiliza Especificação do Produto");
  DBCheckBox4 =
      caixa(Panel1, "DBCheckBox4", "DISTRIBUI_PRODUCAO_ENCOMENDADA", "Distribuição de Produção Encomendada");
  DBCheckBox9 = caixa(Panel1, "DBCheckBox9", "OBRIGA_COMPRADOR_ORDEM_VENDA",
                      "Obrigatório informar o Comprador na Ordem de Venda");

  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
  // Fills the area left under Panel1, which is aligned to the top.
  PageControl1->Align = alClient;
  TabSheet1 = NovaAba(this, PageControl1, "TabSheet1", "Financeiro");
  TabSheet2 = NovaAba(this, PageControl1, "TabSheet2", "Faturamento");
  TabSheet3 = NovaAba(this, PageControl1, "TabSheet3", "Remessa Armazenagem");
  TabSheet4 = NovaAba(this, PageControl1, "TabSheet4", "Máscaras");
  TabSheet5 = NovaAba(this, PageControl1, "TabSheet5", "Fechamento da Expedição");
  TabSheet6 = NovaAba(this, PageControl1, "TabSheet6", "Container");
  tabProforma = NovaAba(this, PageControl1, "tabProforma", "Proforma");
  TabSheet7 = NovaAba(this, PageControl1, "TabSheet7", "Comissão");
  tabInvoice = NovaAba(this, PageControl1, "tabInvoice", "Invoice");
  tabContratoCambio = NovaAba(this, PageControl1, "tabContratoCambio", "Contrato Câmbio");
  tbIntegracao = NovaAba(this, PageControl1, "tbIntegracao", "Integração");
  tbOrdemPagamento = NovaAba(this, PageControl1, "tbOrdemPagamento", "Ordem Pagamento");

  // ---- Financeiro ----
  gbAdiantamento = NovoGrupo(this, TabSheet1, "gbAdiantamento", "Adiantamento");
  NovoRotulo(this, gbAdiantamento, "Label3", "Espécie Título");
  DBEdit2 = edit(gbAdiantamento, "DBEdit2", "CODIGO_ESPECIE_TITULO");
  b_especie = botao(gbAdiantamento, "b_especie");
  descricao(gbAdiantamento, "DESCRICAO_ESPECIE_TITULO");
  NovoRotulo(this, gbAdiantamento, "Label4", "Objeto Custo");
  DBEdit4 = edit(gbAdiantamento, "DBEdit4", "CODIGO_OBJETO_CUSTO");
  b_objeto_custo = botao(gbAdiantamento, "b_objeto_custo");
  descricao(gbAdiantamento, "DESCRICAO_OBJETO_CUSTO");
  // Kept as a member, unlike most labels, because FormShow changes its caption: with the unified
  // chart of accounts the field beside it holds an accounting account instead of an "Empenho".
  Label5 = NovoRotulo(this, gbAdiantamento, "Label5", "Empenho");
  DBEdit5 = edit(gbAdiantamento, "DBEdit5", "CODIGO_EMPENHO");
  Label5->FocusControl = DBEdit5;
  b_empenho = botao(gbAdiantamento, "b_empenho");
  descricao(gbAdiantamento, "DESCRICAO_EMPENHO");
  chkValidaPrePgtoProducao = caixa(gbAdiantamento, "chkValidaPrePgtoProducao", "VALIDA_PRE_PAGTO_FATURAMENTO",
                                   "Valida Pré-Pagamento na Produção ou Faturamento");
  gbVencimentoTituloExportacao =
      NovoGrupo(this, TabSheet1, "gbVencimentoTituloExportacao", "Vencimento de Títulos de Exportação");
  NovoRotulo(this, gbVencimentoTituloExportacao, "lblPrevisaoSaida", "Previsão Saída");
  edtPrevisaoSaida = edit(gbVencimentoTituloExportacao, "edtPrevisaoSaida", "DIAS_PREVISAO_SAIDA");
  NovoRotulo(this, gbVencimentoTituloExportacao, "lblGatilhoPagamento", "Gatilho Pagamento");
  edtGatilhoPagamento = edit(gbVencimentoTituloExportacao, "edtGatilhoPagamento", "DIAS_GATILHO_PAGAMENTO");
  GBX_Provisao = NovoGrupo(this, TabSheet1, "GBX_Provisao", "Provisão Despesas");
  NovoRotulo(this, GBX_Provisao, "lblProvisaoCC", "Conta Contábil");
  DBE_ProvisaoCC = edit(GBX_Provisao, "DBE_ProvisaoCC", "CONTA_PROVISAO");
  B_ProvisaoCC = botao(GBX_Provisao, "B_ProvisaoCC");
  descricao(GBX_Provisao, "DESC_CC_PROVISAO");
  NovoRotulo(this, GBX_Provisao, "lblProvisaoHistorico", "Histórico");
  DBE_ProvisaoHistorico = edit(GBX_Provisao, "DBE_ProvisaoHistorico", "COD_HISTORICO_PROVISAO");
  B_ProvisaoHistorico = botao(GBX_Provisao, "B_ProvisaoHistorico");
  descricao(GBX_Provisao, "DESC_HISTORICO_PROVISAO");

  // ---- Faturamento ----
  NovoRotulo(this, TabSheet2, "lblInstrucao", "Instrução Prorrogação BL");
  DBEdit3 = edit(TabSheet2, "DBEdit3", "INSTRUCAO_PRORROGACAO_BL");
  b_instrucao = botao(TabSheet2, "b_instrucao");
  descricao(TabSheet2, "DESCRICAO_INSTRUCAO_COBRANCA");
  NovoRotulo(this, TabSheet2, "lblInstrucaoDesconto", "Instrução Desconto");
  DBEdit6 = edit(TabSheet2, "DBEdit6", "INSTRUCAO_DESCONTO");
  b_instrucao_desconto = botao(TabSheet2, "b_instrucao_desconto");
  descricao(TabSheet2, "DESCRICAO_INSTRUCAO_DESCONTO");
  NovoRotulo(this, TabSheet2, "lblInstrucaoVencimento", "Vencimento Original");
  DBEdit16 = edit(TabSheet2, "DBEdit16", "INSTRUCAO_VENCIMENTO_ORIGINAL");
  SpeedButton2 = botao(TabSheet2, "SpeedButton2");
  descricao(TabSheet2, "DESC_INSTRUCAO_VENC_ORIGINAL");
  DBMemo1 = NewControl<TDBMemo>(this, TabSheet2, "DBMemo1");
  DBMemo1->SetDataSource(ds);
  DBMemo1->SetDataField("MENSAGEM_NOTA_FISCAL");
  DBMemo1->TabStop = true;
  DBMemo1->Color = clWindow;
  b_VariaveisOBS = botao(TabSheet2, "b_VariaveisOBS");
  b_VariaveisOBS->Hint = "Campos de Substituição";
  DBCheckBox5 =
      caixa(TabSheet2, "DBCheckBox5", "UTILIZA_MOEDA_ORDEM_VENDA", "Utiliza Moeda da Ordem de Venda ");
  DBCheckBox6 =
      caixa(TabSheet2, "DBCheckBox6", "IMPRIMI_VALOR_FATURA_DANF_EXP", "Imprime dados da fatura no DANFE");
  DBCheckBox10 = caixa(TabSheet2, "DBCheckBox10", "ATIVA_VENDA_FINS_EXPORTACAO",
                       "Ativar \"Venda para Fins de Exportação\" na Ordem de Venda");
  // Items and Values run in parallel: the entry at a position in Values is what the column stores
  // when the item at the same position is chosen. "Transfere entre Filiais" stores F and
  // "Transfere para a Empresa da Invoice" stores I, so both lists must be extended or reordered
  // together.
  gbTipoTransferencia = NewControl<TDBRadioGroup>(this, TabSheet2, "gbTipoTransferencia");
  gbTipoTransferencia->SetCaption("Tipo Transferência");
  gbTipoTransferencia->SetDataSource(ds);
  gbTipoTransferencia->SetDataField("TIPO_TRANSFERENCIA");
  gbTipoTransferencia->Items().Add("Transfere entre Filiais");
  gbTipoTransferencia->Items().Add("Transfere para a Empresa da Invoice");
  gbTipoTransferencia->Values.Add("F");
  gbTipoTransferencia->Values.Add("I");
  gbTipoTransferencia->TabStop = true;

  // ---- Remessa Armazenagem ----
  NovoRotulo(this, TabSheet3, "lblCategoria", "Categoria Pedido");
  DBEdit7 = edit(TabSheet3, "DBEdit7", "SEQUENCIAL_CATEGORIA_PEDIDO");
  b_categoria = botao(TabSheet3, "b_categoria");
  descricao(TabSheet3, "DESCRICAO_CATEGORIA_PEDIDO");
  NovoRotulo(this, TabSheet3, "lblTabelaPreco", "Tabela Preço");
  DBEdit8 = edit(TabSheet3, "DBEdit8", "NUMERO_TABELA");
  b_tabelaPreco = botao(TabSheet3, "b_tabelaPreco");
  descricao(TabSheet3, "DESCRICAO_TABELA_PRECO");
  NovoRotulo(this, TabSheet3, "lblCondicao", "Condição Pagamento");
  DBEdit9 = edit(TabSheet3, "DBEdit9", "CODIGO_CONDICAO_PAGAMENTO");
  b_condicao = botao(TabSheet3, "b_condicao");
  descricao(TabSheet3, "DESCRICAO_CONDICAO_PAGAMENTO");
  NovoRotulo(this, TabSheet3, "lblCobranca", "Espécie Cobrança");
  DBEdit10 = edit(TabSheet3, "DBEdit10", "ID_ESPECIE_COBRANCA");
  b_cobranca = botao(TabSheet3, "b_cobranca");
  descricao(TabSheet3, "DESCRICAO_ESPECIE_COBRANCA");

  // ---- Máscaras ----
  const std::pair<const char*, const char*> mascaras[] = {
      {"MASCARA_CERTIFICADO_SANITARIO", "Certificado Sanitário"},
      {"MASCARA_NUMERO_CONTAINER", "Número Container"},
      {"MASCARA_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico"},
      {"MASCARA_NUMERO_INVOICE", "Número Invoice"},
      {"MASCARA_CONTRATO_CAMBIO", "Contrato de Câmbio"},
      {"MASCARA_NUMERO_RE", "Número RE"},
      {"MASCARA_NUMERO_SD", "Número SD"}};
  // Holds the addresses of the member pointers, so the loop below can fill the members themselves.
  // The three arrays are matched by index: position 4 binds MASCARA_CONTRATO_CAMBIO to DBEdit21,
  // with a label named lblDBEdit21. The numbering jumps from 14 to 21 because the names between
  // are used on other tabs.
  TDBEdit** editsMascara[] = {&DBEdit11, &DBEdit12, &DBEdit13, &DBEdit14, &DBEdit21, &DBEdit22, &DBEdit23};
  const char* nomesMascara[] = {"DBEdit11", "DBEdit12", "DBEdit13", "DBEdit14",
                                "DBEdit21", "DBEdit22", "DBEdit23"};
  // The bound is written out by hand, so a new mask needs an entry in all three arrays and a
  // higher limit here.
  for (int i = 0; i < 7; ++i) {
    NovoRotulo(this, TabSheet4, std::string("lbl") + nomesMascara[i], mascaras[i].second);
    *editsMascara[i] = edit(TabSheet4, nomesMascara[i], mascaras[i].first);
  }

  // ---- Fechamento da Expedição ----
  cxDBRadioGroup1 =
      NovoRadio(this, TabSheet5, ds, "cxDBRadioGroup1", "COMPORTAMENTO_NUMERO_CONTAINER", "Número Container",
                {{"Atualizar a Ordem Venda", "A"}, {"Conferir com a Ordem de Venda", "C"}}, 2);
  // The choice decides which of the two edits below is open: "E" goes with the percentage in
  // DBEdit17 and "P" with the weight in DBEdit18. FormShow applies this from the stored value, and
  // cxDBRadioGroup2Click from the chosen index.
  cxDBRadioGroup2 = NovoRadio(this, TabSheet5, ds, "cxDBRadioGroup2", "TIPO_TOLERANCIA_EXPEDICAO",
                              "Tolerância", {{"Percentual", "E"}, {"Peso", "P"}}, 1);
  DBEdit17 = edit(TabSheet5, "DBEdit17", "PERCENT_TOLERANCIA_EXPEDICAO");
  DBEdit17->SetEnabled(false);
  DBEdit18 = edit(TabSheet5, "DBEdit18", "PESO_TOLERANCIA_EXPEDICAO");

  // ---- Container ----
  DBCheckBox3 = caixa(TabSheet6, "DBCheckBox3", "PERMITE_ALTERAR_VLR_CONTAINER",
                      "Permite alterar o Valor dos Itens do Container");
  GroupBox1 = NovoGrupo(this, TabSheet6, "GroupBox1", "Frete Companhia");
  NovoRotulo(this, GroupBox1, "lblOcorrenciaVencimento", "Ocorrência Vencimento");
  DBEdit19 = edit(GroupBox1, "DBEdit19", "OCORRENCIA_VENCIMENTO");
  SpeedButton3 = botao(GroupBox1, "SpeedButton3");
  descricao(GroupBox1, "DESC_OCORRENCIA_VENCIMENTO");
  NovoRotulo(this, GroupBox1, "lblOcorrenciaVencimentoOriginal", "Vencimento Original");
  DBEdit20 = edit(GroupBox1, "DBEdit20", "OCORRENCIA_VENCIMENTO_ORIGINAL");
  SpeedButton4 = botao(GroupBox1, "SpeedButton4");
  descricao(GroupBox1, "DESC_OCORRENCIA_VENC_ORIGINAL");
  cbIncluiValorCoberturaContainer =
      caixa(TabSheet6, "cbIncluiValorCoberturaContainer", "INCLUI_VALOR_CONTAINER_XML",
            "Inclui Valor do Seguro de Carga do Container no XML da Nota de Venda");
  lblValorCoberturaContainer =
      NovoRotulo(this, TabSheet6, "lblValorCoberturaContainer", "Valor Cobertura Container");
  // Label and edit start in the state that HabilitaCoberturaContainer(false) gives them, so
  // nothing looks editable before FormShow has read INCLUI_VALOR_CONTAINER_XML.
  lblValorCoberturaContainer->SetEnabled(false);
  dbeValorCoberturaContainer = edit(TabSheet6, "dbeValorCoberturaContainer", "VALOR_COBERTURA_CONTAINER");
  dbeValorCoberturaContainer->SetEnabled(false);
  dbeValorCoberturaContainer->Color = clBtnFace;

  // ---- Proforma ----
  pnlUtilizaProforma = NovoPainel(this, tabProforma, "pnlUtilizaProforma");
  ckbUtilizaProforma = caixa(pnlUtilizaProforma, "ckbUtilizaProforma", "UTILIZA_PROFORMA",
                             "Utiliza Proforma (A ativação desse campo torna obrigatório o uso da Proforma)");
  gbUtilizaProforma = NovoGrupo(this, tabProforma, "gbUtilizaProforma", "");
  gbUtilizaProforma->Align = alClient;
  Panel6 = NovoPainel(this, gbUtilizaProforma, "Panel6");
  ckbUtilizaProcessoAceiteWeb = caixa(Panel6, "ckbUtilizaProcessoAceiteWeb", "UTILIZA_PROCESSO_WEB_PROFORMA",
                                      "Utiliza Processo Aceite WEB");
  GroupBox2 = NovoGrupo(this, Panel6, "GroupBox2", "");
  NovoRotulo(this, GroupBox2, "lblURLCriptografica", "URL Criptografica");
  edtURLCriptograficaProforma = edit(GroupBox2, "edtURLCriptograficaProforma", "URL_CRIPTOGRAFIA_PROFORMA");
  NovoRotulo(this, GroupBox2, "lblURLAplicacaoWEB", "URL Aplicação WEB");
  edtURLAplicacaoWEBProforma = edit(GroupBox2, "edtURLAplicacaoWEBProforma", "URL_PROCESSO_WEB_PROFORMA");
  NovoRotulo(this, GroupBox2, "lblAutoTextoProcessoWEB", "Auto Texto");
  edtAutoTextoProcessoWEBProforma =
      edit(GroupBox2, "edtAutoTextoProcessoWEBProforma", "ID_AUTO_TEXTO_PROC_WEB_PROFOR");
  btnAutoTextoProcessoWEBProforma = botao(GroupBox2, "btnAutoTextoProcessoWEBProforma");
  txtAutoTextoProcessoAceiteWEB =
      texto(GroupBox2, "txtAutoTextoProcessoAceiteWEB", "DECR_AUTO_TEXTO_PROC_WEB_PRO");
  Panel5 = NovoPainel(this, gbUtilizaProforma, "Panel5");
  chkUtilizaWorkflowProforma = caixa(Panel5, "chkUtilizaWorkflowProforma", "UTILIZA_WORKFLOW_PROFORMA",
                                     "Utiliza Workflow para Aprovação da Proforma");
  Panel4 = NovoPainel(this, gbUtilizaProforma, "Panel4");
  dbcAutoProforma =
      caixa(Panel4, "dbcAutoProforma", "NUMERACAO_AUTOMATICA_PROFORMA", "Numeração Automática Proforma");
  // Prefix and last number are grouped so that one SetEnabled call covers both. The group follows
  // dbcAutoProforma, which stays outside it in Panel4 and so can still be ticked while the group
  // is off.
  GroupBox7 = NovoGrupo(this, Panel4, "GroupBox7", "");
  NovoRotulo(this, GroupBox7, "lblPrefixoProforma", "Prefixo");
  dbePrefixoProforma = edit(GroupBox7, "dbePrefixoProforma", "PREFIXO_NUMERACAO_PROFORMA");
  NovoRotulo(this, GroupBox7, "lblUltimoProforma", "Último número");
  dbeUltimoProforma = edit(GroupBox7, "dbeUltimoProforma", "ULTIMO_NUMERO_PROFORMA");
  Panel2 = NovoPainel(this, gbUtilizaProforma, "Panel2");
  Panel3 = NovoPainel(this, gbUtilizaProforma, "Panel3");
  GroupBox4 = NovoGrupo(this, Panel3, "GroupBox4", "Notificação Fechamento");
  NovoRotulo(this, GroupBox4, "lblAutoTexto", "Auto Texto");
  edtAutoTexto = edit(GroupBox4, "edtAutoTexto", "ID_AUTO_TEXTO");
  btnAutoTexto = botao(GroupBox4, "btnAutoTexto");
  txtAutoTexto = texto(GroupBox4, "txtAutoTexto", "DESC_AUTO_TEXTO");
  NovoRotulo(this, GroupBox4, "lblEmail", "E-Mail Destinatário");
  dbeEmail = edit(GroupBox4, "dbeEmail", "EMAIL_PROFORMA");
  CriaDireitosProforma();

  // ---- Comissão ----
  NovoRotulo(this, TabSheet7, "lblAgentePadrao", "Agente Padrão");
  DBEdit24 = edit(TabSheet7, "DBEdit24", "CODIGO_AGENTE_PADRAO");
  SpeedButton5 = botao(TabSheet7, "SpeedButton5");
  descricao(TabSheet7, "RAZAO_SOCIAL");

  // ---- Invoice ----
  dbcAutoInvoice =
      caixa(tabInvoice, "dbcAutoInvoice", "NUMERACAO_AUTOMATICA_INVOICE", "Numeração Automática Invoice");
  // Follows dbcAutoInvoice in the same way as GroupBox7 follows dbcAutoProforma; the box is placed
  // directly on the tab so that disabling the group does not disable it.
  GroupBox3 = NovoGrupo(this, tabInvoice, "GroupBox3", "");
  NovoRotulo(this, GroupBox3, "lblUltimoInvoice", "Último número");
  dbeUltimoInvoice = edit(GroupBox3, "dbeUltimoInvoice", "ULTIMO_NUMERO_INVOICE");
  NovoRotulo(this, GroupBox3, "lblSufixoInvoice", "Sufixo");
  dbeSufixoInvoice = edit(GroupBox3, "dbeSufixoInvoice", "SUFIXO_NUMERACAO_INVOICE");

  // ---- Contrato Câmbio ----
  NovoRotulo(this, tabContratoCambio, "lblEspecieTitulo", "Espécie Título Pagar");
  DBEEspecieTitulo = edit(tabContratoCambio, "DBEEspecieTitulo", "COD_ESP_PAGAR");
  // Turns typed letters into capitals, so the species code reaches the column in upper case.
  DBEEspecieTitulo->CharCase = ecUpperCase;
  BTNEspecieTitulo = botao(tabContratoCambio, "BTNEspecieTitulo");
  descricao(tabContratoCambio, "DESC_ESP_PAGAR");
  GroupBox5 = NovoGrupo(this, tabContratoCambio, "GroupBox5", "Liquidação Invoice");
  NovoRotulo(this, GroupBox5, "lblTipoBaixaInvoice", "Recebimento Invoice");
  edtTipoBaixaInvoice = edit(GroupBox5, "edtTipoBaixaInvoice", "TIPO_BAIXA_REC_CONTRATO_CAMBIO");
  btnTipoBaixaInvoice = botao(GroupBox5, "btnTipoBaixaInvoice");
  descricao(GroupBox5, "DESC_BAIXA_REC_CONTRATO_CAMBIO");
  NovoRotulo(this, GroupBox5, "lblVariacaoCambialAtivaInvoice", "Variação Cambial Ativa");
  // The captions and the column names use different words: "Ativa" is stored in the ACRESCIMO
  // columns and "Passiva" in the DESCONTO columns. REC marks the receiving side, for invoices in
  // this group, and PAG the paying side, for exchange contracts in the next one. Keep the pairs
  // together when adding or moving a field.
  edtVariacaoCambialAtivaInvoice = edit(GroupBox5, "edtVariacaoCambialAtivaInvoice", "CONTA_REC_ACRESCIMO");
  btnVariacaoCambialAtivaInvoice = botao(GroupBox5, "btnVariacaoCambialAtivaInvoice");
  descricao(GroupBox5, "DESCRICAO_REC_ACRESCIMO");
  NovoRotulo(this, GroupBox5, "lblVariacaoCambialPassivaInvoice", "Variação Cambial Passiva");
  edtVariacaoCambialPassivaInvoice =
      edit(GroupBox5, "edtVariacaoCambialPassivaInvoice", "CONTA_REC_DESCONTO");
  btnVariacaoCambialPassivaInvoice = botao(GroupBox5, "btnVariacaoCambialPassivaInvoice");
  descricao(GroupBox5, "DESCRICAO_REC_DESCONTO");
  GroupBox6 = NovoGrupo(this, tabContratoCambio, "GroupBox6", "Liquidação Contrato Câmbio");
  NovoRotulo(this, GroupBox6, "lblTipoBaixaContratoCambio", "Pagamento Contrato Câmbio");
  edtTipoBaixaContratoCambio =
      edit(GroupBox6, "edtTipoBaixaContratoCambio", "TIPO_BAIXA_PAG_CONTRATO_CAMBIO");
  btnTipoBaixaContratoCambio = botao(GroupBox6, "btnTipoBaixaContratoCambio");
  descricao(GroupBox6, "DESC_BAIXA_PAG_CONTRATO_CAMBIO");
  NovoRotulo(this, GroupBox6, "lblVariacaoCambialAtivaCambio", "Variação Cambial Ativa");
  edtVariacaoCambialAtivaCambio = edit(GroupBox6, "edtVariacaoCambialAtivaCambio", "CONTA_PAG_ACRESCIMO");
  btnVariacaoCambialAtivaCambio = botao(GroupBox6, "btnVariacaoCambialAtivaCambio");
  descricao(GroupBox6, "DESCRICAO_PAG_ACRESCIMO");
  NovoRotulo(this, GroupBox6, "lblVariacaoCambialPassivaCambio", "Variação Cambial Passiva");
  edtVariacaoCambialPassivaCambio = edit(GroupBox6, "edtVariacaoCambialPassivaCambio", "CONTA_PAG_DESCONTO");
  btnVariacaoCambialPassivaCambio = botao(GroupBox6, "btnVariacaoCambialPassivaCambio");
  descricao(GroupBox6, "DESCRICAO_PAG_DESCONTO");
  ckbPermVincContrato = caixa(tabContratoCambio, "ckbPermVincContrato", "PERMITE_VINC_CONTRATO_INVOICE",
                              "Permitir Vincular Contrato Câmbio através do cadastro de Invoice");
  ckbPermLiqContrato = caixa(tabContratoCambio, "ckbPermLiqContrato", "PERMITE_LIQ_CONTRATO_INVOICE",
                             "Permitir Liquidar Contrato Câmbio através do cadastro de Invoice");
  cxGerarTituloMoeda = NovaCaixaCx(this, tabContratoCambio, ds, "cxGerarTituloMoeda",
                                   "GERAR_TIT_MOEDA_CONTRATO", "Gerar Título Pagar na Moeda de Contrato");
  gbHistorico = NovoGrupo(this, tabContratoCambio, "gbHistorico", "Histórico Contábil - Liberação Crédito");
  NovoRotulo(this, gbHistorico, "lblHistoricoPronto", "Pronto");
  edtHistoricoPronto = edit(gbHistorico, "edtHistoricoPronto", "HISTORICO_LIBERACAO_PRONTO");
  btnHistorico = botao(gbHistorico, "btnHistorico");
  descricao(gbHistorico, "HISTORICO_DESC");
  NovoRotulo(this, gbHistorico, "lblAcc", "ACC");
  edtAcc = edit(gbHistorico, "edtAcc", "HISTORICO_LIBERACAO_ACC");
  btnHistoricoACC = botao(gbHistorico, "btnHistoricoACC");
  descricao(gbHistorico, "HISTORICO_ACC_DESC");
  NovoRotulo(this, gbHistorico, "lblAce", "ACE");
  edtAce = edit(gbHistorico, "edtAce", "HISTORICO_LIBERACAO_ACE");
  btnHistoricoACE = botao(gbHistorico, "btnHistoricoACE");
  descricao(gbHistorico, "HISTORICO_ACE_DESC");

  // ---- Integração ----
  pgIntegracao = NewControl<TPageControl>(this, tbIntegracao, "pgIntegracao");
  pgIntegracao->Align = alClient;
  tbThomson = NovaAba(this, pgIntegracao, "tbThomson", "Thomson Reuters");
  cxUtilizaIntegracaoDARA = NovaCaixaCx(this, tbThomson, ds, "cxUtilizaIntegracaoDARA",
                                        "UTILIZA_INTEGRACAO_DARA", "Utiliza Integração Sistema DARA");
  // Holds everything on this page that depends on the integration. The box cxUtilizaIntegracaoDARA
  // stays outside, because disabling a group also blocks input to the controls inside it.
  gbThomson = NovoGrupo(this, tbThomson, "gbThomson", "");
  NovoRotulo(this, gbThomson, "lblCodigoAPI", "Cadastro API");
  edtCodigoAPI = edit(gbThomson, "edtCodigoAPI", "INTEGRACAO_API_DARA");
  btnBuscaAPI = botao(gbThomson, "btnBuscaAPI");
  TxtNomeAPI = texto(gbThomson, "TxtNomeAPI", "DESC_API");
  NovoRotulo(this, gbThomson, "lblCodigoParceiros", "Recurso Integração Parceiros");
  edtCodigoParceiros = edit(gbThomson, "edtCodigoParceiros", "ID_INTEGRACAO_RECURSO_PARCEIRO");
  btnBuscaParceiros = botao(gbThomson, "btnBuscaParceiros");
  txtParceiros = texto(gbThomson, "txtParceiros", "NOME_RECURSO");
  chkPermiteEditarInvoice =
      caixa(gbThomson, "chkPermiteEditarInvoice", "DARA_PERMITE_EDITAR_INVOICE", "Permite Editar Invoice");
  DBCheckBox7 = caixa(gbThomson, "DBCheckBox7", "DARA_PERMITE_EDITAR_CONTAINER", "Permite Editar Container");
  DBCheckBox8 =
      caixa(gbThomson, "DBCheckBox8", "DARA_PERMITE_EDITAR_CONTRATO", "Permite Editar Contrato Cambio");
  gbThomsonExpedicao = NovoGrupo(this, gbThomson, "gbThomsonExpedicao", "Integração Expedição");
  cxDBRadioGroupThomsonExpedicaoProcesso =
      NovoRadio(this, gbThomsonExpedicao, ds, "cxDBRadioGroupThomsonExpedicaoProcesso",
                "DARA_ENVIO_EXPEDICAO", "Tipo Processo", {{"Síncrono", "S"}, {"Assíncrono", "A"}}, 2);
  // The cx control then passes the chosen value to its column at once instead of waiting until it
  // loses the focus. The process column is thus written along with the package column, which the
  // click handler sets from the same choice.
  cxDBRadioGroupThomsonExpedicaoProcesso->Properties.ImmediatePost = true;
  cxDBRadioGroupThomsonExpedicaoPacote =
      NovoRadio(this, gbThomsonExpedicao, ds, "cxDBRadioGroupThomsonExpedicaoPacote",
                "DARA_ENVIO_EXPEDICAO_PACOTE", "Tamanho Pacote", {{"Vários", "V"}, {"Único", "U"}}, 2);
  // The user never picks the package size. The group only shows the value that
  // cxDBRadioGroupThomsonExpedicaoProcessoClick derives from the process type, and enabling
  // gbThomson does not change this control's own disabled state.
  cxDBRadioGroupThomsonExpedicaoPacote->SetEnabled(false);

  // ---- Ordem Pagamento ----
  cbAtivaContorleOrdemPagamento =
      caixa(tbOrdemPagamento, "cbAtivaContorleOrdemPagamento", "ATIVA_CONTROLE_FINANCEIRO_OP",
            " Ativa Controle Financeiro na Ordem de Pagamento ");
  gbAtivaContorleOrdemPagamento = NovoGrupo(this, tbOrdemPagamento, "gbAtivaContorleOrdemPagamento", "");
  // HabilitaControleOrdemPagamento goes through this group and the advance-payment group below,
  // not through the outer one. A control placed directly in gbAtivaContorleOrdemPagamento would
  // not follow the tick box.
  gbLiquidacaoInvoiceSaldoOrdemPagamento =
      NovoGrupo(this, gbAtivaContorleOrdemPagamento, "gbLiquidacaoInvoiceSaldoOrdemPagamento",
                " Liquidação Invoices - Saldo ");
  TGroupBox* saldo = gbLiquidacaoInvoiceSaldoOrdemPagamento;
  lblTipoBaixaInvoiceSaldo = NovoRotulo(this, saldo, "lblTipoBaixaInvoiceSaldo", "Tipo Baixa Invoice");
  dbeTipoBaixaInvoiceSaldo = edit(saldo, "dbeTipoBaixaInvoiceSaldo", "TIPO_BAIXA_INVOICE");
  btnTipoBaixaInvoiceSaldo = botao(saldo, "btnTipoBaixaInvoiceSaldo");
  txtTipoBaixaInvoiceSaldo = texto(saldo, "txtTipoBaixaInvoiceSaldo", "DESC_BAIXA_OP");
  lblHistoricoInvoiceSaldo = NovoRotulo(this, saldo, "lblHistoricoInvoiceSaldo", "Histórico");
  dbeHistoricoInvoiceSaldo = edit(saldo, "dbeHistoricoInvoiceSaldo", "CODIGO_HISTORICO_SALDO");
  btnHistoricoInvoiceSaldo = botao(saldo, "btnHistoricoInvoiceSaldo");
  txtHistoricoInvoiceSaldo = texto(saldo, "txtHistoricoInvoiceSaldo", "HISTORICO_DESC_OP_SALDO");
  lblEspecieInvoiceSaldo = NovoRotulo(this, saldo, "lblEspecieInvoiceSaldo", "Espécie");
  dbeEspecieInvoiceSaldo = edit(saldo, "dbeEspecieInvoiceSaldo", "ESPECIE_MOVIMENTO_SALDO");
  btnEspecieInvoiceSaldo = botao(saldo, "btnEspecieInvoiceSaldo");
  gbLiquidacaoInvoiceAdiantamentosOrdemPagamento =
      NovoGrupo(this, gbAtivaContorleOrdemPagamento, "gbLiquidacaoInvoiceAdiantamentosOrdemPagamento",
                " Liquidação Invoices - Adiantamentos ");
  TGroupBox* adiant = gbLiquidacaoInvoiceAdiantamentosOrdemPagamento;
  lblHistoricoInvoiceAdiantamento = NovoRotulo(this, adiant, "lblHistoricoInvoiceAdiantamento", "Histórico");
  dbeHistoricoInvoiceAdiantamento =
      edit(adiant, "dbeHistoricoInvoiceAdiantamento", "CODIGO_HISTORICO_ADIANTAMENTO");
  btnHistoricoInvoiceAdiantamento = botao(adiant, "btnHistoricoInvoiceAdiantamento");
  txtHistoricoInvoiceAdiantamento =
      texto(adiant, "txtHistoricoInvoiceAdiantamento", "HISTORICO_DESC_OP_ADIANT");
  lblEspecieInvoiceAdiantamento = NovoRotulo(this, adiant, "lblEspecieInvoiceAdiantamento", "Espécie");
  dbeEspecieInvoiceAdiantamento =
      edit(adiant, "dbeEspecieInvoiceAdiantamento", "ESPECIE_MOVIMENTO_ADIANTAMENTO");
  bntEspecieInvoiceAdiantamento = botao(adiant, "bntEspecieInvoiceAdiantamento");
  // The species come from the chosen history: never typed, never searched here.
  for (TControl* c : std::initializer_list<TControl*>{
           lblEspecieInvoiceSaldo, dbeEspecieInvoiceSaldo, btnEspecieInvoiceSaldo,
           lblEspecieInvoiceAdiantamento, dbeEspecieInvoiceAdiantamento, bntEspecieInvoiceAdiantamento})
    c->Tag = kTagIntocado;
  // Read-only and grey are set once, here. The tag given above makes
  // HabilitaControleOrdemPagamento pass over these controls; without it, ticking the option would
  // paint both edits as normal input fields and enable their search buttons.
  for (TDBEdit* e : {dbeEspecieInvoiceSaldo, dbeEspecieInvoiceAdiantamento}) {
    e->SetReadOnly(true);
    e->Color = clBtnFace;
  }

  // The payment-order species come with their history: their searches stay off.
  btnEspecieInvoiceSaldo->SetEnabled(false);
  bntEspecieInvoiceAdiantamento->SetEnabled(false);

  // Owned by the form, like Q_Parametro below, and freed with it.
  Q_ContaContabil = new TQuery(this);
  Q_ContaContabil->SetName("Q_ContaContabil");
  Q_ContaContabil->SetDatabaseName("Data_Base");
  // Finds the account whose number equals the given "empenho" code, if it belongs to the company
  // or to a company that has it as a branch. possui_objeto_custo is the count of linked cost
  // objects, and codigo_objeto_custo is filled only when there is exactly one. With one link the
  // row carries that code and its description; with none or three the CASE yields NULL, and the
  // outer join still keeps the account row, with an empty description. Both parameters must be set
  // before opening.
  Q_ContaContabil->SQL()->SetText(
      "SELECT /*PRG# 7307*/ Tmp.*, o.descricao\n"
      "  FROM (SELECT e.codigo_empenho, c.possui_centro_custo,\n"
      "               (SELECT COUNT(*) FROM korva_fis.conta_contabil_objeto_custo co\n"
      "                 WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) possui_objeto_custo,\n"
      "               (SELECT CASE WHEN COUNT(*) = 1 THEN MAX(co.codigo_objeto_custo) END\n"
      "                  FROM korva_fis.conta_contabil_objeto_custo co\n"
      "                 WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) codigo_objeto_custo,\n"
      "               c.codigo_conta_contabil, c.conta\n"
      "          FROM korva_ger.empenho e, korva_fis.conta_contabil c\n"
      "         WHERE e.codigo_empenho = c.conta\n"
      "           AND e.codigo_empenho = :codigo_empenho\n"
      "           AND (c.codigo_empresa = :codigo_empresa\n"
      "                OR c.codigo_empresa IN (SELECT f.codigo_empresa FROM korva_fis.filial f\n"
      "                                         WHERE f.codigo_empresa_filial = :codigo_empresa))) Tmp\n"
      "  LEFT OUTER JOIN korva_ger.objeto_custo o ON o.codigo_objeto_custo = Tmp.codigo_objeto_custo");
  // Reads a single sales parameter for one company; the empresa parameter has to be set before
  // each opening.
  Q_Parametro = new TQuery(this);
  Q_Parametro->SetName("Q_Parametro");
  Q_Parametro->SetDatabaseName("Data_Base");
  Q_Parametro->SQL()->SetText(
      "select tabela_preco_descentralizada\n"
      "  from korva_ven.parametros\n"
      " where codigo_empresa = :empresa");
  MontaCamposCodigo();

  SetActiveControl(DBEdit1);

  // Attached after everything has been created, so a click raised while the controls are being set
  // up reaches no handler, which could otherwise touch a control that does not exist yet. The
  // lambdas keep a plain pointer to the form; the controls have the form as owner, so they do not
  // outlive it.
  OnShow = [this](TObject* s) { FormShow(s); };
  ckbUtilizaProforma->OnClick = [this](TObject* s) { ckbUtilizaProformaClick(s); };
  dbcAutoProforma->OnClick = [this](TObject* s) { dbcAutoProformaClick(s); };
  dbcAutoInvoice->OnClick = [this](TObject* s) { dbcAutoInvoiceClick(s); };
  cxDBRadioGroup2->OnClick = [this](TObject* s) { cxDBRadioGroup2Click(s); };
  cxDBRadioGroupThomsonExpedicaoProcesso->OnClick = [this](TObject* s) {
    cxDBRadioGroupThomsonExpedicaoProcessoClick(s);
  };
  cxUtilizaIntegracaoDARA->OnClick = [this](TObject* s) { cxUtilizaIntegracaoDARAClick(s); };
  cbIncluiValorCoberturaContainer->OnClick = [this](TObject* s) { cbIncluiValorCoberturaContainerClick(s); };
  cbAtivaContorleOrdemPagamento->OnClick = [this](TObject* s) { cbAtivaContorleOrdemPagamentoClick(s); };
}

// Lists by hand each search button the constructor creates, including the two species buttons that
// stay disabled, so a new button must be added here as well. The vector is a fresh copy on each
// call, but the buttons still belong to the form and must not be deleted by the caller.
std::vector<TSpeedButton*> TF_ParametroExportacaoDetalhe::BotoesPesquisa() const {
  return {b_empresa,
          SpeedButton1,
          b_especie,
          b_objeto_custo,
          b_empenho,
          B_ProvisaoCC,
          B_ProvisaoHistorico,
          b_instrucao,
          b_instrucao_desconto,
          SpeedButton2,
          b_VariaveisOBS,
          b_categoria,
          b_tabelaPreco,
          b_condicao,
          b_cobranca,
          SpeedButton3,
          SpeedButton4,
          SpeedButton5,
          btnHistorico,
          btnHistoricoACC,
          btnHistoricoACE,
          btnAutoTexto,
          btnAutoTextoProcessoWEBProforma,
          btnBuscaAPI,
          btnBuscaParceiros,
          btnTipoBaixaInvoice,
          btnTipoBaixaContratoCambio,
          btnTipoBaixaInvoiceSaldo,
          btnHistoricoInvoiceSaldo,
          btnHistoricoInvoiceAdiantamento,
          btnEspecieInvoiceSaldo,
          bntEspecieInvoiceAdiantamento,
          BTNEspecieTitulo,
          btnVariacaoCambialAtivaInvoice,
          btnVariacaoCambialPassivaInvoice,
          btnVariacaoCambialAtivaCambio,
          btnVariacaoCambialPassivaCambio};
}

// This is the dataset of the list form, not a copy, so a value written through it changes the row
// the list is standing on. It returns null when the form was built without a list or the data
// source has no dataset.
TDataSet* TF_ParametroExportacaoDetalhe::Linha() const {
  return DS_Parametro != nullptr ? DS_Parametro->DataSet() : nullptr;
}

// Guards writes to the row: in the VCL, assigning a field while the dataset is only browsing
// raises an exception. A missing dataset counts as not editing, so after a true result Linha() can
// be used without another null test.
bool TF_ParametroExportacaoDetalhe::LinhaEmEdicao() const {
  TDataSet* d = Linha();
  return d != nullptr && (d->State() == dsEdit || d->State() == dsInsert);
}

// ---- showing ------------------------------------------------------------------------------

void TF_ParametroExportacaoDetalhe::FormShow(TObject* Sender) {
  // The inherited part runs first, and the rest then sets the window to match the current row. It
  // runs at every showing, so nothing from a previously shown record may be left behind: each rule
  // below sets both the enabled and the disabled case.
  TF_DetailGrid5::FormShow(Sender);
  // A missing or empty setting counts as 0. Only the value 1 turns on the unified chart of
  // accounts; any other number behaves like 0 in the tests below.
  const Variant plano = ValorConfiguracao("plano_contas_unificado");
  plano_contas_unificado = plano.IsNullOrEmpty() ? 0 : plano.AsInteger();
  TDataSet* d = Linha();
  // A row being inserted is skipped, since there is no saved code to check yet. For an existing
  // row the code column is passed as an account, because under the unified chart that is what it
  // holds.
  if (d->State() != dsInsert && plano_contas_unificado == 1)
    verifica_conta_contabil(d->FieldByName("CODIGO_EMPENHO")->AsFloat());
  Label5->SetCaption(plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho");
  // Only "P" selects the weight. "E" and an empty column both open the percentage edit, so a row
  // with no choice stored starts with DBEdit17 enabled and DBEdit18 disabled.
  const bool peso = d->FieldByName("TIPO_TOLERANCIA_EXPEDICAO")->AsString() == "P";
  DBEdit17->SetEnabled(!peso);
  DBEdit18->SetEnabled(peso);
  PageControl1->SetActivePageIndex(0);
  GroupBox7->SetEnabled(dbcAutoProforma->Checked());
  GroupBox3->SetEnabled(dbcAutoInvoice->Checked());
  AbreProformaUsuario();
  HabilitaProforma();
  // Of all the code fields, only the API and the partner resource are checked again here, because
  // their descriptions depend on this integration. Empty columns are skipped, so a record that has
  // the integration on but no codes yet opens without a warning.
  if (d->FieldByName("UTILIZA_INTEGRACAO_DARA")->AsFloat() != 0) {
    gbThomson->SetEnabled(true);
    // An unknown code warns; the show goes on.
    for (const TCampoCodigo& m : campos_) {
      if (m.Campo != edtCodigoAPI && m.Campo != edtCodigoParceiros) continue;
      if (d->FieldByName(m.Coluna)->IsNull()) continue;
      // Saida is the check that otherwise belongs to leaving the field. EAbort is the VCL's silent
      // exception, used to stop an action after the user has been told, so catching it per field
      // lets the second code be checked even when the first fails. Any other exception still
      // leaves FormShow, and the two calls at the end would not run.
      try {
        m.Saida();
      } catch (const EAbort&) {
      }
    }
  } else {
    gbThomson->SetEnabled(false);
  }
  // These two calls take the stored values and change controls only. The matching click handlers
  // are not used here, because they also write to the row.
  HabilitaCoberturaContainer(d->FieldByName("INCLUI_VALOR_CONTAINER_XML")->AsFloat() == 1);
  HabilitaControleOrdemPagamento(d->FieldByName("ATIVA_CONTROLE_FINANCEIRO_OP")->AsFloat() == 1);
}

// ---- enabling rules -----------------------------------------------------------------------

void TF_ParametroExportacaoDetalhe::HabilitaProforma() {
  // Runs both from FormShow and from the tick box, so it reads the box itself and does not need a
  // sender.
  const bool usa = ckbUtilizaProforma->Checked();
  chkUtilizaWorkflowProforma->SetEnabled(usa);
  ckbUtilizaProcessoAceiteWeb->SetEnabled(usa);
  // Workflow and web acceptance make no sense without the proforma, so both flags go to 0 when it
  // is switched off; otherwise they would be saved as 1 behind disabled boxes. The columns are
  // touched only when the window is visible and the row is in edit or insert, so switching the
  // option on again does not bring the old values back.
  if (!usa && Showing() && LinhaEmEdicao()) {
    Linha()->FieldByName("UTILIZA_WORKFLOW_PROFORMA")->SetAsFloat(0);
    Linha()->FieldByName("UTILIZA_PROCESSO_WEB_PROFORMA")->SetAsFloat(0);
  }
  HabilitaControles(gbUtilizaProforma, usa);
  // Grid columns are not controls, so their editing option has to be set separately from the group
  // above. The three columns must already exist when this runs.
  for (TcxGridDBColumn* c : {cxGrid2DBTableView1ColumnManutencao, cxGrid2DBTableView1ColumnFechar,
                             cxGrid2DBTableView1ColumnReabrir})
    c->Options.Editing = usa;
}

void TF_ParametroExportacaoDetalhe::ckbUtilizaProformaClick(TObject*) {
  HabilitaProforma();
}

// Bound to the automatic proforma numbering only: the web acceptance's fields follow
// HabilitaProforma, so ticking it leaves the numbering group alone.
void TF_ParametroExportacaoDetalhe::dbcAutoProformaClick(TObject* Sender) {
  GroupBox7->SetEnabled(Marcada(dynamic_cast<TControl*>(Sender)));
}

// Reads the state from the sender, so it needs a checkbox of one of the two families that Marcada
// knows; anything else would disable the group.
void TF_ParametroExportacaoDetalhe::dbcAutoInvoiceClick(TObject* Sender) {
  GroupBox3->SetEnabled(Marcada(dynamic_cast<TControl*>(Sender)));
}

// The disabled field keeps its value.
void TF_ParametroExportacaoDetalhe::cxDBRadioGroup2Click(TObject*) {
  // Index 0 is "Percentual" because it comes first in the list given to NovoRadio. Swapping the
  // items there without changing this test would open the wrong edit.
  const bool percentual = cxDBRadioGroup2->ItemIndex() == 0;
  DBEdit17->SetEnabled(percentual);
  DBEdit18->SetEnabled(!percentual);
}

// Derives the package size from the process type: "Síncrono" at index 0 gives V, several packages,
// and "Assíncrono" gives U, a single one. The package group is disabled, so this is how its value
// follows the choice.
void TF_ParametroExportacaoDetalhe::cxDBRadioGroupThomsonExpedicaoProcessoClick(TObject*) {
  const char* pacote = cxDBRadioGroupThomsonExpedicaoProcesso->ItemIndex() == 0 ? "V" : "U";
  Linha()->FieldByName("DARA_ENVIO_EXPEDICAO_PACOTE")->SetAsString(pacote);
}

void TF_ParametroExportacaoDetalhe::cxUtilizaIntegracaoDARAClick(TObject*) {
  // Clicks that arrive before the window is visible are ignored, since FormShow sets the group
  // from the stored column itself.
  if (!Showing()) return;
  const bool usa = cxUtilizaIntegracaoDARA->Checked();
  gbThomson->SetEnabled(usa);
  // Switching the integration off withdraws the three edit permissions, while the API code, the
  // partner resource and the shipping options keep their values. Ticking the box again therefore
  // brings the codes back but leaves the permissions at 0.
  if (!usa && LinhaEmEdicao())
    for (const char* c :
         {"DARA_PERMITE_EDITAR_INVOICE", "DARA_PERMITE_EDITAR_CONTAINER", "DARA_PERMITE_EDITAR_CONTRATO"})
      Linha()->FieldByName(c)->SetAsFloat(0);
}

void TF_ParametroExportacaoDetalhe::cbIncluiValorCoberturaContainerClick(TObject*) {
  const bool inclui = cbIncluiValorCoberturaContainer->Checked();
  HabilitaCoberturaContainer(inclui);
  // Unlike the tolerance fields, the amount is not kept. With 1500 stored, unticking during an
  // edit writes 0, and ticking again opens the edit with 0, not 1500. When the row is not being
  // edited, only the controls change.
  if (!inclui && LinhaEmEdicao()) Linha()->FieldByName("VALOR_COBERTURA_CONTAINER")->SetAsFloat(0);
}

void TF_ParametroExportacaoDetalhe::cbAtivaContorleOrdemPagamentoClick(TObject*) {
  const bool ativa = cbAtivaContorleOrdemPagamento->Checked();
  HabilitaControleOrdemPagamento(ativa);
  // Writes 0 to the column of the tick box itself. The settlement types and histories in the two
  // groups are not cleared; they stay in the row behind their greyed controls and are usable again
  // when the option is switched on.
  if (!ativa && LinhaEmEdicao()) Linha()->FieldByName("ATIVA_CONTROLE_FINANCEIRO_OP")->SetAsFloat(0);
}

// Changes the look and access only, never the stored amount, so FormShow can call it freely. The
// colour is set as well because a disabled edit does not change its Color property by itself.
void TF_ParametroExportacaoDetalhe::HabilitaCoberturaContainer(bool Habilita) {
  lblValorCoberturaContainer->SetEnabled(Habilita);
  dbeValorCoberturaContainer->SetEnabled(Habilita);
  dbeValorCoberturaContainer->Color = Habilita ? clWindow : clBtnFace;
}

void TF_ParametroExportacaoDetalhe::HabilitaControleOrdemPagamento(bool Habilita) {
  for (TWinControl* grupo : {static_cast<TWinControl*>(gbLiquidacaoInvoiceSaldoOrdemPagamento),
                             static_cast<TWinControl*>(gbLiquidacaoInvoiceAdiantamentosOrdemPagamento)}) {
    // Visits only the direct children of each group; a control inside a nested panel would not be
    // reached. In the balance group, of the 11 controls the 3 tagged species controls are skipped
    // and 8 are switched; in the advance-payment group it is 4 out of 7.
    for (int i = 0; i < grupo->ControlCount(); ++i) {
      TControl* c = grupo->Controls(i);
      if (c->Tag == kTagIntocado) continue;
      // Edits get their colour along with the enabled state. Labels and buttons keep their own
      // colour, and a control of any other type is left as it is, so a new kind of input placed in
      // these groups needs a branch here.
      if (dynamic_cast<TDBEdit*>(c) != nullptr) {
        c->SetEnabled(Habilita);
        c->Color = Habilita ? clWindow : clBtnFace;
      } else if (dynamic_cast<TLabel*>(c) != nullptr || dynamic_cast<TSpeedButton*>(c) != nullptr) {
        c->SetEnabled(Habilita);  // TDBText is a label too
      }
    }
  }
}
