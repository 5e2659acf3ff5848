#include "export_finance/U_OrdemCompraDiretaDetalhe.h"

#include "export_finance/CompraDiretaNaoConstruido.h"
#include "export_finance/U_OrdemCompraDireta.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

TF_OrdemCompraDiretaDetalhe* F_OrdemCompraDiretaDetalhe = nullptr;

namespace {

const char* const kSqlItemCompra[] = {
    "SELECT TMP.*,",
    "       TMP.SUBTOTAL + TMP.TOTAL_FRETE - TMP.TOTAL_DESCONTO + TMP.TOTAL_ACRESCIMO + TMP.TOTAL_IPI + "
    "TOTAL_ST "
    "TOTAL_GERAL,",
    "       SUM(DECODE(TMP.ID_TIPO_MATERIAL_BRC, NULL, 0, 1)) OVER() ITENS_BRC_RASTREADO",
    "  FROM (SELECT IC.ID_ITEM_COMPRA,",
    "               IC.ANO_ORDEM_COMPRA,",
    "               IC.NUMERO_ORDEM_COMPRA,",
    "               IC.CODIGO_MATERIAL,",
    "               IC.QUANTIDADE,",
    "               IC.CODIGO_UNIDADE_MEDIDA,",
    "               IC.VALOR_UNITARIO,",
    "               IC.PERCENTUAL_IPI,",
    "               IC.TIPO_APLICACAO,",
    "               IC.QUANTIDADE_GERADA,",
    "               IC.TIPO_FRETE,",
    "               NVL(IC.VALOR_IPI, 0) VALOR_IPI,",
    "               NVL(IC.VALOR_ICMS_ST, 0) VALOR_ICMS_ST,",
    "               NVL(IC.DESCONTO_PERCENTUAL, 0) DESCONTO_PERCENTUAL,",
    "               NVL(IC.DESCONTO_VALOR, 0) DESCONTO_VALOR,",
    "               NVL(IC.DESCONTO_PROMOCIONAL, 0) DESCONTO_PROMOCIONAL,",
    "               NVL(IC.DESCONTO_OUTROS, 0) DESCONTO_OUTROS,",
    "               NVL(IC.ACRESCIMO_PERCENTUAL, 0) ACRESCIMO_PERCENTUAL,",
    "               NVL(IC.ACRESCIMO_VALOR, 0) ACRESCIMO_VALOR,",
    "               NVL(IC.VALOR_TOTAL, 0) VALOR_TOTAL,",
    "               NVL(IC.TIPO_IPI, 'P') TIPO_IPI,",
    "               DECODE(NVL(IC.TIPO_IPI, 'P'), 'P', NVL(IC.PERCENTUAL_IPI,0), NVL(IC.VALOR_IPI,0)) IPI,",
    "               NVL(IC.MARCA, 'DEFAULT') MARCA,",
    "               NVL(IC.VALOR_TOTAL,0) + NVL(IC.VALOR_IPI,0)  + NVL(IC.VALOR_ICMS_ST,0) TOTAL_ITEM,",
    "               M.NOME DESCRICAO_MATERIAL,",
    "               SUM(NVL(IC.VALOR_TOTAL, 0)) OVER() SUBTOTAL,",
    "               SUM(NVL(IC.VALOR_TOTAL, 0)) OVER() + SUM(NVL(IC.VALOR_IPI, 0)) OVER() +",
    "               SUM(NVL(IC.VALOR_ICMS_ST, 0)) OVER() VALOR_TOTAL_ITEM,",
    "               SUM(NVL(IC.VALOR_ICMS_ST, 0)) OVER() TOTAL_ST,",
    "               SUM(NVL(IC.VALOR_IPI, 0)) OVER() TOTAL_IPI,",
    "               NVL(:VALOR_FRETE, 0) TOTAL_FRETE,",
    "               NVL(:DESCONTO_COMERCIAL, 0) TOTAL_DESCONTO,",
    "               NVL(:ACRESCIMO_COMERCIAL, 0) TOTAL_ACRESCIMO,",
    "               M.ID_TIPO_MATERIAL_BRC,",
    "               BTM.DESCRICAO DESCRICAO_TIPO_MATERIAL_BRC,",
    "               M.CODIGO_FAMILIA,",
    "               M.CODIGO_GRUPO",
    "          FROM KORVA_MAT.ITEM_COMPRA IC,",
    "               KORVA_MAT.MATERIAL M,",
    "               KORVA_MAT.BRC_TIPO_MATERIAL BTM",
    "         WHERE BTM.ID_TIPO_MATERIAL_BRC (+) = M.ID_TIPO_MATERIAL_BRC",
    "           AND IC.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
    "           AND IC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA",
    "           AND IC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA) TMP",
    " ORDER BY TMP.ID_ITEM_COMPRA"};

const char* const kSqlItensOcorrencias[] = {
    "select oc.id_nota_entrada_ocorrencia id_ocorrencias,",
    // The occurrence's situation as its group shows it; any other value counts as pending.
    "       DECODE(oc.situacao, 'A', 'Aguardando Aprovação', 'R', 'Resolvida', 'Pendente') "
    "situacao_ocorrencia,",
    "       d.descricao divergencia,",
    "       DECODE(d.tipo, 'NO', 'Nota Entrada x Ordem Compra', 'NF', 'Nota Entrada x Físico') tipo,",
    "       i.id_ocorrencia ocorrencia,", "       o.descricao descricao_ocorrencia,",
    "       i.justificativa,",
    "       DECODE(i.situacao, 'P', 'Pendente', 'N', 'Aguardando Aprovação', 'A', 'Aprovada', 'R', "
    "'Reprovada') "
    "situacao,",
    "       i.usuario_criacao,", "       TO_CHAR(i.data_criacao, 'dd/mm/yyyy') data_criacao,",
    "       i.usuario_aprovacao,", "       TO_CHAR(i.data_aprovacao, 'dd/mm/yyyy') data_aprovacao",
    "  from korva_mat.nota_entrada_ocorr_item i,", "       korva_mat.nota_entrada_divergencia d,",
    "       korva_mat.ocorrencias_compras o,", "       korva_mat.nota_entrada_ocorrencia oc",
    " where d.id_divergencia = i.id_divergencia", "   and o.id_ocorrencia(+) = i.id_ocorrencia",
    "   and oc.id_nota_entrada_ocorrencia = i.id_nota_entrada_ocorrencia",
    "   and oc.ano_ordem_compra = :ano_ordem_compra", "   and oc.numero_ordem_compra = :numero_ordem_compra",
    " order by oc.id_nota_entrada_ocorrencia, i.id_nota_entrada_ocorr_item"};

const char* const kSqlHistorico[] = {"select l.id_nota_entrada_ocorrencia id_ocorrencias,",
                                     "       DECODE(oc.situacao, 'A', 'Aguardando Aprovação', 'R', "
                                     "'Resolvida', 'Pendente') situacao_ocorrencia,",
                                     "       l.descricao,",
                                     "       l.data,",
                                     "       l.usuario,",
                                     "       l.nome",
                                     "  from korva_mat.nota_entrada_ocorr_log l,",
                                     "       korva_mat.nota_entrada_ocorrencia oc",
                                     " where oc.id_nota_entrada_ocorrencia = l.id_nota_entrada_ocorrencia",
                                     "   and oc.ano_ordem_compra = :ano_ordem_compra",
                                     "   and oc.numero_ordem_compra = :numero_ordem_compra",
                                     " order by data DESC"};

const std::vector<std::string> kColunasItemCalculadas = {"TOTAL_GERAL",
                                                         "ITENS_BRC_RASTREADO",
                                                         "IPI",
                                                         "TOTAL_ITEM",
                                                         "DESCRICAO_MATERIAL",
                                                         "SUBTOTAL",
                                                         "VALOR_TOTAL_ITEM",
                                                         "TOTAL_ST",
                                                         "TOTAL_FRETE",
                                                         "TOTAL_DESCONTO",
                                                         "TOTAL_ACRESCIMO",
                                                         "TOTAL_IPI",
                                                         "ID_TIPO_MATERIAL_BRC",
                                                         "DESCRICAO_TIPO_MATERIAL_BRC",
                                                         "CODIGO_FAMILIA",
                                                         "CODIGO_GRUPO"};

template <std::size_t N>
void Texto(TFDQuery* q, const char* const (&linhas)[N]) {
  for (const char* l : linhas) q->SQL()->Add(l);
}

TFDQuery* Consulta(TComponent* owner, const std::string& nome, TFDConnection* conexao) {
  auto* q = new TFDQuery(owner);
  q->SetName(nome);
  q->SetConnection(conexao);
  return q;
}

TDataSource* Fonte(TComponent* owner, const std::string& nome, TDataSet* dados) {
  auto* ds = new TDataSource(owner);
  ds->SetName(nome);
  ds->SetDataSet(dados);
  return ds;
}

// A code of 0, or none, means no code: the descriptions are cleared without a word.
bool SemCodigo(TField* f) {
  const std::string s = Trim(f->AsString());
  return f->IsNull() || s.empty() || s == "0";
}

void Recusa(const std::string& texto) {
  MessageDlg(texto, mtError, {mbOK}, 0);
  Abort();
}

TcxGridDBColumn* Coluna(TcxGridDBTableView* view, const std::string& campo, const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  c->SetName(view->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  c->Options.Editing = false;
  return c;
}

TcxGridDBBandedColumn* ColunaBanda(TcxGridDBBandedTableView* view, const std::string& campo,
                                   const std::string& titulo, int banda) {
  auto* c = static_cast<TcxGridDBBandedColumn*>(view->CreateColumn());
  c->SetName(view->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  c->Options.Editing = false;
  c->Position.BandIndex = banda;
  return c;
}

TcxGridDBBandedTableView* GradeDivergencias(TComponent* owner, TWinControl* parent, const std::string& grade,
                                            const std::string& nome, TDataSource* fonte,
                                            std::vector<std::string> bandas, TcxGrid*& controle) {
  controle = NewControl<TcxGrid>(owner, parent, grade);
  controle->Align = alClient;
  auto* v = new TcxGridDBBandedTableView(owner);
  v->SetName(nome);
  v->DataController().SetDataSource(fonte);
  v->OptionsData.Editing = false;
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  for (std::string& b : bandas) v->Bands.push_back(TcxGridBand{std::move(b), true, 0});
  controle->Levels(0)->SetGridView(v);
  return v;
}

}  // namespace

TF_OrdemCompraDiretaDetalhe::TF_OrdemCompraDiretaDetalhe(TComponent* AOwner) : TCF_DetailGridXE(AOwner) {
  SetName("F_OrdemCompraDiretaDetalhe");
  SetCaption("Detalhes Compra Direta");
  lista_ = dynamic_cast<TF_OrdemCompraDireta*>(AOwner);
  TDataSource* ds = lista_ != nullptr ? lista_->dsMainTable : nullptr;
  if (lista_ != nullptr) MainTable = lista_->MainTable;
  TFDConnection* conexao = MainTable != nullptr ? MainTable->Connection() : nullptr;

  // ---- queries ----
  Q_ItemCompra = Consulta(this, "Q_ItemCompra", conexao);
  Q_ItemCompra->SetCachedUpdates(true);
  Q_ItemCompra->UpdateOptions.UpdateTableName = "KORVA_MAT.ITEM_COMPRA";
  Texto(Q_ItemCompra, kSqlItemCompra);
  Q_ItemCompra->AfterOpen = [this](TDataSet* d) { Q_ItemCompraAfterOpen(d); };
  DS_ItemCompra = Fonte(this, "DS_ItemCompra", Q_ItemCompra);

  Q_TipoAcrescimoDesconto = Consulta(this, "Q_TipoAcrescimoDesconto", conexao);
  Q_TipoAcrescimoDesconto->SQL()->Add("SELECT 'P' TIPO, '%' DESCRICAO FROM DUAL");
  Q_TipoAcrescimoDesconto->SQL()->Add("UNION ALL");
  Q_TipoAcrescimoDesconto->SQL()->Add("SELECT 'V' TIPO, '$' DESCRICAO FROM DUAL");
  DS_TipoAcrescimoDesconto = Fonte(this, "DS_TipoAcrescimoDesconto", Q_TipoAcrescimoDesconto);

  Q_ItensOcorencias = Consulta(this, "Q_ItensOcorencias", conexao);
  Texto(Q_ItensOcorencias, kSqlItensOcorrencias);
  DS_ItensOcorencias = Fonte(this, "DS_ItensOcorencias", Q_ItensOcorencias);
  Q_Historico = Consulta(this, "Q_Historico", conexao);
  Texto(Q_Historico, kSqlHistorico);
  DS_Historico = Fonte(this, "DS_Historico", Q_Historico);
  DS_CondicaoPagamento = Fonte(this, "DS_CondicaoPagamento", nullptr);

  auto rotulo = [this](TWinControl* pai, const char* nome, const char* texto) {
    auto* l = NewControl<TLabel>(this, pai, nome);
    l->SetCaption(texto);
    return l;
  };
  auto editor = [this, ds](TWinControl* pai, const char* nome, const char* campo) {
    auto* e = NewControl<TDBEdit>(this, pai, nome);
    e->SetDataSource(ds);
    e->SetDataField(campo);
    e->TabStop = true;
    return e;
  };
  auto mostra = [&](TWinControl* pai, const char* nome, const char* campo) {
    TDBEdit* e = editor(pai, nome, campo);
    e->SetReadOnly(true);
    e->TabStop = false;
    e->Color = clBtnFace;
    return e;
  };
  auto data = [this, ds](TWinControl* pai, const char* nome, const char* campo) {
    auto* e = NewControl<TcxDBDateEdit>(this, pai, nome);
    e->DataBinding.SetDataSource(ds);
    e->DataBinding.SetDataField(campo);
    e->Properties.SaveTime = false;
    e->TabStop = true;
    return e;
  };
  auto botao = [this](TWinControl* pai, const char* nome, const char* dica, TNotifyEvent clique) {
    auto* b = NewControl<TSpeedButton>(this, pai, nome);
    b->Hint = dica;
    b->OnClick = std::move(clique);
    return b;
  };
  auto texto = [this](TWinControl* pai, const char* nome, TDataSource* fonte, const char* campo) {
    auto* t = NewControl<TDBText>(this, pai, nome);
    t->SetDataSource(fonte);
    t->DataField = campo;
    return t;
  };
  // F3 in a code editor is its lookup button.
  auto f3 = [](TDBEdit* e, TSpeedButton* b) {
    e->OnKeyDown = [b](TObject*, uint16_t& Key, TShiftState) {
      if (Key == VK_F3) b->Click();
    };
  };

  // ---- toolbar ----
  B_FecharReabrir = NewControl<TSpeedButton>(this, this, "B_FecharReabrir");
  B_FecharReabrir->SetCaption("&Fechar");
  B_FecharReabrir->Hint = "Fechar/Reabrir Compra Direta";
  B_FecharReabrir->OnClick = [this](TObject* s) { B_FecharReabrirClick(s); };

  // ---- header ----
  lblEmpresa = rotulo(this, "lblEmpresa", "Empresa");
  edtEmpresa = mostra(this, "edtEmpresa", "DESCRICAO_EMPRESA");
  lblFornecedor = rotulo(this, "lblFornecedor", "Fornecedor");
  edtFornecedor = editor(this, "edtFornecedor", "CODIGO_FORNECEDOR");
  edtFornecedor->OnExit = [this](TObject* s) { edtFornecedorExit(s); };
  btnFornecedor = botao(this, "btnFornecedor", "Fornecedor", [this](TObject* s) { btnFornecedorClick(s); });
  edtRazaoSocialFornecedor = mostra(this, "edtRazaoSocialFornecedor", "RAZAO_SOCIAL_FORNECEDOR");
  lblCategoria = rotulo(this, "lblCategoria", "Categoria");
  edtCategoria = editor(this, "edtCategoria", "CODIGO_CATEGORIA");
  edtCategoria->OnExit = [this](TObject* s) { edtCategoriaExit(s); };
  btnCategoria = botao(this, "btnCategoria", "Categoria", [this](TObject* s) { btnCategoriaClick(s); });
  edtDescricaoCategoria = mostra(this, "edtDescricaoCategoria", "DESCRICAO_CATEGORIA");
  lblEmissao = rotulo(this, "lblEmissao", "Emissão");
  edtEmissao = data(this, "edtEmissao", "DATA_EMISSAO");
  lblFaturamento = rotulo(this, "lblFaturamento", "Faturamento");
  edtFaturamento = data(this, "edtFaturamento", "DATA_FATURAMENTO");
  lblMoeda = rotulo(this, "lblMoeda", "Moeda");
  edtMoeda = editor(this, "edtMoeda", "CODIGO_INDICE");
  edtMoeda->OnExit = [this](TObject* s) { edtMoedaExit(s); };
  btnMoeda = botao(this, "btnMoeda", "Moeda", [this](TObject* s) { btnMoedaClick(s); });
  edtDescricaoMoeda = mostra(this, "edtDescricaoMoeda", "DESCRICAO_MOEDA_CIFRA");
  lblTotal = rotulo(this, "lblTotal", "Total");
  edtTotal = mostra(this, "edtTotal", "VALOR_TOTAL");
  DBCkB_Redespacho = NewControl<TDBCheckBox>(this, this, "DBCkB_Redespacho");
  DBCkB_Redespacho->SetCaption("Redespacho");
  DBCkB_Redespacho->SetDataSource(ds);
  DBCkB_Redespacho->SetDataField("REDESPACHO");
  DBCkB_Redespacho->ValueChecked = "1";
  DBCkB_Redespacho->ValueUnchecked = "0";
  DBCkB_Redespacho->TabStop = true;
  DBCkB_Redespacho->OnClick = [this](TObject* s) { DBCkB_RedespachoClick(s); };
  lblDestino = rotulo(this, "lblDestino", "Destino");
  lblDestino->SetVisible(false);
  edtDestino = NewControl<TDBEdit>(this, this, "edtDestino");
  edtDestino->SetDataSource(lista_ != nullptr ? lista_->dsEmpresa : nullptr);
  edtDestino->SetDataField("RAZAO_SOCIAL");
  edtDestino->SetReadOnly(true);
  edtDestino->Color = clBtnFace;
  edtDestino->SetVisible(false);

  pnlOrdem = NewControl<TPanel>(this, this, "pnlOrdem");
  pnlOrdem->Align = alRight;
  lblNumeroOrdem = rotulo(pnlOrdem, "lblNumeroOrdem", "Ordem Compra");
  txtNumeroOrdem = texto(pnlOrdem, "txtNumeroOrdem", ds, "NUMERO_ORDEM");
  lblSituacao = rotulo(pnlOrdem, "lblSituacao", "Situação");
  txtSituacao = texto(pnlOrdem, "txtSituacao", ds, "SITUACAO_COMPRA");
  lblOrigem = rotulo(pnlOrdem, "lblOrigem", "Origem");
  txtOrigem = texto(pnlOrdem, "txtOrigem", ds, "ORIGEM_DESCRICAO");
  lblOrdemVenda = rotulo(pnlOrdem, "lblOrdemVenda", "Ordem Venda");
  txtOrdemVenda = texto(pnlOrdem, "txtOrdemVenda", ds, "ID_ORDEM_VENDA");
  imgBRCFOOD = NewControl<TImage>(this, pnlOrdem, "imgBRCFOOD");
  imgBRCFOOD->SetVisible(false);

  // ---- pages ----
  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
  PageControl1->Align = alClient;
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
  auto pagina = [this](const char* nome, const char* titulo) {
    auto* t = new TTabSheet(this);
    t->SetName(nome);
    t->SetCaption(titulo);
    t->SetPageControl(PageControl1);
    return t;
  };
  tabItensComprados = pagina("tabItensComprados", "Itens Comprados");
  tabCondicoesComerciais = pagina("tabCondicoesComerciais", "Condições Comerciais");
  tabEntrega = pagina("tabEntrega", "Entrega");
  tabObservacao = pagina("tabObservacao", "Observação");
  tabOcorrenciasDivergencias = pagina("tabOcorrenciasDivergencias", "Ocorrências de Divergências");

  // "Itens Comprados"
  cxGridItem = NewControl<TcxGrid>(this, tabItensComprados, "cxGridItem");
  cxGridItem->Align = alClient;
  cxGridItemDBTV = new TcxGridDBTableView(this);
  cxGridItemDBTV->SetName("cxGridItemDBTV");
  cxGridItemDBTV->DataController().SetDataSource(DS_ItemCompra);
  cxGridItemDBTV->OptionsData.Editing = false;
  cxGridItemDBTV->OptionsData.Inserting = false;
  cxGridItemDBTV->OptionsData.Deleting = false;
  if (lista_ != nullptr) cxGridItemDBTV->Styles.StyleSheet = lista_->Default;
  cxGridItem->Levels(0)->SetGridView(cxGridItemDBTV);
  Coluna(cxGridItemDBTV, "CODIGO_MATERIAL", "Material");
  Coluna(cxGridItemDBTV, "DESCRICAO_MATERIAL", "Descrição");
  Coluna(cxGridItemDBTV, "MARCA", "Marca");
  Coluna(cxGridItemDBTV, "QUANTIDADE", "Qtde");
  Coluna(cxGridItemDBTV, "CODIGO_UNIDADE_MEDIDA", "Und");
  Coluna(cxGridItemDBTV, "VALOR_UNITARIO", "Vlr. Unit.");
  Coluna(cxGridItemDBTV, "PERCENTUAL_IPI", "% IPI");
  Coluna(cxGridItemDBTV, "VALOR_ICMS_ST", "ST");
  Coluna(cxGridItemDBTV, "TOTAL_ITEM", "Valor Total");
  auto itens = [](TObject*) { compra_direta_nao_construido::Chama(compra_direta_nao_construido::kItens); };
  B_Adiciona = botao(tabItensComprados, "B_Adiciona", "Inclui Itens Compra", itens);
  B_Altera = botao(tabItensComprados, "B_Altera", "Altera Itens Compra", itens);
  B_Exclui = botao(tabItensComprados, "B_Exclui", "Exclui Itens Compra", itens);
  cxGridItemDBTV->OnDblClick = itens;
  auto total = [&](const char* nome, const char* titulo, const char* campo) {
    rotulo(tabItensComprados, (std::string("lblTot") + (nome + 3)).c_str(), titulo);
    TDBText* t = texto(tabItensComprados, nome, DS_ItemCompra, campo);
    t->Alignment = taRightJustify;
    return t;
  };
  txtSubTotal = total("txtSubTotal", "SubTotal", "SUBTOTAL");
  txtValorFrete = total("txtValorFrete", "Valor Frete", "TOTAL_FRETE");
  txtDesconto = total("txtDesconto", "Desconto", "TOTAL_DESCONTO");
  txtAcrescimo = total("txtAcrescimo", "Acréscimo", "TOTAL_ACRESCIMO");
  txtIPI = total("txtIPI", "IPI", "TOTAL_IPI");
  txtST = total("txtST", "ST", "TOTAL_ST");
  txtTotalCompra = total("txtTotalCompra", "Total Compra", "TOTAL_GERAL");

  // "Condições Comerciais"
  lblPrazoPagamento = rotulo(tabCondicoesComerciais, "lblPrazoPagamento", "Prazo Pagamento");
  cmbPrazoPagamento = NewControl<TcxDBLookupComboBox>(this, tabCondicoesComerciais, "cmbPrazoPagamento");
  cmbPrazoPagamento->DataBinding.SetDataSource(ds);
  cmbPrazoPagamento->DataBinding.SetDataField("ID_CONDICAO_PAGAMENTO_COMPRA");
  cmbPrazoPagamento->Properties.KeyFieldNames = "ID_CONDICAO_PAGAMENTO_COMPRA";
  cmbPrazoPagamento->Properties.ListFieldNames = "DESCRICAO_CONDICAO_PAGAMENTO";
  cmbPrazoPagamento->TabStop = true;
  auto tipo = [&](const char* nome, const char* campo) {
    auto* c = NewControl<TDBLookupComboBox>(this, tabCondicoesComerciais, nome);
    c->SetDataSource(ds);
    c->SetDataField(campo);
    c->ListSource = DS_TipoAcrescimoDesconto;
    c->KeyField = "TIPO";
    c->ListField = "DESCRICAO";
    c->TabStop = true;
    return c;
  };
  lblDesconto = rotulo(tabCondicoesComerciais, "lblDesconto", "Desconto");
  edtDesconto = editor(tabCondicoesComerciais, "edtDesconto", "DESCONTO");
  edtDesconto->OnExit = [this](TObject* s) { edtDescontoExit(s); };
  cmbTipoDesconto = tipo("cmbTipoDesconto", "TIPO_DESCONTO");
  cmbTipoDesconto->OnExit = [this](TObject* s) { cmbTipoDescontoExit(s); };
  lblAcrescimo = rotulo(tabCondicoesComerciais, "lblAcrescimo", "Acréscimo");
  edtAcrescimo = editor(tabCondicoesComerciais, "edtAcrescimo", "ACRESCIMOS");
  edtAcrescimo->OnExit = [this](TObject* s) { edtAcrescimoExit(s); };
  cmbTipoAcrescimo = tipo("cmbTipoAcrescimo", "TIPO_ACRESCIMO");
  cmbTipoAcrescimo->OnExit = [this](TObject* s) { cmbTipoAcrescimoExit(s); };
  lblDescontoPrazo = rotulo(tabCondicoesComerciais, "lblDescontoPrazo", "Desconto Prazo Pagamento");
  edtDescontoPrazo = mostra(tabCondicoesComerciais, "edtDescontoPrazo", "DESCONTO2");
  lblPercentualPrazo = rotulo(tabCondicoesComerciais, "lblPercentualPrazo", "%");
  lblPrevisaoEntrega = rotulo(tabCondicoesComerciais, "lblPrevisaoEntrega", "Previsão de Entrega");
  edtPrevisaoEntrega = data(tabCondicoesComerciais, "edtPrevisaoEntrega", "PREVISAO_ENTREGA");
  gbParcelas = NewControl<TGroupBox>(this, tabCondicoesComerciais, "gbParcelas");
  gbParcelas->SetCaption("Parcelas");
  cxGridParcelas = NewControl<TcxGrid>(this, gbParcelas, "cxGridParcelas");
  cxGridParcelas->Align = alClient;
  cxGridParcelasDBTV = new TcxGridDBTableView(this);
  cxGridParcelasDBTV->SetName("cxGridParcelasDBTV");
  cxGridParcelasDBTV->DataController().SetDataSource(DS_CondicaoPagamento);
  cxGridParcelasDBTV->OptionsData.Inserting = false;
  cxGridParcelasDBTV->OptionsData.Deleting = false;
  cxGridParcelasDBTV->OptionsView.Footer = true;
  cxGridParcelasDBTV->OptionsView.GroupByBox = false;
  cxGridParcelas->Levels(0)->SetGridView(cxGridParcelasDBTV);
  Coluna(cxGridParcelasDBTV, "DATA_VENCIMENTO", "Data Pagamento")->Options.Editing = true;
  TcxGridDBColumn* parcela = Coluna(cxGridParcelasDBTV, "VALOR_PARCELA", "Valor Parcela");
  parcela->Options.Editing = true;
  parcela->Summary.FooterKind = skSum;
  parcela->Summary.FooterFormat = "###,###,##0.00";
  auto parcelas = [](TObject*) {
    compra_direta_nao_construido::Chama(compra_direta_nao_construido::kCondicoesPagamento);
  };
  btnAlteraParcela = botao(gbParcelas, "btnAlteraParcela", "Altera Parcela", parcelas);
  btnGeraParcelas = botao(gbParcelas, "btnGeraParcelas", "Regerar Parcelas", parcelas);

  // "Entrega"
  lblLocalEntrega = rotulo(tabEntrega, "lblLocalEntrega", "Local de Entrega");
  edtLocalEntrega = editor(tabEntrega, "edtLocalEntrega", "SEQUENCIAL_LOCAL_ENTREGA");
  edtLocalEntrega->OnExit = [this](TObject* s) { edtLocalEntregaExit(s); };
  btnLocalEntrega = botao(tabEntrega, "btnLocalEntrega", "Local de Entrega",
                          [this](TObject* s) { btnLocalEntregaClick(s); });
  edtDescricaoLocalEntrega = mostra(tabEntrega, "edtDescricaoLocalEntrega", "LOCAL_ENTREGA");
  lblTransportadora = rotulo(tabEntrega, "lblTransportadora", "Transportadora");
  edtTransportadora = editor(tabEntrega, "edtTransportadora", "SEQUENCIAL_TRANSPORTADORA");
  edtTransportadora->OnExit = [this](TObject* s) { edtTransportadoraExit(s); };
  btnTransportadora = botao(tabEntrega, "btnTransportadora", "Transportadora",
                            [this](TObject* s) { btnTransportadoraClick(s); });
  edtRazaoSocialTransportadora =
      mostra(tabEntrega, "edtRazaoSocialTransportadora", "RAZAO_SOCIAL_TRANSPORTADORA");
  rgFretePorConta = NewControl<TDBRadioGroup>(this, tabEntrega, "rgFretePorConta");
  rgFretePorConta->SetCaption("Frete por Conta");
  rgFretePorConta->SetDataSource(ds);
  rgFretePorConta->SetDataField("TIPO_FRETE");
  rgFretePorConta->Columns = 3;
  for (const char* item : {"Emitente", "Destinatário", "A Retirar"}) rgFretePorConta->Items().Add(item);
  for (const char* valor : {"C", "F", "R"}) rgFretePorConta->Values.Add(valor);
  rgFretePorConta->TabStop = true;
  lblValorFrete = rotulo(tabEntrega, "lblValorFrete", "Valor Frete");
  edtValorFrete = editor(tabEntrega, "edtValorFrete", "FRETE");

  // "Observação"
  gbJustificativa = NewControl<TGroupBox>(this, tabObservacao, "gbJustificativa");
  gbJustificativa->SetCaption("Justificativa");
  gbJustificativa->Align = alClient;
  edtJustificativa = NewControl<TDBMemo>(this, gbJustificativa, "edtJustificativa");
  edtJustificativa->SetDataSource(ds);
  edtJustificativa->SetDataField("OBSERVACAO");
  edtJustificativa->Align = alClient;
  edtJustificativa->TabStop = true;

  // "Ocorrências de Divergências"
  gbDetalhesDivergencias = NewControl<TGroupBox>(this, tabOcorrenciasDivergencias, "gbDetalhesDivergencias");
  gbDetalhesDivergencias->SetCaption(" Detalhes das Divergências ");
  view_ItensOcorrencias = GradeDivergencias(
      this, gbDetalhesDivergencias, "cxGridItensOcorrencias", "view_ItensOcorrencias", DS_ItensOcorencias,
      {"Divergência", "Ocorrência de Resolução", "Criação", "Aprovação"}, cxGridItensOcorrencias);
  ColunaBanda(view_ItensOcorrencias, "ID_OCORRENCIAS", "ID Ocorrências", 0)->GroupIndex = 0;
  ColunaBanda(view_ItensOcorrencias, "SITUACAO_OCORRENCIA", "Situação", 0)->GroupIndex = 1;
  ColunaBanda(view_ItensOcorrencias, "DIVERGENCIA", "Divergência", 0);
  ColunaBanda(view_ItensOcorrencias, "TIPO", "Tipo", 0);
  auto* ocorrencia = ColunaBanda(view_ItensOcorrencias, "OCORRENCIA", "Ocorrência", 1);
  ocorrencia->SetPropertiesClass<TcxButtonEditProperties>("TcxButtonEditProperties");
  ColunaBanda(view_ItensOcorrencias, "DESCRICAO_OCORRENCIA", "Descrição", 1);
  ColunaBanda(view_ItensOcorrencias, "JUSTIFICATIVA", "Justificativa", 1);
  ColunaBanda(view_ItensOcorrencias, "SITUACAO", "Situação", 1);
  ColunaBanda(view_ItensOcorrencias, "USUARIO_CRIACAO", "Usuário", 2);
  ColunaBanda(view_ItensOcorrencias, "DATA_CRIACAO", "Data", 2);
  ColunaBanda(view_ItensOcorrencias, "USUARIO_APROVACAO", "Usuário", 3);
  ColunaBanda(view_ItensOcorrencias, "DATA_APROVACAO", "Data", 3);
  if (lista_ != nullptr) view_ItensOcorrencias->Styles.StyleSheet = lista_->Default2;

  gbHistorico = NewControl<TGroupBox>(this, tabOcorrenciasDivergencias, "gbHistorico");
  gbHistorico->SetCaption(" Histórico ");
  view_ConsultaLog =
      GradeDivergencias(this, gbHistorico, "cxGridConsultaLog", "view_ConsultaLog", DS_Historico,
                        {"Ocorrência", "Estação de Trabalho"}, cxGridConsultaLog);
  ColunaBanda(view_ConsultaLog, "ID_OCORRENCIAS", "ID Ocorrências", 0)->GroupIndex = 0;
  ColunaBanda(view_ConsultaLog, "SITUACAO_OCORRENCIA", "Situação", 0)->GroupIndex = 1;
  ColunaBanda(view_ConsultaLog, "DESCRICAO", "Descrição", 0);
  ColunaBanda(view_ConsultaLog, "DATA", "Data", 0);
  ColunaBanda(view_ConsultaLog, "USUARIO", "Usuário", 0);
  ColunaBanda(view_ConsultaLog, "NOME", "Nome", 1);
  if (lista_ != nullptr) view_ConsultaLog->Styles.StyleSheet = lista_->Default2;

  f3(edtFornecedor, btnFornecedor);
  f3(edtCategoria, btnCategoria);
  f3(edtMoeda, btnMoeda);
  f3(edtLocalEntrega, btnLocalEntrega);
  f3(edtTransportadora, btnTransportadora);
  FirstTabField = edtFornecedor;
  SetActiveControl(edtFornecedor);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  Novo1->OnClick = [this](TObject* s) { Novo1Click(s); };
  Grava1->OnClick = [this](TObject* s) { Grava1Click(s); };
  Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
}

// ---- opening and closing ------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::FormCreate(TObject* Sender) {
  TCF_DetailGridXE::FormCreate(Sender);
}

void TF_OrdemCompraDiretaDetalhe::FormShow(TObject* Sender) {
  FirstTabField = edtFornecedor;
  TCF_DetailGridXE::FormShow(Sender);
  TFDQuery* parametros = lista_->Q_Parametros;
  parametros->Close();
  parametros->ParamByName("CODIGO_EMPRESA")
      ->SetAsFloat(lista_->qryEmpresa->Active() ? lista_->qryEmpresa->FieldByName("CODIGO_EMPRESA")->AsFloat()
                                                : 0);
  parametros->Open();
  FItensRastreados = -1;
  PageControl1->SetActivePage(tabItensComprados);
  CalculaTotais();
  AbreCondicoesPagamento();
  const bool ordemVenda = MainTable->FieldByName("ORIGEM")->AsString() == "O";
  lblOrdemVenda->SetVisible(ordemVenda);
  txtOrdemVenda->SetVisible(ordemVenda);
  condicaoPagamentoCompraOld = MainTable->FieldByName("ID_CONDICAO_PAGAMENTO_COMPRA")->AsFloat();
  AtualizaCorSituacao();
  edtCategoriaExit(Sender);
  Q_TipoAcrescimoDesconto->Close();
  Q_TipoAcrescimoDesconto->Open();
  const std::string situacao = MainTable->FieldByName("SITUACAO_COMPRA")->AsString();
  B_FecharReabrir->SetEnabled(situacao == "Pendente" || situacao == "Liberado Aprovação" ||
                              situacao == "Aguardando Recebimento" || situacao == "Recebimento em Atraso");
  B_FecharReabrir->SetCaption(situacao == "Pendente" ? "&Fechar" : "&Reabrir");
  permiteAlteracao = B_FecharReabrir->Caption() == "&Fechar";
  HabilitaCamposOrdem();
  tabOcorrenciasDivergencias->SetTabVisible(
      parametros->FieldByName("UTILIZA_CONSOLE_DIVERGENCIA")->AsInteger() == 1);
}

void TF_OrdemCompraDiretaDetalhe::FormClose(TObject*, TCloseAction& Action) {
  if (MainTable == nullptr || NO_Update) return;
  if (EmEdicaoOrdem()) ExecutaOnExit();
  if (!(MainTable->UpdatesPending() || RegistroAlteradoXE(MainTable))) return;
  switch (MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: {
      const TCloseAction pedida = Action;
      // A failing check or save keeps the window open.
      Action = caNone;
      if (!ValidaFechamento()) return;
      Grava();
      Action = pedida;
      break;
    }
    case mrNo:
      Cancela();
      break;
    default:
      Action = caNone;
      break;
  }
}

void TF_OrdemCompraDiretaDetalhe::B_NovoClick(TObject* Sender) {
  if (ValidaFechamento()) TCF_DetailGridXE::B_NovoClick(Sender);
}

void TF_OrdemCompraDiretaDetalhe::B_GravaClick(TObject* Sender) {
  if (ValidaFechamento()) TCF_DetailGridXE::B_GravaClick(Sender);
}

void TF_OrdemCompraDiretaDetalhe::B_FecharReabrirClick(TObject*) {
  compra_direta_nao_construido::Chama(compra_direta_nao_construido::kFechamento);
}

bool TF_OrdemCompraDiretaDetalhe::ValidaFechamento() {
  compra_direta_nao_construido::Chama(compra_direta_nao_construido::kFechamento);
  return true;
}

void TF_OrdemCompraDiretaDetalhe::AbreCondicoesPagamento() {
  compra_direta_nao_construido::Chama(compra_direta_nao_construido::kCondicoesPagamento);
}

bool TF_OrdemCompraDiretaDetalhe::EmEdicaoOrdem() const {
  return MainTable != nullptr && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

// ---- enabling and colours -----------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::HabilitaCamposOrdem() {
  const bool pode = permiteAlteracao;
  const TColor cor = pode ? clWindow : clBtnFace;
  for (TDBEdit* e : {edtFornecedor, edtCategoria, edtMoeda, edtLocalEntrega, edtTransportadora, edtAcrescimo,
                     edtDesconto, edtValorFrete}) {
    e->SetReadOnly(!pode);
    e->Color = cor;
  }
  for (TcxDBDateEdit* e : {edtEmissao, edtFaturamento, edtPrevisaoEntrega}) {
    e->Properties.ReadOnly = !pode;
    e->Style.Color = cor;
  }
  cmbPrazoPagamento->Properties.ReadOnly = !pode;
  cmbPrazoPagamento->Style.Color = cor;
  for (TDBLookupComboBox* c : {cmbTipoAcrescimo, cmbTipoDesconto}) {
    c->ReadOnly = !pode;
    c->Color = cor;
  }
  rgFretePorConta->ReadOnly = !pode;
  rgFretePorConta->Color = cor;
  rgFretePorConta->SetEnabled(pode);
  edtJustificativa->SetReadOnly(!pode);
  edtJustificativa->Color = cor;
  for (TSpeedButton* b : {btnFornecedor, btnCategoria, btnMoeda, btnLocalEntrega, btnTransportadora,
                          btnGeraParcelas, btnAlteraParcela, B_Adiciona, B_Exclui})
    b->SetEnabled(pode);
  DBCkB_Redespacho->SetEnabled(pode);
  cxGridParcelasDBTV->OptionsData.Editing = pode;
}

void TF_OrdemCompraDiretaDetalhe::AtualizaCorSituacao() {
  const std::string situacao = MainTable->FieldByName("SITUACAO_COMPRA")->AsString();
  txtSituacao->Font.Color = situacao == "Pendente" || situacao == "Reprovado" ? clRed : clNavy;
}

void TF_OrdemCompraDiretaDetalhe::DBCkB_RedespachoClick(TObject*) {
  const bool destino = DBCkB_Redespacho->Checked();
  lblDestino->SetVisible(destino);
  edtDestino->SetVisible(destino);
}

// ---- lookups ------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::Pesquisa(TSpeedButton* botao, TDBEdit* editor, const std::string& sql,
                                           Verificacao verifica) {
  if (!botao->Enabled()) return;
  if (editor->CanFocus()) editor->SetFocus();
  const Variant valor = F_PesquisaGlobalXE->Open(sql, 1, 2, 1, pgWordSearch, "");
  if (valor.IsNullOrEmpty()) return;
  if (!EmEdicaoOrdem()) MainTable->Edit();
  editor->Field()->SetValue(valor);
  (this->*verifica)(botao);
}

