#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/ControlesJanela.h"
#include "export_orders/satelites/U_OrdemVendaDetalheExigencia.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoCopia.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheContraMarca.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheCopiarContainer.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheDesconto.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDetalheDocsAnexos.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheMoverContainer.h"
#include "export_orders/item/U_OrdemVendaExportacaoDetalheProduto.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalhe* F_OrdemVendaExportacaoDetalhe = nullptr;
TF_OrdemVendaExportacaoComplemento* F_OrdemVendaExportacaoComplemento = nullptr;

namespace {

using controles::EmEdicao;

TQuery* NovaConsulta(TComponent* owner, const std::string& nome, const std::string& texto) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

// A cached query that writes through its own update object.
TQuery* NovaConsultaCache(TComponent* owner, const std::string& nome, const std::string& texto,
                          const std::string& nomeUpd, TUpdateSQL*& upd) {
  TQuery* q = NovaConsulta(owner, nome, texto);
  upd = new TUpdateSQL(owner);
  upd->SetName(nomeUpd);
  q->SetCachedUpdates(true);
  q->SetUpdateObject(upd);
  return q;
}

TDataSource* NovaFonte(TComponent* owner, const std::string& nome, TDataSet* ds) {
  auto* s = new TDataSource(owner);
  s->SetName(nome);
  s->SetDataSet(ds);
  return s;
}

TTabSheet* NovaAba(TComponent* owner, TPageControl* pc, const std::string& nome, const std::string& titulo) {
  auto* t = NewControl<TTabSheet>(owner, nullptr, nome);
  t->SetPageControl(pc);
  t->SetCaption(titulo);
  return t;
}

TDBEdit* NovoEdit(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo) {
  auto* e = NewControl<TDBEdit>(owner, parent, nome);
  e->SetDataField(campo);
  e->TabStop = true;
  return e;
}

TSpeedButton* NovoBotao(TComponent* owner, TWinControl* parent, const std::string& nome,
                        const std::string& titulo, TNotifyEvent onClick) {
  auto* b = NewControl<TSpeedButton>(owner, parent, nome);
  b->SetCaption(titulo);
  b->Hint = titulo;
  b->OnClick = std::move(onClick);
  return b;
}

TcxGridDBTableView* NovaVisao(TComponent* owner, TcxGrid* grid, const std::string& nome, TDataSource* ds) {
  auto* v = new TcxGridDBTableView(owner);
  v->SetName(nome);
  v->DataController().SetDataSource(ds);
  grid->Levels(0)->SetGridView(v);
  return v;
}

template <class C = TcxGridDBColumn>
C* NovaColuna(TcxCustomGridTableView* view, const std::string& nome, const std::string& campo,
              const std::string& titulo) {
  auto* c = static_cast<C*>(view->CreateColumn());
  c->SetName(nome);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  return c;
}

// The styles of the item price column: read-only on a FOB basis, typed otherwise.
constexpr TColor kCorSomenteLeitura = clBtnFace;
constexpr TColor kCorEditavel = clWindow;

// Satellite windows: created once, owned by the order window, each into its global.
template <class T>
void CriaSatelite(TComponent* owner, T*& global) {
  if (global == nullptr) global = CreateForm<T>(owner);
}

template <class T>
void LiberaSatelite(TComponent* owner, T*& global) {
  if (global == nullptr || global->Owner() != owner) return;
  T* f = global;
  global = nullptr;
  f->Free();
}

}  // namespace

// ---- complement window --------------------------------------------------------------------

TF_OrdemVendaExportacaoComplemento::TF_OrdemVendaExportacaoComplemento(TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
  SetName("F_OrdemVendaExportacaoComplemento");
  SetCaption("Complemento Ordem Venda Exportação");
  auto grupo = [this](const std::string& nome, const std::string& titulo, const std::string& memo,
                      const std::string& campo, int maximo, TDBMemo*& m) {
    auto* g = NewControl<TGroupBox>(this, this, nome);
    g->SetCaption(titulo);
    g->Align = alTop;
    g->Height = 120;
    m = NewControl<TDBMemo>(this, g, memo);
    m->Align = alClient;
    m->SetDataField(campo);
    m->MaxLength = maximo;
    m->ScrollBars = ssVertical;
    m->TabStop = true;
    return g;
  };
  GroupBox2 = grupo("GroupBox2", "Endereço Importador", "DBMemo2", "ENDERECO_CLIENTE", 150, DBMemo2);
  GroupBox1 = grupo("GroupBox1", "Endereço Notificado", "DBMemo1", "ENDERECO_NOTIFICADO", 500, DBMemo1);
  GroupBox3 = grupo("GroupBox3", "Endereço Consignatário", "DBMemo3", "ENDERECO_CONSIGNATARIO", 500, DBMemo3);
}

void TF_OrdemVendaExportacaoComplemento::LigaOrdem(TDataSource* Ordem) {
  for (TDBMemo* m : {DBMemo1, DBMemo2, DBMemo3})
    if (m->DataSource() != Ordem) m->SetDataSource(Ordem);
}

// ---- layout -------------------------------------------------------------------------------