void TF_OrdemCompraDiretaDetalhe::btnFornecedorClick(TObject*) {
  Pesquisa(btnFornecedor, edtFornecedor,
           "SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\", F.CGC \"CNPJ\", F.CIDADE "
           "\"Cidade\" FROM KORVA_MAT.FORNECEDOR F ORDER BY F.RAZAO_SOCIAL",
           &TF_OrdemCompraDiretaDetalhe::edtFornecedorExit);
}

void TF_OrdemCompraDiretaDetalhe::btnCategoriaClick(TObject*) {
  Pesquisa(
      btnCategoria, edtCategoria,
      "SELECT CCD.CODIGO \"Código\", CCD.DESCRICAO \"Descrição\" FROM KORVA_MAT.CATEGORIA_COMPRA_DIRETA CCD "
      "WHERE CCD.ID_CATEGORIA_COMPRA_DIRETA > 1 ORDER BY CCD.CODIGO",
      &TF_OrdemCompraDiretaDetalhe::edtCategoriaExit);
}

void TF_OrdemCompraDiretaDetalhe::btnMoedaClick(TObject*) {
  Pesquisa(btnMoeda, edtMoeda,
           "SELECT I.CODIGO_INDICE \"Código\", I.CIFRA \"Cifra\", I.DESCRICAO \"Descrição\" FROM "
           "KORVA_FIN.INDICE I "
           "ORDER BY I.CODIGO_INDICE",
           &TF_OrdemCompraDiretaDetalhe::edtMoedaExit);
}