TF_OrdemVendaExportacaoDetalhe::TF_OrdemVendaExportacaoDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalhe");
  SetCaption("Detalhes Ordem Venda de Exportação");
  // read by the order list and the document windows
  PublishField("obrigaInformarProforma", &obrigaInformarProforma);
  PublishField("numeroProformaOld", &numeroProformaOld);
  PublishField("permiteAlterarProforma",
               [this]() -> std::optional<std::string> { return permiteAlterarProforma() ? "true" : "false"; });
  PublishField("TempKorva", &TempKorva);

  B_Imprimir = NovoBotaoBarra(this, ToolBar1, "B_Imprimir", "&Imprimir", "Imprimir Ordem de Venda");
  B_Integrar_DARA = NovoBotaoBarra(this, ToolBar1, "B_Integrar_DARA", "Integrar DARA", "Integrar DARA");
  B_Sair->SetParent(nullptr);
  B_Sair->SetParent(ToolBar1);

  // ---- queries ----
  Q_ParametroExportacao = NovaConsulta(
      this, "Q_ParametroExportacao",
      "SELECT /*PROG# 7313*/ CODIGO_EMPRESA, UTILIZA_VALOR_BASE_FOB, UTILIZA_ESPECIFICACAO_PRODUTO,\n"
      "       MASCARA_CERTIFICADO_SANITARIO, MASCARA_NUMERO_CONTAINER, MASCARA_NUMERO_INVOICE,\n"
      "       PERMITE_ALTERAR_VLR_CONTAINER, DISTRIBUI_PRODUCAO_ENCOMENDADA, TIPO_TRANSFERENCIA,\n"
      "       NUMERACAO_AUTOMATICA_PROFORMA, PREFIXO_NUMERACAO_PROFORMA, ULTIMO_NUMERO_PROFORMA,\n"
      "       NUMERACAO_AUTOMATICA_INVOICE, ULTIMO_NUMERO_INVOICE, SUFIXO_NUMERACAO_INVOICE,\n"
      "       UTILIZA_PROFORMA, UTILIZA_INTEGRACAO_DARA,\n"
      "       NVL(PERMITE_VINC_CONTRATO_INVOICE, 0) PERMITE_VINC_CONTRATO_INVOICE,\n"
      "       NVL(PERMITE_LIQ_CONTRATO_INVOICE, 0) PERMITE_LIQ_CONTRATO_INVOICE,\n"
      "       NVL2(MASCARA_CONTRATO_CAMBIO, MASCARA_CONTRATO_CAMBIO || ';0', NULL) MASCARA_CONTRATO_CAMBIO,\n"
      "       NVL2(MASCARA_NUMERO_RE, MASCARA_NUMERO_RE || ';0', NULL) MASCARA_NUMERO_RE,\n"
      "       NVL2(MASCARA_NUMERO_SD, MASCARA_NUMERO_SD || ';0', NULL) MASCARA_NUMERO_SD,\n"
      "       DARA_PERMITE_EDITAR_INVOICE, DARA_PERMITE_EDITAR_CONTAINER, DARA_PERMITE_EDITAR_CONTRATO,\n"
      "       NVL(ATIVA_VENDA_FINS_EXPORTACAO, 0) ATIVA_VENDA_FINS_EXPORTACAO\n"
      "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO\n"
      " WHERE CODIGO_EMPRESA = :codigo_empresa");
  DS_ParametroExportacao = NovaFonte(this, "DS_ParametroExportacao", Q_ParametroExportacao);
  Q_ParametroMatriz =
      NovaConsulta(this, "Q_ParametroMatriz",
                   "SELECT /*PROG# 7313*/ MASCARA_NUMERO_INVOICE, PREFIXO_NUMERACAO_PROFORMA,\n"
                   "       ULTIMO_NUMERO_PROFORMA, ULTIMO_NUMERO_INVOICE, SUFIXO_NUMERACAO_INVOICE\n"
                   "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO\n"
                   " WHERE CODIGO_EMPRESA = :codigo_empresa_matriz");
  Q_TipoExportacao = NovaConsulta(this, "Q_TipoExportacao",
                                  "SELECT DARA.COD_TP_EXPORTACAO, \n"
                                  "       DARA.DESC_TP_EXPORTACAO\n"
                                  "  FROM KORVA_VEN.V_TIPO_EXPORTACAO_DARA DARA");
  DS_TipoExportacao = NovaFonte(this, "DS_TipoExportacao", Q_TipoExportacao);

  // Its text and handlers: CriaAbaProdutos.
  Q_Produto = NovaConsultaCache(this, "Q_Produto", "", "Upd_Produto", Upd_Produto);
  DS_Produto = NovaFonte(this, "DS_Produto", Q_Produto);
  // Its text and handlers: CriaAbasDocumentos, as for the models and attached documents.
  Q_Anexos = NovaConsultaCache(this, "Q_Anexos", "", "Upd_Anexos", Upd_Anexos);
  // Its text and handlers: CriaAbaContraMarca.
  Q_ContraMarca = NovaConsultaCache(this, "Q_ContraMarca", "", "upd_ContraMarca", upd_ContraMarca);
  DS_ContraMarca = NovaFonte(this, "DS_ContraMarca", Q_ContraMarca);
  // Its text and handlers, as for the labels: CriaAbaProducao.
  Q_OrdemLinhaOP = NovaConsulta(this, "Q_OrdemLinhaOP", "");
  // Editable (the release tick); its own before-post handler writes the release.
  Q_OrdemLinhaOP->SetCachedUpdates(true);
  DS_OrdemLinhaOP = NovaFonte(this, "DS_OrdemLinhaOP", Q_OrdemLinhaOP);
  Q_EtqOv = NovaConsultaCache(this, "Q_EtqOv", "", "Upd_EtqOv", Upd_EtqOv);
  DS_EtqOv = NovaFonte(this, "DS_EtqOv", Q_EtqOv);
  CriaConsultaOrdemCompra();
  Q_Invoice = NovaConsultaCache(this, "Q_Invoice", SqlInvoice(), "Upd_Invoice", Upd_Invoice);
  DS_Invoice = NovaFonte(this, "DS_Invoice", Q_Invoice);
  Q_Container = NovaConsultaCache(this, "Q_Container", SqlContainer(), "Upd_Container", Upd_Container);
  DS_Container = NovaFonte(this, "DS_Container", Q_Container);
  Q_ContainerProduto = NovaConsultaCache(this, "Q_ContainerProduto", SqlContainerProduto(),
                                         "Upd_ContainerProduto", Upd_ContainerProduto);
  DS_ContainerProduto = NovaFonte(this, "DS_ContainerProduto", Q_ContainerProduto);
  // Its text and handlers: CriaDescontos.
  Q_Desconto = NovaConsultaCache(this, "Q_Desconto", "", "Upd_Desconto", Upd_Desconto);
  DS_Desconto = NovaFonte(this, "DS_Desconto", Q_Desconto);
  // Their texts and handlers: CriaFinanceiro.
  Q_ContratoCambio = NovaConsulta(this, "Q_ContratoCambio", "");
  Q_ResumoFinanceiro = NovaConsulta(this, "Q_ResumoFinanceiro", "");
  Q_OrdemVendaDocumento = NovaConsultaCache(this, "Q_OrdemVendaDocumento", "", "Upd_OrdemVendaDocumento",
                                            Upd_OrdemVendaDocumento);
  qryDocsAnexos = NovaConsultaCache(this, "qryDocsAnexos", "", "updDocsAnexos", updDocsAnexos);
  DS_DocsAnexos = NovaFonte(this, "DS_DocsAnexos", qryDocsAnexos);
  // Its text and handlers: CriaOrdensPagamento.
  Q_OrdensPagamento = NovaConsulta(this, "Q_OrdensPagamento", "");
  DS_OrdensPagamento = NovaFonte(this, "DS_OrdensPagamento", Q_OrdensPagamento);
  Q_Integracao_DARA = NovaConsultaCache(
      this, "Q_Integracao_DARA",
      "SELECT ID_INTEGRACAO_DARA, CHAVE, DATA_TRANSACAO, TABELA, TIPO_TRANSACAO TIPO,\n"
      "       STATUS_INTEGRACAO STATUS,\n"
      "       DECODE(TIPO_TRANSACAO, 'I', 'INCLUSÃO', 'U', 'ATUALIZAÇÃO', 'D', 'REMOÇÃO') TIPO_TRANSACAO,\n"
      "       DECODE(STATUS_INTEGRACAO, 'P', 'PENDENTE', 'I', 'REALIZADA', 'E', 'ERRO') STATUS_INTEGRACAO,\n"
      "       CODIGO_EMPRESA, USUARIO\n"
      "  FROM KORVA_VEN.INTEGRACAO_DARA\n"
      " WHERE CHAVE = :chave\n"
      "   AND CODIGO_EMPRESA = :codigo_empresa\n"
      "   AND TABELA = 'ORDEM_VENDA'\n"
      "   AND TIPO_TRANSACAO = 'I'\n"
      " ORDER BY ID_INTEGRACAO_DARA",
      "upd_Integracao_DARA", upd_Integracao_DARA);
  Q_Integracao_DARA->ParamByName("chave")->SetAsFloat(0);
  Q_Integracao_DARA->ParamByName("codigo_empresa")->SetAsFloat(0);
  DS_Integracao_DARA = NovaFonte(this, "DS_Integracao_DARA", Q_Integracao_DARA);
  Q_VerificaOrdemProducao = NovaConsulta(this, "Q_VerificaOrdemProducao",
                                         "SELECT 1\n"
                                         "from korva_pcp.item_tabela_pcp itp\n"
                                         "WHERE itp.id_ordem_venda = :id_ordem_venda");
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::Detalhe());

  // New child rows: the key from the table's sequence, the parent link from the order, or
  // from the invoice or container row the new row belongs to.
  auto ordem = [this] { return MainTable; };
  auto filho = [this, ordem](TQuery* q, const char* chave, const char* sequencia) {
    q->AfterInsert = [this, ordem, chave, sequencia](TDataSet* d) {
      NovoFilho(d, chave, sequencia, "ID_ORDEM_VENDA", ordem(), "ID_ORDEM_VENDA");
    };
  };
  filho(Q_OrdemCompra, nullptr, nullptr);  // its key is the purchase order's year and number
  Q_ContainerProduto->AfterInsert = [this](TDataSet* d) {
    NovoFilho(d, "ID_CONTAINER_PRODUTO", "KORVA_VEN.SQ_CONTAINER_PRODUTO", "ID_CONTAINER", Q_Container,
              "ID_CONTAINER");
  };

  // ---- header ----
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alTop;
  lblEmpresa = NewControl<TDBText>(this, Panel1, "lblEmpresa");
  lblEmpresa->DataField = "RAZAO_SOCIAL";
  dbeOrdemVenda = NovoEdit(this, Panel1, "dbeOrdemVenda", "ID_ORDEM_VENDA");
  dbeOrdemVenda->SetReadOnly(true);
  dbeOrdemVenda->TabStop = false;
  lblDescricao = NewControl<TLabel>(this, Panel1, "lblDescricao");
  lblDescricao->SetCaption("Descrição");
  DBEdit1 = NovoEdit(this, Panel1, "DBEdit1", "DESCRICAO");
  lblDescricao->FocusControl = DBEdit1;
  lblUsuarioCriacao = NewControl<TLabel>(this, Panel1, "lblUsuarioCriacao");
  lblUsuarioCriacao->SetCaption("Usuário Digitação");
  dbeUsuarioCriacao = NovoEdit(this, Panel1, "dbeUsuarioCriacao", "usuario_criacao");
  dbeUsuarioCriacao->SetReadOnly(true);
  dbeUsuarioCriacao->TabStop = false;
  rgCategoria = NewControl<TcxDBRadioGroup>(this, Panel1, "rgCategoria");
  rgCategoria->SetCaption("Categoria");
  rgCategoria->DataBinding.SetDataField("CATEGORIA");
  rgCategoria->Properties.Add("Com Contrato", Variant("C"));
  rgCategoria->Properties.Add("Sem Contrato", Variant("S"));
  rgCategoria->Properties.Columns = 2;
  rgCategoria->TabStop = true;
  pnlTipo = NewControl<TPanel>(this, Panel1, "pnlTipo");
  rdgTipo = NewControl<TcxDBRadioGroup>(this, pnlTipo, "rdgTipo");
  rdgTipo->SetCaption("Tipo");
  rdgTipo->DataBinding.SetDataField("TIPO");
  rdgTipo->Properties.Add("Exportação Direta", Variant("ED"));
  rdgTipo->Properties.Add("Exportação Indireta (Estoque)", Variant("IE"));
  rdgTipo->Properties.Add("Exportação Indireta (Compra)", Variant("IC"));
  rdgTipo->Properties.Add("Venda Fins Exportação", Variant("FE"));
  rdgTipo->Properties.Columns = 4;
  rdgTipo->TabStop = true;
  dbIntegracao = NovoEdit(this, Panel1, "dbIntegracao", "status_integracao");
  dbIntegracao->SetDataSource(DS_Integracao_DARA);
  dbIntegracao->SetReadOnly(true);
  dbIntegracao->TabStop = false;
  dbOperacao = NovoEdit(this, Panel1, "dbOperacao", "tipo_transacao");
  dbOperacao->SetDataSource(DS_Integracao_DARA);
  dbOperacao->SetReadOnly(true);
  dbOperacao->TabStop = false;

  // ---- tabs ----
  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
  PageControl1->Align = alClient;
  TabDados = NovaAba(this, PageControl1, "TabDados", "Venda");
  TabProdutos = NovaAba(this, PageControl1, "TabProdutos", "Produtos");
  tbContraMarca = NovaAba(this, PageControl1, "tbContraMarca", "Contra Marca");
  TabLinhaProducao = NovaAba(this, PageControl1, "TabLinhaProducao", "Produção");
  tabOrdemCompra = NovaAba(this, PageControl1, "tabOrdemCompra", "Ordem Compra");
  TabInvoices = NovaAba(this, PageControl1, "TabInvoices", "Invoices");
  TabFinanceiro = NovaAba(this, PageControl1, "TabFinanceiro", "Financeiro");
  TabDocumento = NovaAba(this, PageControl1, "TabDocumento", "Documentos");
  TabDocsAnexos = NovaAba(this, PageControl1, "TabDocsAnexos", "Documentos Anexos");
  tabOrdensPagamento = NovaAba(this, PageControl1, "tabOrdensPagamento", "Ordens Pagamento");

  // "Venda" and its sub-tabs
  PageControl2 = NewControl<TPageControl>(this, TabDados, "PageControl2");
  PageControl2->Align = alClient;
  tabNegociacao = NovaAba(this, PageControl2, "tabNegociacao", "Negociação");
  tabCondicao = NovaAba(this, PageControl2, "tabCondicao", "Condições");
  tabDadosBancarios = NovaAba(this, PageControl2, "tabDadosBancarios", "Dados Bancários");
  tabExigencias = NovaAba(this, PageControl2, "tabExigencias", "Exigências");
  DBEdit4 = NovoEdit(this, tabNegociacao, "DBEdit4", "CODIGO_CLIENTE");
  SpeedButton9 = NovoBotao(this, tabNegociacao, "SpeedButton9", "Endereço Importador",
                           [this](TObject* s) { SpeedButton9Click(s); });
  DBEdit15 = NovoEdit(this, tabNegociacao, "DBEdit15", "CODIGO_NOTIFICADO");
  SpeedButton10 = NovoBotao(this, tabNegociacao, "SpeedButton10", "Endereço Notificado",
                            [this](TObject* s) { SpeedButton10Click(s); });
  DBEdit5 = NovoEdit(this, tabNegociacao, "DBEdit5", "CODIGO_CONSIGNATARIO");
  DBEdit14 = NovoEdit(this, tabNegociacao, "DBEdit14", "CODIGO_DESPACHANTE");
  SpeedButton11 = NovoBotao(this, tabNegociacao, "SpeedButton11", "Endereço Consignatário",
                            [this](TObject* s) { SpeedButton11Click(s); });
  DBEdit6 = NovoEdit(this, TabDados, "DBEdit6", "CODIGO_PAIS");
  DBEdit11 = NovoEdit(this, TabDados, "DBEdit11", "CODIGO_MOEDA");
  edtIdioma = NovoEdit(this, TabDados, "edtIdioma", "ID_IDIOMA");
  edtPortoDestino = NovoEdit(this, tabCondicao, "edtPortoDestino", "porto_destino");
  DBEdit16 = NovoEdit(this, tabDadosBancarios, "DBEdit16", "CODIGO_BANCO");
  b_moeda = NovoBotao(this, TabDados, "b_moeda", "Moeda", nullptr);
  GroupBoxComissao = NewControl<TGroupBox>(this, tabNegociacao, "GroupBoxComissao");
  GroupBoxComissao->SetCaption("Comissão");
  GroupBoxComissao->OnEnter = [this](TObject* s) { GroupBoxComissaoEnter(s); };
  DBEdit12 = NovoEdit(this, GroupBoxComissao, "DBEdit12", "CODIGO_AGENTE");
  DBEdit13 = NovoEdit(this, GroupBoxComissao, "DBEdit13", "PERCENTUAL_COMISSAO");
  DBMemo1 = NewControl<TDBMemo>(this, GroupBoxComissao, "DBMemo1");
  DBMemo1->SetDataField("DADOS_BANCO");
  DBMemo1->TabStop = true;
  AdrockDBRadioGroup2 = NewControl<TDBRadioGroup>(this, GroupBoxComissao, "AdrockDBRadioGroup2");
  AdrockDBRadioGroup2->SetDataField("TIPO_COMISSAO");
  for (auto [titulo, valor] :
       std::initializer_list<std::pair<const char*, const char*>>{{"Conta Gráfica", "G"},
                                                                  {"Remeter", "R"},
                                                                  {"Sem Comissão", "S"},
                                                                  {"Pago em Território Nacional", "P"},
                                                                  {"Deduzido da Fatura", "D"}}) {
    AdrockDBRadioGroup2->Items().Add(titulo);
    AdrockDBRadioGroup2->Values.Add(valor);
  }
  AdrockDBRadioGroup2->TabStop = true;
  b_agente = NovoBotao(this, GroupBoxComissao, "b_agente", "Agente", nullptr);
  DBEdit8 = NovoEdit(this, tabCondicao, "DBEdit8", "CODIGO_INCOTERMS");
  dbedtDestinoAbate = NovoEdit(this, tabNegociacao, "dbedtDestinoAbate", "ID_DESTINO_ABATE");
  dbeComprador = NovoEdit(this, tabNegociacao, "dbeComprador", "CODIGO_COMPRADOR");
  dbTipoExportacao = NewControl<TDBLookupComboBox>(this, tabNegociacao, "dbTipoExportacao");
  dbTipoExportacao->SetDataField("TIPO_EXPORTACAO_DARA");
  dbTipoExportacao->ListSource = DS_TipoExportacao;
  dbTipoExportacao->KeyField = "COD_TP_EXPORTACAO";
  dbTipoExportacao->ListField = "DESC_TP_EXPORTACAO";
  dbTipoExportacao->SetVisible(false);
  edtProforma = NovoEdit(this, tabNegociacao, "edtProforma", "NUMERO_PROFORMA");
  btnProforma = NovoBotao(this, tabNegociacao, "btnProforma", "Proforma", nullptr);
  btnAddObservacaoExigencia = NovoBotao(this, tabExigencias, "btnAddObservacaoExigencia", "Exigências",
                                        [this](TObject* s) { btnAddObservacaoExigenciaClick(s); });
  CriaCamposVenda();
  CriaProforma();

  // "Produtos"
  btnCopiar =
      NovoBotao(this, TabProdutos, "btnCopiar", "Copia Itens", [this](TObject* s) { btnCopiarClick(s); });
  CriaAbaProdutos();

  CriaAbaContraMarca();

  CriaAbaProducao();

  // "Invoices": containers under their invoice, container items under their container.
  MontaAbaInvoices();
  MontaMoverCopiar();

  // "Financeiro"
  lbSaldoAplicacaoContrato = NewControl<TLabel>(this, TabFinanceiro, "lbSaldoAplicacaoContrato");
  CriaDescontos();
  CriaFinanceiro();

  // "Documentos"
  B_ImprimeDocumento = NovoBotao(this, TabDocumento, "B_ImprimeDocumento", "Imprimir Documento", nullptr);
  B_ImprimeDocumento->SetEnabled(false);

  // "Documentos Anexos"
  grdDocsAnexos = NewControl<TcxGrid>(this, TabDocsAnexos, "grdDocsAnexos");
  grdDocsAnexosDBTableView1 = NovaVisao(this, grdDocsAnexos, "grdDocsAnexosDBTableView1", DS_DocsAnexos);
  CriaAbasDocumentos();

  // "Ordens Pagamento"
  cxGridOrdensPagamento = NewControl<TcxGrid>(this, tabOrdensPagamento, "cxGridOrdensPagamento");
  cxGridOrdensPagamentoDBBandedTableView1 = new TcxGridDBBandedTableView(this);
  cxGridOrdensPagamentoDBBandedTableView1->SetName("cxGridOrdensPagamentoDBBandedTableView1");
  cxGridOrdensPagamentoDBBandedTableView1->DataController().SetDataSource(DS_OrdensPagamento);
  cxGridOrdensPagamento->Levels(0)->SetGridView(cxGridOrdensPagamentoDBBandedTableView1);
  cxGridOrdensPagamentoDBBandedTableView1->Bands = {{"", true, 0},
                                                    {"Invoice", true, 0},
                                                    {"Contrato de Câmbio", true, 0},
                                                    {"Despesas Financeiras", true, 0}};
  pnlResumoFinanceiroOP = NewControl<TPanel>(this, tabOrdensPagamento, "pnlResumoFinanceiroOP");
  pnlResumoFinanceiroOP->SetCaption(" Resumo Financeiro ");
  CriaOrdensPagamento();

  // "Ordem Compra"
  CriaAbaOrdemCompra();

  // The printout and its button.
  CriaRelatorio();
  CriaIntegracao();

  PageControl1->SetActivePage(TabDados);
  PageControl2->SetActivePage(tabNegociacao);
  SetActiveControl(DBEdit1);

  LigaOrdem();

  B_ImprimeDocumento->OnClick = [this](TObject* s) { B_ImprimeDocumentoClick(s); };

  // ---- handlers ----
  DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
  DBEdit5->OnExit = [this](TObject* s) { DBEdit5Exit(s); };
  DBEdit15->OnExit = [this](TObject* s) { DBEdit15Exit(s); };
  DBEdit14->OnExit = [this](TObject* s) { DBEdit14Exit(s); };
  dbeComprador->OnExit = [this](TObject* s) { dbeCompradorExit(s); };
  DBEdit12->OnExit = [this](TObject* s) { DBEdit12Exit(s); };
  DBEdit11->OnExit = [this](TObject* s) { DBEdit11Exit(s); };
  DBEdit8->OnExit = [this](TObject* s) { DBEdit8Exit(s); };
  DBEdit16->OnExit = [this](TObject* s) { DBEdit16Exit(s); };
  edtIdioma->OnExit = [this](TObject* s) { edtIdiomaExit(s); };
  edtPortoDestino->OnExit = [this](TObject* s) { edtPortoDestinoExit(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
  TabDados->OnShow = [this](TObject* s) { TabDadosShow(s); };
  for (TcxDBRadioGroup* g : {rgCategoria, rdgTipo})
    g->Properties.OnChange = [this](TObject* s) { rgCategoriaPropertiesChange(s); };
  rgCategoria->OnClick = [this](TObject* s) { rgCategoriaClick(s); };
  rgCategoria->OnEnter = [this](TObject* s) { rgCategoriaClick(s); };
  rgCategoria->OnExit = [this](TObject* s) { rgCategoriaClick(s); };
  rdgTipo->OnClick = [this](TObject* s) { rdgTipoClick(s); };
  rdgTipo->OnEnter = [this](TObject* s) { rdgTipoClick(s); };
  rdgTipo->OnExit = [this](TObject* s) { rdgTipoClick(s); };
}

// ---- helpers ------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::LigaOrdem() {
  TDataSource* ordem = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->DS_MainTable : nullptr;
  if (ordem == nullptr || ordem == DS_Ordem) return;
  DS_Ordem = ordem;
  for (TDBEdit* e : {dbeOrdemVenda, DBEdit1, dbeUsuarioCriacao, DBEdit4, DBEdit15, DBEdit5, DBEdit14,
                     DBEdit11, edtIdioma, edtPortoDestino, DBEdit16, DBEdit12, DBEdit13, DBEdit6, DBEdit8,
                     dbedtDestinoAbate, dbeComprador, edtProforma})
    e->SetDataSource(ordem);
  DBMemo1->SetDataSource(ordem);
  DBText16->SetDataSource(ordem);
  dbmObservacao->SetDataSource(ordem);
  dbeTextoEtiquetaInterna->SetDataSource(ordem);
  AdrockDBRadioGroup2->SetDataSource(ordem);
  rgCategoria->DataBinding.SetDataSource(ordem);
  rdgTipo->DataBinding.SetDataSource(ordem);
  dbTipoExportacao->SetDataSource(ordem);
  lblEmpresa->SetDataSource(F_OrdemVendaExportacao->DS_Empresa);
  if (F_OrdemVendaExportacaoComplemento != nullptr) F_OrdemVendaExportacaoComplemento->LigaOrdem(ordem);
  LigaCamposVenda(ordem);
}

bool TF_OrdemVendaExportacaoDetalhe::OrdemAberta() const {
  return MainTable != nullptr && MainTable->Active();
}

bool TF_OrdemVendaExportacaoDetalhe::Categoria_C() const {
  return rgCategoria->ItemIndex() == 0;
}

void TF_OrdemVendaExportacaoDetalhe::Reabre(TQuery* q, const std::string& param, const std::string& coluna) {
  q->Close();
  q->ParamByName(param)->SetValue(MainTable->FieldByName(coluna)->Value());
  q->Open();
}

void TF_OrdemVendaExportacaoDetalhe::AbreInvoice() {
  Q_Invoice->Close();
  Q_Invoice->ParamByName("id_ordem_venda")->SetValue(MainTable->FieldByName("id_ordem_venda")->Value());
  Q_Invoice->ParamByName("utiliza_valor_base_fob")
      ->SetAsInteger(Q_ParametroExportacao->FieldByName("utiliza_valor_base_fob")->AsInteger());
  Q_Invoice->Open();
}

std::string TF_OrdemVendaExportacaoDetalhe::ArquivoTemporario(const std::string& Nome) const {
  // Only the last path element of a name read from the database, without "." or "..".
  std::string base = Nome;
  const size_t barra = base.find_last_of("/\\");
  if (barra != std::string::npos) base = base.substr(barra + 1);
  std::string limpo;
  for (char c : base)
    if (static_cast<unsigned char>(c) >= 32 && c != ':') limpo += c;
  // Nothing usable is refused rather than written under a made-up name.
  if (limpo.empty() || limpo == "." || limpo == "..")
    throw Exception("Nome de arquivo inválido: \"" + Nome + "\".");
  return TempKorva + limpo;
}