void TF_OrdemCompraDiretaDetalhe::btnLocalEntregaClick(TObject*) {
  Pesquisa(btnLocalEntrega, edtLocalEntrega,
           "SELECT LE.SEQUENCIAL_LOCAL_ENTREGA \"Código\", LE.DESCRICAO_LOCAL \"Descrição\" FROM "
           "KORVA_MAT.LOCAL_ENTREGA LE ORDER BY LE.DESCRICAO_LOCAL",
           &TF_OrdemCompraDiretaDetalhe::edtLocalEntregaExit);
}

void TF_OrdemCompraDiretaDetalhe::btnTransportadoraClick(TObject*) {
  Pesquisa(btnTransportadora, edtTransportadora,
           "SELECT TR.SEQUENCIAL_TRANSPORTADORA \"Código\", TR.RAZAO_SOCIAL \"Razão Social\" FROM "
           "KORVA_VEN.TRANSPORTADORA TR ORDER BY TR.RAZAO_SOCIAL",
           &TF_OrdemCompraDiretaDetalhe::edtTransportadoraExit);
}

// ---- code checks --------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::edtFornecedorExit(TObject*) {
  if (!edtFornecedor->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("CODIGO_FORNECEDOR");
  TField* nome = MainTable->FieldByName("RAZAO_SOCIAL_FORNECEDOR");
  if (SemCodigo(codigo)) {
    nome->Clear();
    return;
  }
  const Variant razao =
      BuscaValorXE("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", codigo->Value());
  if (razao.IsNull()) {
    nome->Clear();
    Recusa("ATENÇÃO! Fornecedor não localizado. Por favor verifique.");
  }
  nome->SetValue(razao);
  AbreCondicoesPagamento();
}