namespace {

// A folder of the user's own: a real directory (not a link) owned by this user.
bool PastaPropria(const std::string& pasta) {
  struct stat st {};
  return ::lstat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Creates the folder (owner-only when new); false when what is there is not the user's own.
bool CriaPastaPropria(const std::string& pasta) {
  std::error_code ec;
  std::filesystem::create_directories(pasta, ec);
  if (!PastaPropria(pasta)) return false;
  ::chmod(pasta.c_str(), S_IRWXU);
  return true;
}

}  // namespace

void TF_OrdemVendaExportacaoDetalhe::PreparaPastaTrabalho() {
  const std::string anterior = TempKorva;
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  TempDir = ec ? std::string() : tmp.string();
  if (TempDir.empty()) TempDir = "/tmp/";
  if (TempDir.back() != '/') TempDir += '/';
  TempKorva = TempDir + "KORVA/";
  // The temporary folder may be shared: a "KORVA" of another user, or a link, is not used.
  if (CriaPastaPropria(TempKorva.substr(0, TempKorva.size() - 1))) return;
  TempKorva = TempDir + "KORVA-" + std::to_string(::getuid()) + "/";
  if (CriaPastaPropria(TempKorva.substr(0, TempKorva.size() - 1))) return;
  // That name taken too: a private folder of a unique name, kept from one show to the next.
  const std::string prefixo = TempDir + "KORVA-";
  if (anterior.size() > prefixo.size() && anterior.rfind(prefixo, 0) == 0 &&
      PastaPropria(anterior.substr(0, anterior.size() - 1))) {
    TempKorva = anterior;
    return;
  }
  std::string modelo = prefixo + "XXXXXX";
  if (::mkdtemp(modelo.data()) != nullptr) TempKorva = modelo + "/";
  // a folder that cannot be made is not reported
}

void TF_OrdemVendaExportacaoDetalhe::MostraComplemento(TGroupBox* Grupo) {
  TF_OrdemVendaExportacaoComplemento* c = F_OrdemVendaExportacaoComplemento;
  if (c == nullptr) return;
  c->LigaOrdem(DS_Ordem);
  for (TGroupBox* g : {c->GroupBox1, c->GroupBox2, c->GroupBox3}) g->SetVisible(g == Grupo);
  c->Height = Grupo->Height + 65;
  c->ShowModal();
}

// ---- public routines ----------------------------------------------------------------------

bool TF_OrdemVendaExportacaoDetalhe::AgentePossuiTipoComissao(double CodigoAgente) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "select r.razao_social, r.id_tipo_comissao\n"
      "  from korva_fin.representante r, korva_fin.tipo_comissao t\n"
      " where r.id_tipo_comissao = t.id_tipo_comissao(+)\n"
      "   and r.codigo_representante = :codigo_representante");
  q->ParamByName("codigo_representante")->SetAsFloat(CodigoAgente);
  q->Open();
  return !q->IsEmpty() && !Trim(q->FieldByName("id_tipo_comissao")->AsString()).empty();
}

bool TF_OrdemVendaExportacaoDetalhe::permiteAlterarProforma() {
  // The order row is the list's, also before the window was first shown.
  TQuery* ordem = MainTable != nullptr ? MainTable : F_OrdemVendaExportacao->MainTable;
  Q_VerificaOrdemProducao->Close();
  Q_VerificaOrdemProducao->ParamByName("id_ordem_venda")
      ->SetValue(ordem->FieldByName("ID_ORDEM_VENDA")->Value());
  Q_VerificaOrdemProducao->Open();
  return Q_VerificaOrdemProducao->IsEmpty();
}

void TF_OrdemVendaExportacaoDetalhe::NovoFilho(TDataSet* Filho, const char* Chave, const char* Sequencia,
                                               const char* Pai, TDataSet* Mestre, const char* ColunaMestre) {
  if (Chave != nullptr) Filho->FieldByName(Chave)->SetAsFloat(ProximoSequencial(Sequencia));
  if (Mestre != nullptr && Mestre->Active() && !Mestre->IsEmpty())
    Filho->FieldByName(Pai)->SetValue(Mestre->FieldByName(ColunaMestre)->Value());
}

void TF_OrdemVendaExportacaoDetalhe::GravaFilhos() {
  const std::vector<TQuery*> filhos = {
      Q_Produto,   Q_Anexos,           Q_ContraMarca, Q_OrdemCompra,         Q_Invoice,
      Q_Container, Q_ContainerProduto, Q_Desconto,    Q_OrdemVendaDocumento, qryDocsAnexos};
  std::vector<TQuery*> pendentes;
  for (TQuery* q : filhos)
    if (q->Active() && q->UpdatesPending()) pendentes.push_back(q);
  if (pendentes.empty()) return;
  for (TQuery* q : pendentes) q->ApplyUpdates();
  // The caches are cleared only after the commit: a failed save keeps every row pending.
  TDatabase* db = MainTable->Database();
  if (db != nullptr && db->InTransaction()) db->Commit();
  for (TQuery* q : pendentes) q->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalhe::ConfiguraCamposComissao(bool OnOff) {
  for (TDBEdit* e : {DBEdit12, DBEdit13}) {
    e->SetReadOnly(!OnOff);
    e->Color = OnOff ? clWindow : clMenu;
  }
  DBMemo1->SetReadOnly(!OnOff);
  DBMemo1->Color = OnOff ? clWindow : clMenu;
  AdrockDBRadioGroup2->SetEnabled(OnOff);
  b_agente->SetEnabled(OnOff);
}

void TF_OrdemVendaExportacaoDetalhe::GroupBoxComissaoEnter(TObject*) {
  if (AdrockDBRadioGroup2->Enabled()) return;
  MessageDlg(
      "Não é possivel aterar a comissão de uma ordem de venda que ja gerou invoices!\r\nAltere a comissão "
      "dentro do detalhe invoice!",
      mtInformation, {mbOK}, 0);
}

void TF_OrdemVendaExportacaoDetalhe::HabilitaMoeda(double vIdOrdemVenda) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      " SELECT c.id_container, \n"
      "        c.data_liberacao_expedicao \n"
      "   FROM korva_ven.container c, \n"
      "        korva_ven.invoice i, \n"
      "        korva_ven.ordem_venda o \n"
      "  WHERE c.data_liberacao_expedicao IS NOT NULL \n"
      "    AND c.situacao = 'F' \n"
      "    AND c.id_invoice = i.id_invoice \n"
      "    AND i.id_ordem_venda = o.id_ordem_venda \n"
      "    AND i.id_ordem_venda = :id_ordem_venda  ");
  q->ParamByName("id_ordem_venda")->SetAsFloat(vIdOrdemVenda);
  q->Open();
  const bool livre = q->IsEmpty();
  DBEdit11->SetEnabled(livre);
  b_moeda->SetEnabled(livre);
  DBEdit11->Color = livre ? clWindow : clMenu;
}

void TF_OrdemVendaExportacaoDetalhe::AjustaCaptionsModoTransporte() {
  DTVInvoiceNOME_NAVIO->Width = 110;
  TField* f = Q_Invoice->Active() ? Q_Invoice->FindField("MODO_TRANSPORTE") : nullptr;
  const std::string modo = f != nullptr ? f->AsString() : "";
  struct Titulos {
    const char *modo, *navio, *bl, *data;
    bool deadLine;
  };
  static const Titulos titulos[] = {
      {"M", "Navio", "Número BL", "Data BL", true},
      {"A", "No. Vôo", "Número AWB", "Data AWB", true},
      {"R", "No. Veículo", "Número Doc. Transporte", "Data Doc. Transporte", false}};
  for (const Titulos& t : titulos) {
    if (modo != t.modo) continue;
    DTVInvoiceNOME_NAVIO->SetCaption(t.navio);
    DTVInvoiceNUMERO_BL->SetCaption(t.bl);
    DTVInvoiceDATA_BL->SetCaption(t.data);
    DTVInvoiceDEAD_LINE_CARGA->SetVisible(t.deadLine);
  }
}

void TF_OrdemVendaExportacaoDetalhe::validaCambio(TDataSet* Dataset) {
  if (Dataset->FieldByName("CAMBIO")->AsString() != "N") return;
  TField* data = Dataset->FieldByName("DATA_TAXA_CAMBIO");
  TField* valor = Dataset->FieldByName("VALOR_TAXA_CAMBIO");
  if (!data->IsNull() && valor->AsFloat() != 0) return;
  MessageDlg(
      "Atenção!  Para câmbio negociado é obrigatório informar a data e o valor do câmbio! Por favor, "
      "verifique!",
      mtWarning, {mbOK}, 0);
  Abort();
}