void TF_OrdemCompraDiretaDetalhe::edtCategoriaExit(TObject*) {
  if (!edtCategoria->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("CODIGO_CATEGORIA");
  const std::vector<TField*> colunas = {
      MainTable->FieldByName("ID_CATEGORIA_COMPRA_DIRETA"), MainTable->FieldByName("DESCRICAO_CATEGORIA"),
      MainTable->FieldByName("SOLICITA_JUSTIFICATIVA"), MainTable->FieldByName("APLICACAO")};
  auto limpa = [&] {
    for (TField* f : colunas) f->Clear();
  };
  if (SemCodigo(codigo)) {
    limpa();
    return;
  }
  auto categoria = BuscaRegistroXE("KORVA_MAT.CATEGORIA_COMPRA_DIRETA",
                                   "ID_CATEGORIA_COMPRA_DIRETA, DESCRICAO, SOLICITA_JUSTIFICATIVA, APLICACAO",
                                   "CODIGO", "", codigo->Value());
  if (categoria == nullptr) {
    limpa();
    Recusa("ATENÇÃO! Categoria não localizada. Por favor verifique.");
  }
  if (categoria->ParamByName("ID_CATEGORIA_COMPRA_DIRETA")->AsFloat() == 1) {
    limpa();
    Recusa("ATENÇÃO! Categoria (" + codigo->AsString() + " - " +
           categoria->ParamByName("DESCRICAO")->AsString() + ") não permitida. Por favor verifique.");
  }
  colunas[0]->SetValue(categoria->ParamByName("ID_CATEGORIA_COMPRA_DIRETA")->Value());
  colunas[1]->SetValue(categoria->ParamByName("DESCRICAO")->Value());
  colunas[2]->SetValue(categoria->ParamByName("SOLICITA_JUSTIFICATIVA")->Value());
  colunas[3]->SetValue(categoria->ParamByName("APLICACAO")->Value());
}

void TF_OrdemCompraDiretaDetalhe::edtMoedaExit(TObject*) {
  if (!edtMoeda->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("CODIGO_INDICE");
  TField* descricao = MainTable->FieldByName("DESCRICAO_MOEDA_CIFRA");
  if (SemCodigo(codigo)) {
    descricao->Clear();
    return;
  }
  auto moeda = BuscaRegistroXE("KORVA_FIN.INDICE", "CIFRA, DESCRICAO", "CODIGO_INDICE", "", codigo->Value());
  if (moeda == nullptr) {
    descricao->Clear();
    Recusa("ATENÇÃO! Moeda não localizada. Por favor verifique.");
  }
  descricao->SetAsString("(" + moeda->ParamByName("CIFRA")->AsString() + ") " +
                         moeda->ParamByName("DESCRICAO")->AsString());
}

void TF_OrdemCompraDiretaDetalhe::edtLocalEntregaExit(TObject*) {
  if (!edtLocalEntrega->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA");
  TField* descricao = MainTable->FieldByName("LOCAL_ENTREGA");
  if (SemCodigo(codigo)) {
    descricao->Clear();
    return;
  }
  auto local = BuscaRegistroXE("KORVA_MAT.LOCAL_ENTREGA", "DESCRICAO_LOCAL", "SEQUENCIAL_LOCAL_ENTREGA", "",
                               codigo->Value());
  if (local == nullptr) {
    descricao->Clear();
    Recusa("ATENÇÃO! Local de Entrega não localizado. Por favor verifique.");
  }
  descricao->SetValue(local->ParamByName("DESCRICAO_LOCAL")->Value());
}

void TF_OrdemCompraDiretaDetalhe::edtTransportadoraExit(TObject*) {
  if (!edtTransportadora->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("SEQUENCIAL_TRANSPORTADORA");
  TField* nome = MainTable->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA");
  if (SemCodigo(codigo)) {
    nome->Clear();
    return;
  }
  auto transportadora = BuscaRegistroXE("KORVA_VEN.TRANSPORTADORA", "RAZAO_SOCIAL",
                                        "SEQUENCIAL_TRANSPORTADORA", "", codigo->Value());
  if (transportadora == nullptr) {
    nome->Clear();
    Recusa("ATENÇÃO! Transportadora não localizada. Por favor verifique.");
  }
  nome->SetValue(transportadora->ParamByName("RAZAO_SOCIAL")->Value());
}

// ---- totals -------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::CalculaTotais() {
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  auto abre = [&](double desconto, double acrescimo) {
    Q_ItemCompra->Close();
    Q_ItemCompra->ParamByName("VALOR_FRETE")->SetAsFloat(campo("FRETE")->AsFloat());
    Q_ItemCompra->ParamByName("DESCONTO_COMERCIAL")->SetAsFloat(desconto);
    Q_ItemCompra->ParamByName("ACRESCIMO_COMERCIAL")->SetAsFloat(acrescimo);
    Q_ItemCompra->ParamByName("ANO_ORDEM_COMPRA")->SetAsFloat(campo("ANO_ORDEM_COMPRA")->AsFloat());
    Q_ItemCompra->ParamByName("NUMERO_ORDEM_COMPRA")->SetAsFloat(campo("NUMERO_ORDEM_COMPRA")->AsFloat());
    Q_ItemCompra->Open();
  };
  abre(0, 0);
  // Without items the order keeps its total.
  if (Q_ItemCompra->IsEmpty()) return;
  const double t = Q_ItemCompra->FieldByName("VALOR_TOTAL_ITEM")->AsFloat();
  const double d1 = campo("DESCONTO")->AsFloat();
  const bool d1Percentual = campo("TIPO_DESCONTO")->AsString() == "P";
  const double d2 = campo("DESCONTO2")->AsFloat();
  // With no item value a percent of it is 0: nothing divides by zero.
  double p = 0;
  if (d2 <= 0) {
    p = d1Percentual ? d1 : (t != 0 ? d1 * 100 / t : 0);
  } else if (d1 <= 0) {
    p = d2;
  } else if (t != 0) {
    const double v1 = d1Percentual ? t * d1 / 100 : d1;
    const double v2 = (t - v1) * d2 / 100;
    p = (v1 + v2) * 100 / t;
  }
  const double dc = RoundTo(t * p / 100, -2);
  const double acrescimos = campo("ACRESCIMOS")->AsFloat();
  const double ac =
      campo("TIPO_ACRESCIMO")->AsString() == "P" ? RoundTo(acrescimos * t / 100, -2) : acrescimos;
  abre(dc, ac);
  if (permiteAlteracao && EmEdicaoOrdem())
    campo("VALOR_TOTAL")->SetAsFloat(Q_ItemCompra->FieldByName("TOTAL_GERAL")->AsFloat());
}

void TF_OrdemCompraDiretaDetalhe::Q_ItemCompraAfterOpen(TDataSet* DataSet) {
  SetFlagKey(DataSet, {"ANO_ORDEM_COMPRA", "CODIGO_MATERIAL", "NUMERO_ORDEM_COMPRA"});
  SetFlagField(DataSet, kColunasItemCalculadas, 0);
  DataSet->FieldByName("VALOR_UNITARIO")->SetDisplayFormat("###,###,##0.0000");
  for (const char* nome :
       {"SUBTOTAL", "TOTAL_FRETE", "TOTAL_DESCONTO", "TOTAL_ACRESCIMO", "TOTAL_IPI", "TOTAL_ST",
        "TOTAL_GERAL", "VALOR_ICMS_ST", "VALOR_TOTAL", "PERCENTUAL_IPI", "VALOR_IPI", "ACRESCIMO_VALOR",
        "DESCONTO_VALOR", "ACRESCIMO_PERCENTUAL", "DESCONTO_PERCENTUAL", "TOTAL_ITEM"})
    DataSet->FieldByName(nome)->SetDisplayFormat("###,###,##0.00");
  TFDQuery* parametros = lista_ != nullptr ? lista_->Q_Parametros : nullptr;
  const bool rastreio = parametros != nullptr && parametros->Active() &&
                        parametros->FieldByName("UTILIZA_NORMATIVA_BRC")->AsInteger() == 1;
  if (!rastreio) {
    imgBRCFOOD->SetVisible(false);
    FItensRastreados = -1;
    return;
  }
  const int rastreados = DataSet->FieldByName("ITENS_BRC_RASTREADO")->AsInteger();
  imgBRCFOOD->SetVisible(rastreados > 0);
  FItensRastreados = DataSet->IsEmpty() ? -1 : rastreados;
}

void TF_OrdemCompraDiretaDetalhe::edtDescontoExit(TObject*) {
  CalculaTotais();
}

void TF_OrdemCompraDiretaDetalhe::edtAcrescimoExit(TObject*) {
  CalculaTotais();
}

void TF_OrdemCompraDiretaDetalhe::cmbTipoDescontoExit(TObject*) {
  CalculaTotais();
}

void TF_OrdemCompraDiretaDetalhe::cmbTipoAcrescimoExit(TObject*) {
  CalculaTotais();
}

// ---- pages --------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::PageControl1Change(TObject*) {
  if (PageControl1->ActivePage() == tabItensComprados) CalculaTotais();
  if (PageControl1->ActivePage() == tabOcorrenciasDivergencias) AbreDivergencias();
}

void TF_OrdemCompraDiretaDetalhe::AbreDivergencias() {
  for (TFDQuery* q : {Q_ItensOcorencias, Q_Historico}) {
    q->Close();
    q->ParamByName("ano_ordem_compra")->SetAsFloat(MainTable->FieldByName("ANO_ORDEM_COMPRA")->AsFloat());
    q->ParamByName("numero_ordem_compra")
        ->SetAsFloat(MainTable->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat());
    q->Open();
  }
  view_ItensOcorrencias->ApplyBestFit();
  view_ItensOcorrencias->DataController().Groups().FullExpand();
  view_ConsultaLog->DataController().Groups().FullExpand();
}