void TF_OrdemVendaExportacaoDetalhe::SaidaParte(const char* ColunaCodigo, const char* ColunaNome,
                                                const char* Tabela, const char* CampoNome,
                                                const char* CampoChave, const char* Papel,
                                                const std::function<void()>& EntreOsPassos) {
  TField* codigo = MainTable->FieldByName(ColunaCodigo);
  TField* nome = MainTable->FieldByName(ColunaNome);
  nome->SetValue(BuscaValor(Tabela, CampoNome, CampoChave, "", codigo->Value()));
  if (codigo->IsNull() || codigo->AsFloat() == 0 || Trim(nome->AsString()).empty()) return;
  if (EntreOsPassos) EntreOsPassos();
  const Variant entidade = BuscaValor(Tabela, "id_entidade", CampoChave, "", codigo->Value());
  // A party without an entity has nothing to be inactive in.
  if (Trim(VarToStr(entidade)).empty() || EntidadeAtiva(StrToFloat(VarToStr(entidade))) == 1) return;
  MessageDlg(std::string("Atenção! Esse ") + Papel +
                 " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError, {mbOK}, 0);
  Abort();
}

void TF_OrdemVendaExportacaoDetalhe::DBEdit4Exit(TObject*) {
  SaidaParte("CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "korva_fin.cliente", "razao_social", "codigo_cliente",
             "Importador");
  TField* cliente = MainTable->FieldByName("CODIGO_CLIENTE");
  if (cliente->IsNull() || cliente->AsFloat() == 0 ||
      Trim(MainTable->FieldByName("RAZAO_SOCIAL_CLIENTE")->AsString()).empty())
    return;
  if (!MainTable->FieldByName("CODIGO_COMPRADOR")->IsNull()) return;
  // The company may ask for a buyer: the importer's own entity by default.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "select nvl(OBRIGA_COMPRADOR_ORDEM_VENDA,0) OBRIGA_COMPRADOR_ORDEM_VENDA from "
      "KORVA_VEN.PARAMETRO_EXPORTACAO t \n"
      " where codigo_empresa = :codigo_empresa ");
  q->ParamByName("codigo_empresa")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
  q->Open();
  if (q->IsEmpty() || q->FieldByName("OBRIGA_COMPRADOR_ORDEM_VENDA")->AsInteger() != 1) return;
  MainTable->FieldByName("CODIGO_COMPRADOR")
      ->SetValue(BuscaValor("korva_fin.cliente", "id_entidade", "codigo_cliente", "", cliente->Value()));
  MainTable->FieldByName("NOME_COMPRADOR")->SetValue(MainTable->FieldByName("RAZAO_SOCIAL_CLIENTE")->Value());
}

void TF_OrdemVendaExportacaoDetalhe::DBEdit5Exit(TObject*) {
  SaidaParte("CODIGO_CONSIGNATARIO", "RAZAO_SOCIAL_CONSIGNATARIO", "korva_fin.cliente", "razao_social",
             "codigo_cliente", "Consignatário");
}

void TF_OrdemVendaExportacaoDetalhe::DBEdit15Exit(TObject*) {
  SaidaParte("CODIGO_NOTIFICADO", "RAZAO_SOCIAL_NOTIFICADO", "korva_fin.cliente", "razao_social",
             "codigo_cliente", "Notificador");
}

void TF_OrdemVendaExportacaoDetalhe::DBEdit14Exit(TObject*) {
  SaidaParte("CODIGO_DESPACHANTE", "RAZAO_SOCIAL_DESPACHANTE", "korva_mat.fornecedor", "razao_social",
             "codigo_fornecedor", "Despachante");
}

void TF_OrdemVendaExportacaoDetalhe::dbeCompradorExit(TObject*) {
  SaidaParte("CODIGO_COMPRADOR", "NOME_COMPRADOR", "korva_ven.entidade", "nome", "id_entidade", "Comprador");
}

void TF_OrdemVendaExportacaoDetalhe::DBEdit12Exit(TObject*) {
  SaidaParte(
      "CODIGO_AGENTE", "RAZAO_SOCIAL_AGENTE", "korva_fin.representante", "razao_social",
      "codigo_representante", "Agente", [this] {
        if (MainTable->FieldByName("tipo_comissao")->AsString() == "S") return;
        if (AgentePossuiTipoComissao(MainTable->FieldByName("CODIGO_AGENTE")->AsFloat())) return;
        Application->MessageBox(
            "Agente não possui \"Tipo de Comissão\" informada no seu cadastro.\rSomente agentes com Tipo "
            "de Comissão serão aceitos!",
            ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
      });
}

void TF_OrdemVendaExportacaoDetalhe::DBEdit11Exit(TObject*) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "select /*PRG# 7313*/ descricao, cifra from korva_fin.indice where codigo_indice = :codigo_indice");
  q->ParamByName("codigo_indice")->SetValue(MainTable->FieldByName("codigo_moeda")->Value());
  q->Open();
  MainTable->FieldByName("descricao_moeda")
      ->SetValue(q->IsEmpty() ? Variant::Null() : q->FieldByName("descricao")->Value());
  MainTable->FieldByName("cifra_moeda")
      ->SetValue(q->IsEmpty() ? Variant::Null() : q->FieldByName("cifra")->Value());
  DTVInvoiceVALOR_MOEDA_VENDA->SetCaption("Valor " + MainTable->FieldByName("cifra_moeda")->AsString());
}

void TF_OrdemVendaExportacaoDetalhe::DBEdit8Exit(TObject*) {
  TField* codigo = MainTable->FieldByName("codigo_incoterms");
  MainTable->FieldByName("descricao_incoterms")
      ->SetValue(BuscaValor("korva_ven.incoterms", "descricao", "codigo_incoterms", "",
                            Variant(codigo->AsString())));
}

void TF_OrdemVendaExportacaoDetalhe::DBEdit16Exit(TObject*) {
  MainTable->FieldByName("nome_banco")
      ->SetValue(BuscaValor("korva_fin.banco", "nome", "codigo_banco", "",
                            MainTable->FieldByName("codigo_banco")->Value()));
}

void TF_OrdemVendaExportacaoDetalhe::edtIdiomaExit(TObject*) {
  TField* idioma = MainTable->FieldByName("ID_IDIOMA");
  TField* descricao = MainTable->FieldByName("DESCRICAO_IDIOMA");
  if (idioma->IsNull() || idioma->AsFloat() == 0) {
    descricao->SetAsString("");
    return;
  }
  const Variant nome = BuscaValor("korva_pcp.idioma", "descricao", "id_idioma", "", idioma->Value());
  if (nome.IsNull()) {
    MessageDlg("Idioma não cadastrado no Sistema!", mtError, {mbOK}, 0);
    descricao->SetAsString("");
    idioma->Clear();
    Abort();
  }
  descricao->SetValue(nome);
}

void TF_OrdemVendaExportacaoDetalhe::edtPortoDestinoExit(TObject*) {
  TField* pais = MainTable->FieldByName("codigo_pais");
  if (pais->IsNull() || Trim(pais->AsString()).empty()) {
    MessageDlg("Informe o País de Origem!", mtError, {mbOK}, 0);
    Abort();
  }
  TField* porto = MainTable->FieldByName("porto_destino");
  if (porto->IsNull() || Trim(porto->AsString()).empty()) {
    MainTable->FieldByName("DESCRICAO_PORTO")->Clear();
    return;
  }
  // The country code is the row's number, written as a whole number.
  const Variant nome =
      BuscaValor("korva_ven.porto p, korva_fis.pais pais", "p.descricao", "p.sequencial_porto",
                 "p.id_pais = pais.id_pais and pais.codigo_pais = " +
                     std::to_string(static_cast<long long>(pais->AsFloat())),
                 porto->Value());
  if (nome.IsNull()) {
    MessageDlg("Porto não cadastrado no Sistema ou não corresponte ao país informado!", mtError, {mbOK}, 0);
    Abort();
  }
  MainTable->FieldByName("DESCRICAO_PORTO")->SetValue(nome);
}

void TF_OrdemVendaExportacaoDetalhe::PreencheTiposExportacao() {
  if (!OrdemAberta()) return;
  Reabre(Q_ParametroExportacao, "codigo_empresa", "codigo_empresa");
  const bool finsExportacao =
      Q_ParametroExportacao->FieldByName("ATIVA_VENDA_FINS_EXPORTACAO")->AsInteger() == 1 ||
      MainTable->FieldByName("TIPO")->AsString() == "FE";
  rdgTipo->Properties.Items.clear();
  rdgTipo->Properties.Add("Exportação Direta", Variant("ED"));
  rdgTipo->Properties.Add("Exportação Indireta (Estoque)", Variant("IE"));
  rdgTipo->Properties.Add("Exportação Indireta (Compra)", Variant("IC"));
  if (finsExportacao) rdgTipo->Properties.Add("Venda Fins Exportação", Variant("FE"));
  rdgTipo->Properties.Columns = finsExportacao ? 4 : 3;
}

void TF_OrdemVendaExportacaoDetalhe::reiniciaControlesTela() {
  abriuProdutosInvoice = abriuProducao = abriuInvoice = false;
  abriuFinanceiro = abriuDocumentos = abriuDocsAnexos = false;
}

void TF_OrdemVendaExportacaoDetalhe::buscaParametrosExp() {
  if (!OrdemAberta()) return;
  Reabre(Q_ParametroExportacao, "codigo_empresa", "codigo_empresa");

  const bool proforma =
      Q_ParametroExportacao->FieldByName("UTILIZA_PROFORMA")->AsInteger() == 1 && Categoria_C();
  edtProforma->SetReadOnly(!proforma);
  edtProforma->Color = proforma ? clWindow : clBtnFace;
  btnProforma->SetEnabled(proforma);
  obrigaInformarProforma = proforma;
  if (!proforma) {
    DbtvProducaoLIBERADO->Options.Editing = true;
    if (EmEdicao(MainTable))
      for (const char* c : {"NUMERO_PROFORMA", "ID_PROFORMA", "IMPORTADOR_PROFORMA"})
        if (TField* f = MainTable->FindField(c); f != nullptr && !f->IsNull()) f->Clear();
  } else {
    DbtvProducaoLIBERADO->Options.Editing =
        Q_ParametroExportacao->FieldByName("DISTRIBUI_PRODUCAO_ENCOMENDADA")->AsInteger() != 1;
  }

  if (MainTable->FieldByName("codigo_empresa")->AsFloat() != empresaMatriz) {
    Q_ParametroMatriz->Close();
    Q_ParametroMatriz->ParamByName("codigo_empresa_matriz")->SetAsFloat(empresaMatriz);
    Q_ParametroMatriz->Open();
  }
}

void TF_OrdemVendaExportacaoDetalhe::AjustaAbasCategoria() {
  const bool c = Categoria_C();
  for (TTabSheet* t : {TabInvoices, TabDocumento, TabDocsAnexos, tabOrdensPagamento}) t->SetTabVisible(c);
  TabFinanceiro->SetTabVisible(c && !vAtivaControleFinanceiroNaOrdemPagamento);
  buscaParametrosExp();
}

void TF_OrdemVendaExportacaoDetalhe::AbreLinhasProducao() {
  if (!TabLinhaProducao->TabVisible()) return;
  Reabre(Q_OrdemLinhaOP, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

void TF_OrdemVendaExportacaoDetalhe::AbreEtiquetasOrdem() {
  if (!TabLinhaProducao->TabVisible()) return;
  Reabre(Q_EtqOv, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

// ---- window events ------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // The satellites read and write through this window while it is being created.
  if (F_OrdemVendaExportacaoDetalhe == nullptr) F_OrdemVendaExportacaoDetalhe = this;
  // All ten satellites are built.
  CriaSatelite(this, F_OrdemVendaExportacaoComplemento);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheInvoice);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheContainer);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheContraMarca);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheProduto);
  CriaSatelite(this, F_OrdemVendaExportacaoCopia);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheDocsAnexos);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheMoverContainer);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheCopiarContainer);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheDesconto);
  F_OrdemVendaExportacaoDetalheDesconto->LigaDesconto(DS_Desconto);
  F_OrdemVendaExportacaoDetalheContraMarca->LigaContraMarca(DS_ContraMarca);
  F_OrdemVendaExportacaoDetalheDocsAnexos->LigaDocumentos(DS_DocsAnexos);
  F_OrdemVendaExportacaoDetalheInvoice->LigaInvoice(DS_Invoice);
  F_OrdemVendaExportacaoDetalheContainer->LigaContainer(DS_Container);
  F_OrdemVendaExportacaoDetalheProduto->LigaProduto(DS_Produto);
  PreencheTiposExportacao();  // no order yet: the layout's choices stay
  // The child rows are written by the order's save, after the order row and in its
  // transaction.
  OnCommit = [this](bool Excluindo) {
    if (Excluindo) return;
    GravaFilhos();
  };
  LigaOrdem();
}

void TF_OrdemVendaExportacaoDetalhe::FormDestroy(TObject*) {
  LiberaSatelite(this, F_OrdemVendaExportacaoComplemento);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheInvoice);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheContainer);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheContraMarca);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheProduto);
  LiberaSatelite(this, F_OrdemVendaExportacaoCopia);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheDocsAnexos);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheMoverContainer);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheCopiarContainer);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheDesconto);
  if (F_OrdemVendaExportacaoDetalhe == this) F_OrdemVendaExportacaoDetalhe = nullptr;
}

void TF_OrdemVendaExportacaoDetalhe::FormShow(TObject* Sender) {
  LigaOrdem();
  TF_DetailGrid5::FormShow(Sender);
  if (!OrdemAberta()) return;
  TField* F = nullptr;
  numeroProformaOld = (F = MainTable->FindField("NUMERO_PROFORMA")) != nullptr ? F->AsString() : "";
  empresaMatriz = EmpresaMatriz(MainTable->FieldByName("CODIGO_EMPRESA")->AsFloat());
  F = MainTable->FindField("FECHAMENTO");
  SpeedButton15->SetCaption(F == nullptr || F->IsNull() ? "&Encerrar Expedição"
                                                        : "&Desfazer Encerramento Expedição");
  reiniciaControlesTela();
  PageControl1->SetActivePage(TabDados);
  buscaParametrosExp();
  // At every show, for the order's company (at creation no order exists yet).
  PreencheTiposExportacao();
  Q_Integracao_DARA->Close();
  Q_Integracao_DARA->Open();
  TabDocumento->SetTabVisible(false);
  cxGrdProducao->SetVisible(
      Q_ParametroExportacao->FieldByName("DISTRIBUI_PRODUCAO_ENCOMENDADA")->AsInteger() == 1);
  B_ImprimeDocumento->SetEnabled(Q_OrdemVendaDocumento->Active() && !Q_OrdemVendaDocumento->IsEmpty());
  auto cifra = [this](const char* c) {
    TField* f = MainTable->FindField(c);
    return f != nullptr ? f->AsString() : std::string();
  };
  DTVInvoiceVALOR_MOEDA_NACIONAL->SetCaption("Valor " + cifra("cifra_moeda_nacional"));
  DTVInvoiceVALOR_MOEDA_VENDA->SetCaption("Valor " + cifra("cifra_moeda"));
  if (!Q_ParametroExportacao->IsEmpty()) {
    const bool fob = Q_ParametroExportacao->FieldByName("utiliza_valor_base_fob")->AsInteger() == 1;
    DTVProdutoVALOR_UNITARIO_FOB->SetVisible(fob);
    DTVProdutoVALOR_FRETE->SetVisible(fob);
    DTVProdutoVALOR_UNITARIO->Options.Editing = !fob;
    DTVProdutoVALOR_UNITARIO->Styles.Color = fob ? kCorSomenteLeitura : kCorEditavel;
    DTVContainerVALOR_FRETE->SetVisible(!fob);
    DTVContainerProdutoVALOR_UNITARIO_FOB->SetVisible(fob);
    DTVContainerProdutoVALOR_TOTAL_FOB->SetVisible(fob);
    DTVContainerProdutoVALOR_FRETE->SetVisible(fob);
    DTVContainerProdutoVALOR->SetVisible(true);
  }
  PreparaPastaTrabalho();
  TabDadosShow(this);
  HabilitaMoeda(MainTable->FieldByName("id_ordem_venda")->AsFloat());
  DBEdit6Exit(this);
  HabilitaPrePagamento();
  BloqueiaCamposProforma();

  const bool inserindo = MainTable->State() == dsInsert;
  rgCategoria->SetEnabled(inserindo);
  rdgTipo->SetEnabled(inserindo);

  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT NVL(ATIVA_CONTROLE_FINANCEIRO_OP,0) ATIVA_CONTROLE_FINANCEIRO_OP\n"
      "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO P\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q->ParamByName("CODIGO_EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
  q->Open();
  vAtivaControleFinanceiroNaOrdemPagamento = q->FieldByName("ATIVA_CONTROLE_FINANCEIRO_OP")->AsInteger() == 1;
  q.reset();
  cxGridOrdensPagamentoDBBandedTableView1NUMERO_CONTA->SetVisible(vAtivaControleFinanceiroNaOrdemPagamento);
  cxGridOrdensPagamentoDBBandedTableView1->Bands[3].Visible = vAtivaControleFinanceiroNaOrdemPagamento;
  pnlResumoFinanceiroOP->SetVisible(vAtivaControleFinanceiroNaOrdemPagamento);
  if (vAtivaControleFinanceiroNaOrdemPagamento)
    Reabre(Q_ResumoFinanceiro, "id_ordem_venda", "id_ordem_venda");
  AjustaAbasCategoria();

  if (inserindo && F_OrdemVendaExportacao != nullptr && F_OrdemVendaExportacao->Q_Empresa->Active())
    MainTable->FieldByName("MARCA")->SetValue(
        F_OrdemVendaExportacao->Q_Empresa->FieldByName("NOME_FANTASIA")->Value());
  if (inserindo) {
    // A new order has no queue row: the texts empty, and the queue query no longer holds
    // the previous order's row.
    Q_Integracao_DARA->Close();
    Q_Integracao_DARA->ParamByName("chave")->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA")->Value());
    Q_Integracao_DARA->ParamByName("codigo_empresa")
        ->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    Q_Integracao_DARA->Open();
  }
  IntegracaoNaExibicao();
  Reabre(Q_OrdemCompra, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
  rgCategoriaClick(rgCategoria);
  rdgTipoClick(rdgTipo);
  F = MainTable->FindField("exige_controle_contra_marca");
  tbContraMarca->SetTabVisible(F != nullptr && F->AsInteger() == 1);
  AbreContraMarca();
  AjustaItensProforma();
}

void TF_OrdemVendaExportacaoDetalhe::TabDadosShow(TObject*) {
  if (OrdemAberta()) {
    Reabre(Q_ParametroExportacao, "codigo_empresa", "codigo_empresa");
    AbreInvoice();
    // The commission of an order with invoices is held per invoice.
    ConfiguraCamposComissao(Q_Invoice->IsEmpty());
  }
  PageControl2->SetActivePage(tabNegociacao);
  Application->ProcessMessages();
}

void TF_OrdemVendaExportacaoDetalhe::FormActivate(TObject* Sender) {
  TF_DetailGrid5::FormActivate(Sender);
  if (OrdemAberta()) Reabre(Q_OrdemCompra, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

void TF_OrdemVendaExportacaoDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  // The child queries close whatever the closing question decides; a failure while closing
  // them travels like any other (not from a destructor, where it would end the program).
  auto fecha = [this] {
    Q_Invoice->Close();
    Q_Container->Close();
    Q_ContainerProduto->Close();
    Q_Proforma->Close();  // a new invoice of the next order must not take this one's ports
    if (EmEdicao(Q_OrdemVendaDocumento)) Q_OrdemVendaDocumento->CancelUpdates();
    Q_OrdemVendaDocumento->Close();
  };
  try {
    TF_DetailGrid5::FormClose(Sender, Action);
  } catch (...) {
    fecha();
    throw;
  }
  fecha();
}

void TF_OrdemVendaExportacaoDetalhe::PageControl1Change(TObject*) {
  if (!OrdemAberta()) return;
  TTabSheet* aba = PageControl1->ActivePage();
  if (aba == TabProdutos) {
    if (EmEdicao(MainTable)) {
      // An unchanged stored order is posted for its checks alone: the post leaves nothing
      // behind to save, so leaving the window asks nothing.
      MainTable->UpdateRecord();  // what the focused control holds counts as a change
      const bool inalterada =
          MainTable->State() == dsEdit && !MainTable->UpdatesPending() && !RegistroAlterado(MainTable);
      MainTable->Post();
      if (inalterada) MainTable->CancelUpdates();
      MainTable->Edit();
    }
    if (!abriuProdutosInvoice) {
      Reabre(Q_Produto, "id_ordem_venda", "id_ordem_venda");
      Reabre(Q_Anexos, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
    }
    abriuProdutosInvoice = true;
    AjustaItensProforma();
  } else if (aba == TabLinhaProducao) {
    if (!abriuProducao) {
      AbreLinhasProducao();
      AbreEtiquetasOrdem();
    }
    abriuProducao = true;
  } else if (aba == TabInvoices) {
    if (!abriuInvoice) {
      AbreInvoice();
      AjustaCaptionsModoTransporte();
      IntegracaoNaAbaInvoices();
      Reabre(Q_Container, "id_ordem_venda", "id_ordem_venda");
      Reabre(Q_ContainerProduto, "id_ordem_venda", "id_ordem_venda");
    }
    abriuInvoice = true;
  } else if (aba == TabFinanceiro) {
    if (!abriuFinanceiro) {
      Reabre(Q_Desconto, "id_ordem_venda", "id_ordem_venda");
      Reabre(Q_ContratoCambio, "id_ordem_Venda", "id_ordem_venda");
      Reabre(Q_ResumoFinanceiro, "id_ordem_venda", "id_ordem_venda");
      double total = 0;
      try {
        const Variant v = DTVInvoice->DataController().Summary.FooterSummaryValues(0);
        if (!v.IsNullOrEmpty()) total = v.AsFloat();
      } catch (const Exception&) {
        total = 0;  // an unreadable summary counts as none
      }
      const double aplicado = Q_ContratoCambio->FieldByName("valor_total_aplicado")->AsFloat();
      lbSaldoAplicacaoContrato->SetCaption(FormatFloat(",0.00", total - aplicado));
    }
    abriuFinanceiro = true;
  } else if (aba == TabDocumento) {
    if (!abriuDocumentos) {
      Reabre(Q_OrdemVendaDocumento, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
      // The print button follows the model rows of the order now shown.
      B_ImprimeDocumento->SetEnabled(!Q_OrdemVendaDocumento->IsEmpty());
    }
    abriuDocumentos = true;
  } else if (aba == TabDocsAnexos) {
    if (!abriuDocsAnexos) Reabre(qryDocsAnexos, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
    abriuDocsAnexos = true;
  } else if (aba == tabOrdensPagamento) {
    Reabre(Q_OrdensPagamento, "id_ordem_venda", "id_ordem_venda");
  }
}

// ---- toolbar ------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::B_GravaClick(TObject* Sender) {
  DBEdit1->SetFocus();
  for (TQuery* q : {Q_Invoice, Q_Container, Q_ContainerProduto, Q_Desconto, Q_OrdemLinhaOP})
    if (EmEdicao(q)) q->Post();
  GravaComIntegracao(Sender);
}

void TF_OrdemVendaExportacaoDetalhe::B_NovoClick(TObject* Sender) {
  DBEdit1->SetFocus();
  for (TQuery* q : {Q_Invoice, Q_Container, Q_ContainerProduto, Q_Desconto})
    if (EmEdicao(q)) q->Post();
  TF_DetailGrid5::B_NovoClick(Sender);
  rgCategoria->SetEnabled(true);
  rdgTipo->SetEnabled(true);
  rgCategoriaClick(rgCategoria);
  rdgTipoClick(rdgTipo);
}

void TF_OrdemVendaExportacaoDetalhe::B_SairClick(TObject* Sender) {
  DBEdit1->SetFocus();
  TF_DetailGrid5::B_SairClick(Sender);
}

// ---- category and type --------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::rgCategoriaClick(TObject*) {
  const bool c = Categoria_C();
  pnlTipo->SetEnabled(c);
  pnlTipo->SetVisible(c);
}

void TF_OrdemVendaExportacaoDetalhe::rgCategoriaPropertiesChange(TObject*) {
  AjustaAbasCategoria();
}

void TF_OrdemVendaExportacaoDetalhe::rdgTipoClick(TObject*) {
  if (!Categoria_C()) return;
  TabLinhaProducao->SetTabVisible(rdgTipo->ItemIndex() == 0);
  tabOrdemCompra->SetTabVisible(rdgTipo->ItemIndex() == 2);
}

// ---- satellite buttons --------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::SpeedButton9Click(TObject*) {
  if (F_OrdemVendaExportacaoComplemento != nullptr)
    MostraComplemento(F_OrdemVendaExportacaoComplemento->GroupBox2);
}

void TF_OrdemVendaExportacaoDetalhe::SpeedButton10Click(TObject*) {
  if (F_OrdemVendaExportacaoComplemento != nullptr)
    MostraComplemento(F_OrdemVendaExportacaoComplemento->GroupBox1);
}

void TF_OrdemVendaExportacaoDetalhe::SpeedButton11Click(TObject*) {
  if (F_OrdemVendaExportacaoComplemento != nullptr)
    MostraComplemento(F_OrdemVendaExportacaoComplemento->GroupBox3);
}

void TF_OrdemVendaExportacaoDetalhe::btnCopiarClick(TObject*) {
  if (!btnCopiar->Enabled()) return;
  F_OrdemVendaExportacaoCopia->ShowModal();
  Q_Produto->Close();
  Q_Produto->Open();
}

void TF_OrdemVendaExportacaoDetalhe::btnAddObservacaoExigenciaClick(TObject*) {
  F_OrdemVendaDetalheExigencia = CreateForm<TF_OrdemVendaDetalheExigencia>(this);
  try {
    F_OrdemVendaDetalheExigencia->ShowModal();
  } catch (...) {
    F_OrdemVendaDetalheExigencia->Free();
    F_OrdemVendaDetalheExigencia = nullptr;
    throw;
  }
  F_OrdemVendaDetalheExigencia->Free();
  F_OrdemVendaDetalheExigencia = nullptr;
}
