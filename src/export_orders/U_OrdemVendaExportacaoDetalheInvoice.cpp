/*
 * Edits one invoice of an export order on several tabs, from transport and ports to commission,
 * bank sendings and expenses. LigaInvoice binds the fields to the invoice row, and FormShow reads
 * the data that hangs on it. Search buttons and typed codes meet in the exit handlers, which fetch
 * the description for a code. Bank sendings have their own cached query: their rows wait while the
 * invoice is being inserted and are written with its save. The window serves one invoice after
 * another, so FormShow and FormClose reset what the last one left.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheInvoice.h"

#include <initializer_list>

#include "export_orders/AtualizacoesOrdem.h"
#include "export_orders/ControlesJanela.h"
#include "export_orders/U_OrdemVendaExportacao.h"
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheInvoice* F_OrdemVendaExportacaoDetalheInvoice = nullptr;

namespace {

using controles::Botao;
using controles::Fonte;

using Janela = TF_OrdemVendaExportacaoDetalheInvoice;

using controles::EmEdicao;

using controles::Rotulo;

using controles::Edit;

using controles::Data;

// Without a source the text stays unbound until LigaInvoice gives it the invoice row. Texts that
// show totals or order data get their own source here and must stay out of LigaInvoice's list.
TDBText* Texto(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo,
               TDataSource* fonte = nullptr) {
  auto* t = NewControl<TDBText>(owner, parent, nome);
  t->DataField = campo;
  if (fonte != nullptr) t->SetDataSource(fonte);
  return t;
}

// The query is owned by the component passed in and is returned closed; its parameters are set and
// it is opened where the data is needed.
TQuery* Consulta(TComponent* owner, const std::string& nome, const std::string& texto) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

// Creates the object without any SQL. The constructor makes these objects first and then calls
// atualizacoes_ordem::Preenche.
TUpdateSQL* Atualizacao(TComponent* owner, const std::string& nome) {
  auto* u = new TUpdateSQL(owner);
  u->SetName(nome);
  return u;
}

// Builds the component name from view, field and band, so a column outside band 0 gets the ending
// "_EXP": PESO in band 1 becomes "DBBTVPedidosGeradosPESO_EXP". The suffix keeps names apart if
// one field is shown in both bands.
TcxGridDBBandedColumn* ColunaBanda(TcxGridDBBandedTableView* view, const std::string& campo,
                                   const std::string& titulo, int banda = 0) {
  auto* c = static_cast<TcxGridDBBandedColumn*>(view->CreateColumn());
  c->SetName(view->Name() + campo + (banda == 0 ? "" : "_EXP"));
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  c->Position.BandIndex = banda;
  return c;
}

TF_OrdemVendaExportacaoDetalhe* Ordem() {
  return F_OrdemVendaExportacaoDetalhe;
}

// The order's row as the list window holds it, the source of currency, company and commission
// percentage here. It is null when the list window does not exist, so callers check before
// reading.
TDataSet* OrdemDaLista() {
  return F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->MainTable : nullptr;
}

TDataSet* Parametros() {
  return Ordem() != nullptr ? Ordem()->Q_ParametroExportacao : nullptr;
}

// Reads one export parameter as a number. A missing order window, a closed query or an empty
// result gives 0, so a switch that cannot be read counts as off in comparisons with 1.
int Parametro(const char* coluna) {
  TDataSet* p = Parametros();
  if (p == nullptr || !p->Active() || p->IsEmpty()) return 0;
  return p->FieldByName(coluna)->AsInteger();
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

TF_OrdemVendaExportacaoDetalheInvoice::TF_OrdemVendaExportacaoDetalheInvoice(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheInvoice");
  SetCaption("Detalhes Invoice");

  // Data.
  Q_Total = Consulta(this, "Q_Total",
                     "SELECT /*PRG# 7309*/\n"
                     "       NVL(:valor_adiantamento, 0) VALOR_ADIANTAMENTO,\n"
                     "       NVL(:valor_invoice - :valor_adiantamento, 0) VALOR_LIQUIDO,\n"
                     "       NVL((:valor_invoice - :valor_adiantamento) * :percentual_comissao / 100, 0) "
                     "VALOR_COMISSAO,\n"
                     "       NVL((:valor_invoice - :valor_adiantamento) -\n"
                     "           ((:valor_invoice - :valor_adiantamento) * :percentual_comissao / 100), 0) "
                     "VALOR_TOTAL,\n"
                     "       NVL(((:valor_invoice - :valor_adiantamento) -\n"
                     "            ((:valor_invoice - :valor_adiantamento) * :percentual_comissao / 100)) -\n"
                     "           :valor_aplicacao, 0) VALOR_SALDO\n"
                     "  FROM DUAL");
  Q_Total->AfterOpen = [this](TDataSet* d) { Q_TotalAfterOpen(d); };
  DS_Total = Fonte(this, "DS_Total", Q_Total);
  // The outer join to EMPRESA keeps the order visible when its company has no row there; the
  // company name is then blank.
  Q_OrdemVenda = Consulta(this, "Q_OrdemVenda",
                          "SELECT /*PRG# 7309*/ OV.ID_ORDEM_VENDA,\n"
                          "       OV.DESCRICAO,\n"
                          "       OV.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA,\n"
                          "       OV.NUMERO_REFERENCIA_FRIGORIFICO,\n"
                          "       OV.NUMERO_REFERENCIA_CLIENTE,\n"
                          "       OV.SHIPPING_MARKS\n"
                          "  FROM KORVA_VEN.ORDEM_VENDA OV,\n"
                          "       KORVA_FIS.EMPRESA E\n"
                          " WHERE E.CODIGO_EMPRESA (+) = OV.CODIGO_EMPRESA\n"
                          "   AND OV.ID_ORDEM_VENDA = :id_ordem_venda");
  DS_OrdemVenda = Fonte(this, "DS_OrdemVenda", Q_OrdemVenda);
  Q_InvoiceEnvioBanco = Consulta(this, "Q_InvoiceEnvioBanco",
                                 "SELECT /*PRG #7309*/ B.*\n"
                                 "  FROM KORVA_VEN.INVOICE_ENVIO_BANCO B\n"
                                 " WHERE B.ID_INVOICE = :Id_Invoice\n"
                                 " ORDER BY B.ID_INVOICE_ENVIO_BANCO");
  Upd_InvoiceEnvioBanco = Atualizacao(this, "Upd_InvoiceEnvioBanco");
  // Posted and deleted rows stay in the cache until GravaEnvios commits them. That is what lets
  // the sendings of a new invoice wait for the invoice itself.
  Q_InvoiceEnvioBanco->SetCachedUpdates(true);
  Q_InvoiceEnvioBanco->SetUpdateObject(Upd_InvoiceEnvioBanco);
  Q_InvoiceEnvioBanco->AfterInsert = [this](TDataSet* d) { Q_InvoiceEnvioBancoAfterInsert(d); };
  Q_InvoiceEnvioBanco->AfterPost = [this](TDataSet* d) { Q_InvoiceEnvioBancoAfterPost(d); };
  Q_InvoiceEnvioBanco->AfterDelete = [this](TDataSet* d) { Q_InvoiceEnvioBancoAfterDelete(d); };
  DS_InvoiceEnvioBanco = Fonte(this, "DS_InvoiceEnvioBanco", Q_InvoiceEnvioBanco);
  Upd_OrdemVendaHistorico = Atualizacao(this, "Upd_OrdemVendaHistorico");
  UPD_DespesasPrevisao = Atualizacao(this, "UPD_DespesasPrevisao");
  Upd_Adiantamento = Atualizacao(this, "Upd_Adiantamento");
  Upd_Aplicacao = Atualizacao(this, "Upd_Aplicacao");
  // Comes after the update objects have been created and named, since it is handed the window that
  // owns them.
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::Invoice());

  // The orders generated from the invoice's containers: those their items name and the
  // one each container names.
  Q_PedidosGerados = Consulta(
      this, "Q_PedidosGerados",
      "SELECT /*PRG# 7309*/ *\n"
      "  FROM (SELECT C.NUMERO_CONTAINER, P.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_PEDIDO, NS.NOTA_SAIDA,\n"
      "               P.DATA_PEDIDO DATA_EMISSAO, CP.CODIGO_EMPRESA, P.CODIGO_CLIENTE,\n"
      "               CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, P.CODIGO_REPRESENTANTE,\n"
      "               R.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE, PR.CODIGO_PRODUTO, PR.DESCRICAO "
      "DESCRICAO_PRODUTO,\n"
      "               IP.SEQUENCIAL_ITEM_PEDIDO, IP.UNIDADE, IP.QUANTIDADE, IP.QUANTIDADE_EXPEDIDA, IP.PESO\n"
      "          FROM KORVA_VEN.CONTAINER C,\n"
      "               KORVA_VEN.CONTAINER_PRODUTO CP,\n"
      "               KORVA_VEN.PEDIDO P,\n"
      "               KORVA_VEN.ITEM_PEDIDO IP,\n"
      "               KORVA_VEN.PRODUTO PR,\n"
      "               KORVA_FIN.CLIENTE CL,\n"
      "               KORVA_FIN.REPRESENTANTE R,\n"
      "               KORVA_MAT.NOTA_SAIDA NS\n"
      "         WHERE CP.ID_CONTAINER = C.ID_CONTAINER\n"
      "           AND P.SEQUENCIAL_PEDIDO = CP.SEQUENCIAL_PEDIDO\n"
      "           AND IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
      "           AND IP.SEQUENCIAL_ITEM_PEDIDO = CP.SEQUENCIAL_ITEM_PEDIDO\n"
      "           AND PR.SEQUENCIAL_PRODUTO (+) = IP.SEQUENCIAL_PRODUTO\n"
      "           AND CL.CODIGO_CLIENTE (+) = P.CODIGO_CLIENTE\n"
      "           AND R.CODIGO_REPRESENTANTE (+) = P.CODIGO_REPRESENTANTE\n"
      "           AND NS.SEQUENCIAL_PEDIDO (+) = P.SEQUENCIAL_PEDIDO\n"
      "           AND C.ID_INVOICE = :ID_INVOICE\n"
      "        UNION\n"
      "        SELECT C.NUMERO_CONTAINER, P.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_PEDIDO, NS.NOTA_SAIDA,\n"
      "               P.DATA_PEDIDO DATA_EMISSAO, P.CODIGO_EMPRESA, P.CODIGO_CLIENTE,\n"
      "               CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, P.CODIGO_REPRESENTANTE,\n"
      "               R.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE, PR.CODIGO_PRODUTO, PR.DESCRICAO "
      "DESCRICAO_PRODUTO,\n"
      "               IP.SEQUENCIAL_ITEM_PEDIDO, IP.UNIDADE, IP.QUANTIDADE, IP.QUANTIDADE_EXPEDIDA, IP.PESO\n"
      "          FROM KORVA_VEN.CONTAINER C,\n"
      "               KORVA_VEN.PEDIDO P,\n"
      "               KORVA_VEN.ITEM_PEDIDO IP,\n"
      "               KORVA_VEN.PRODUTO PR,\n"
      "               KORVA_FIN.CLIENTE CL,\n"
      "               KORVA_FIN.REPRESENTANTE R,\n"
      "               KORVA_MAT.NOTA_SAIDA NS\n"
      "         WHERE P.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO\n"
      "           AND IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
      "           AND PR.SEQUENCIAL_PRODUTO (+) = IP.SEQUENCIAL_PRODUTO\n"
      "           AND CL.CODIGO_CLIENTE (+) = P.CODIGO_CLIENTE\n"
      "           AND R.CODIGO_REPRESENTANTE (+) = P.CODIGO_REPRESENTANTE\n"
      "           AND NS.SEQUENCIAL_PEDIDO (+) = P.SEQUENCIAL_PEDIDO\n"
      "           AND C.ID_INVOICE = :ID_INVOICE)\n"
      " ORDER BY DATA_EMISSAO, NUMERO_CONTAINER, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO");
  // UNION drops a row that both halves return alike. The halves take CODIGO_EMPRESA from different
  // tables, the container item and the order, so the same order item shows twice if those differ.
  // ID_INVOICE occurs in both halves but is one named parameter, set once.
  Q_PedidosGerados->AfterOpen = [](TDataSet* d) {
    for (const char* c : {"QUANTIDADE_EXPEDIDA", "PESO"}) d->FieldByName(c)->SetDisplayFormat(",0.000");
  };
  DS_PedidosGerados = Fonte(this, "DS_PedidosGerados", Q_PedidosGerados);
  // A fixed list served by the database without a table. The aliases "Código" and "Descrição" are
  // the names the lookup box uses as key and list fields, so renaming one here breaks the box.
  Q_TipoExportacao =
      Consulta(this, "Q_TipoExportacao",
               "SELECT '0' \"Código\", 'Declaração de Exportação' \"Descrição\" FROM DUAL\n"
               "UNION ALL\n"
               "SELECT '1' \"Código\", 'Declaração Simplificada de Exportação' \"Descrição\" "
               "FROM DUAL\n"
               "UNION ALL\n"
               "SELECT '2' \"Código\", 'Declaração Única de Exportação' \"Descrição\" FROM DUAL");
  DS_TipoExportacao = Fonte(this, "DS_TipoExportacao", Q_TipoExportacao);
  Q_Proforma = Consulta(this, "Q_Proforma",
                        "SELECT /*PRG# 7309*/ PI.ID_PROFORMA_INVOICE, P.NUMERO_PROFORMA, P.DATA_EMISSAO\n"
                        "  FROM KORVA_VEN.PROFORMA P,\n"
                        "       KORVA_VEN.PROFORMA_INVOICE PI\n"
                        " WHERE PI.ID_PROFORMA = P.ID_PROFORMA\n"
                        "   AND PI.ID_INVOICE = :ID_INVOICE");

  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
  PageControl1->Align = alClient;
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
  // The sheet is made without a parent and joins the page control through SetPageControl, so the
  // tabs appear in the order of the calls below.
  auto aba = [this](const std::string& nome, const std::string& titulo) {
    auto* t = NewControl<TTabSheet>(this, nullptr, nome);
    t->SetPageControl(PageControl1);
    t->SetCaption(titulo);
    return t;
  };
  TabSheet1 = aba("TabSheet1", "Geral");
  TabSheet2 = aba("TabSheet2", "Comissão");
  TabSheet3 = aba("TabSheet3", "Envio de Documentos");
  TabSheet4 = aba("TabSheet4", "Pedidos Gerados");
  TabSheet5 = aba("TabSheet5", "Contrato de Câmbio");
  TabSheet6 = aba("TabSheet6", "Histórico");
  TabSheet7 = aba("TabSheet7", "Despesas");

  // ---- "Geral" ----
  TWinControl* g = TabSheet1;
  lbNumeroReserva = Rotulo(this, g, "lbNumeroReserva", "No. Reserva");
  DBEdit1 = Edit(this, g, "DBEdit1", "NUMERO_RESERVA");
  lbNavio = Rotulo(this, g, "lbNavio", "Navio");
  DBEdit2 = Edit(this, g, "DBEdit2", "NOME_NAVIO");
  lbNumeroBL = Rotulo(this, g, "lbNumeroBL", "Número BL");
  DBEdit4 = Edit(this, g, "DBEdit4", "NUMERO_BL");
  lbDataBL = Rotulo(this, g, "lbDataBL", "Data BL");
  cxDBDateEdit1 = Data(this, g, "cxDBDateEdit1", "DATA_BL");
  lbInvoice = Rotulo(this, g, "lbInvoice", "Invoice");
  DBEdit3 = Edit(this, g, "DBEdit3", "NUMERO_INVOICE");
  lbDeadLineCarga = Rotulo(this, g, "lbDeadLineCarga", "Dead Line Carga");
  cxDBDateEdit2 = Data(this, g, "cxDBDateEdit2", "DEAD_LINE_CARGA");
  lbDeadLineDraft = Rotulo(this, g, "lbDeadLineDraft", "Dead Line Draft");
  cxDBDateEdit3 = Data(this, g, "cxDBDateEdit3", "DEAD_LINE_DRAFT");
  lbExpectativaSaida = Rotulo(this, g, "lbExpectativaSaida", "Expectativa Saída");
  cxDBDateEdit4 = Data(this, g, "cxDBDateEdit4", "DATA_EXPECTATIVA_SAIDA");
  lbExpectativaChegada = Rotulo(this, g, "lbExpectativaChegada", "Expectativa Chegada");
  cxDBDateEdit5 = Data(this, g, "cxDBDateEdit5", "DATA_EXPECTATIVA_CHEGADA");
  lbDataDocs = Rotulo(this, g, "lbDataDocs", "Data Doc`s");
  cxDBDateEdit6 = Data(this, g, "cxDBDateEdit6", "DATA_ENTREGA_DOCUMENTO");
  lbValorPrevisto = Rotulo(this, g, "lbValorPrevisto", "Valor Previsto");
  DBEdit5 = Edit(this, g, "DBEdit5", "VALOR_PREVISTO");
  cxDBRadioGroup1 = NewControl<TcxDBRadioGroup>(this, g, "cxDBRadioGroup1");
  cxDBRadioGroup1->SetCaption("Modo de Transporte");
  cxDBRadioGroup1->DataBinding.SetDataField("MODO_TRANSPORTE");
  // The order of these entries is part of the logic: cxDBRadioGroup1Click goes by the item's
  // position, with 0 for "M", 1 for "A" and the rest for "R". An entry added or moved here must be
  // changed there too.
  cxDBRadioGroup1->Properties.Add("Marítimo", Variant("M"));
  cxDBRadioGroup1->Properties.Add("Aéreo", Variant("A"));
  cxDBRadioGroup1->Properties.Add("Rodoviário", Variant("R"));
  cxDBRadioGroup1->Properties.Columns = 3;
  cxDBRadioGroup1->TabStop = true;
  cxDBRadioGroup1->OnClick = [this](TObject* s) { cxDBRadioGroup1Click(s); };

  lbCompanhia = Rotulo(this, g, "lbCompanhia", "Companhia");
  DBEdit6 = Edit(this, g, "DBEdit6", "ID_COMPANHIA_TRANSPORTE");
  SpeedButton1 = Botao(this, g, "SpeedButton1", "Companhia", [this](TObject* s) { SpeedButton1Click(s); });
  DBText1 = Texto(this, g, "DBText1", "COMPANHIA_TRANSPORTE");
  lbPortoOrigem = Rotulo(this, g, "lbPortoOrigem", "Porto Origem");
  DBEdit7 = Edit(this, g, "DBEdit7", "PORTO_ORIGEM");
  SpeedButton2 = Botao(this, g, "SpeedButton2", "Porto Origem", [this](TObject* s) { SpeedButton2Click(s); });
  DBText2 = Texto(this, g, "DBText2", "DESC_PORTO_ORIGEM");
  lbPortoDestino = Rotulo(this, g, "lbPortoDestino", "Porto Destino");
  DBEdit8 = Edit(this, g, "DBEdit8", "PORTO_DESTINO");
  SpeedButton3 =
      Botao(this, g, "SpeedButton3", "Porto Destino", [this](TObject* s) { SpeedButton3Click(s); });
  DBText3 = Texto(this, g, "DBText3", "DESC_PORTO_DESTINO");
  lbDespachante = Rotulo(this, g, "lbDespachante", "Despachante");
  DBEdit9 = Edit(this, g, "DBEdit9", "CODIGO_DESPACHANTE");
  b_despachante =
      Botao(this, g, "b_despachante", "Despachante", [this](TObject* s) { b_despachanteClick(s); });
  DBText4 = Texto(this, g, "DBText4", "RAZAO_SOCIAL_DESPACHANTE");
  lbEmpresaFaturamento = Rotulo(this, g, "lbEmpresaFaturamento", "Empresa Faturamento");
  DBEdit10 = Edit(this, g, "DBEdit10", "CODIGO_EMPRESA_FATURAMENTO");
  SpeedButton4 =
      Botao(this, g, "SpeedButton4", "Empresa Faturamento", [this](TObject* s) { SpeedButton4Click(s); });
  DBText5 = Texto(this, g, "DBText5", "DESC_EMPRESA_FATURAMENTO");
  lbSituacao = Rotulo(this, g, "lbSituacao", "Situação Invoice");
  DBText6 = Texto(this, g, "DBText6", "DESCRICAO_SITUACAO");
  lbObservacao = Rotulo(this, g, "lbObservacao", "Observações");
  DBMemo1 = NewControl<TDBMemo>(this, g, "DBMemo1");
  DBMemo1->SetDataField("OBSERVACAO");
  DBMemo1->TabStop = true;

  GroupBoxDeclaracao = NewControl<TGroupBox>(this, g, "GroupBoxDeclaracao");
  GroupBoxDeclaracao->SetCaption("Declaração Exportação");
  TWinControl* d = GroupBoxDeclaracao;
  Rotulo(this, d, "lbNumeroDE", "Número DE");
  DBEdit11 = Edit(this, d, "DBEdit11", "NUMERO_DECLARACAO_EXP");
  Rotulo(this, d, "lbTipoExportacao", "Tipo Exportação");
  cxDBLookupComboBox1 = NewControl<TcxDBLookupComboBox>(this, d, "cxDBLookupComboBox1");
  cxDBLookupComboBox1->DataBinding.SetDataField("TIPO_DECLARACAO_EXP");
  cxDBLookupComboBox1->Properties.ListSource = DS_TipoExportacao;
  cxDBLookupComboBox1->Properties.KeyFieldNames = "Código";
  cxDBLookupComboBox1->Properties.ListFieldNames = "Descrição";
  cxDBLookupComboBox1->TabStop = true;
  Rotulo(this, d, "lbDataDE", "Data DE");
  cxDBDateEdit7 = Data(this, d, "cxDBDateEdit7", "DATA_DECLARACAO_EXP");
  Rotulo(this, d, "lbDataAverbacao", "Data Averbação");
  cxDBDateEdit8 = Data(this, d, "cxDBDateEdit8", "DATA_AVERBACAO_SD");
  Rotulo(this, d, "lbNumeroRUC", "Número RUC");
  DBEdit15 = Edit(this, d, "DBEdit15", "NUMERO_RUC");

  lbFrete = Rotulo(this, g, "lbFrete", "Frete");
  DBText7 = Texto(this, g, "DBText7", "VALOR_FRETE");
  lbValorMoedaVenda = Rotulo(this, g, "lbValorMoedaVenda", "Invoice");
  DBText8 = Texto(this, g, "DBText8", "VALOR_MOEDA_VENDA");
  GroupBoxTotais = NewControl<TGroupBox>(this, g, "GroupBoxTotais");
  TWinControl* t = GroupBoxTotais;
  Rotulo(this, t, "lbAdiantamento", "Adiantamento");
  DBTextAdiantamento = Texto(this, t, "DBTextAdiantamento", "VALOR_ADIANTAMENTO", DS_Total);
  Rotulo(this, t, "lbValorLiquido", "Valor Líquido");
  DBTextValorLiquido = Texto(this, t, "DBTextValorLiquido", "VALOR_LIQUIDO", DS_Total);
  Rotulo(this, t, "lbComissao", "Comissão");
  DBTextComissao = Texto(this, t, "DBTextComissao", "VALOR_COMISSAO", DS_Total);
  Rotulo(this, t, "lbValorTotal", "Valor Total");
  DBTextValorTotal = Texto(this, t, "DBTextValorTotal", "VALOR_TOTAL", DS_Total);
  Rotulo(this, t, "lbSaldo", "Saldo a Aplicar");
  DBTextSaldo = Texto(this, t, "DBTextSaldo", "VALOR_SALDO", DS_Total);

  GroupBoxOrdemVenda = NewControl<TGroupBox>(this, g, "GroupBoxOrdemVenda");
  GroupBoxOrdemVenda->SetCaption("Dados da Ordem de Venda");
  TWinControl* o = GroupBoxOrdemVenda;
  Rotulo(this, o, "lbOrdemVenda", "N°");
  DBTextOrdemVenda = Texto(this, o, "DBTextOrdemVenda", "ID_ORDEM_VENDA", DS_OrdemVenda);
  Rotulo(this, o, "lbDescricao", "Descrição");
  DBTextDescricao = Texto(this, o, "DBTextDescricao", "DESCRICAO", DS_OrdemVenda);
  Rotulo(this, o, "lbEmpresa", "Empresa");
  DBTextEmpresa = Texto(this, o, "DBTextEmpresa", "EMPRESA", DS_OrdemVenda);
  Rotulo(this, o, "lbReferenciaFrigorifico", "N° Ref. Frigorífico");
  DBTextReferenciaFrigorifico =
      Texto(this, o, "DBTextReferenciaFrigorifico", "NUMERO_REFERENCIA_FRIGORIFICO", DS_OrdemVenda);
  Rotulo(this, o, "lbReferenciaCliente", "N° Ref. Cliente");
  DBTextReferenciaCliente =
      Texto(this, o, "DBTextReferenciaCliente", "NUMERO_REFERENCIA_CLIENTE", DS_OrdemVenda);
  Rotulo(this, o, "lbShippingMarks", "Shipping Marks");
  DBTextShippingMarks = Texto(this, o, "DBTextShippingMarks", "SHIPPING_MARKS", DS_OrdemVenda);

  // ---- "Comissão" ----
  TWinControl* c = TabSheet2;
  RadioGroupTipoComissao = NewControl<TcxDBRadioGroup>(this, c, "RadioGroupTipoComissao");
  RadioGroupTipoComissao->SetCaption("Tipo");
  RadioGroupTipoComissao->DataBinding.SetDataField("TIPO_COMISSAO");
  RadioGroupTipoComissao->Properties.Add("Conta Gráfica", Variant("G"));
  RadioGroupTipoComissao->Properties.Add("Remeter", Variant("R"));
  // This entry must stay third: RadioGroupTipoComissaoPropertiesChange recognises "no commission"
  // by index 2, not by the letter.
  RadioGroupTipoComissao->Properties.Add("Sem Comissão", Variant("S"));
  RadioGroupTipoComissao->Properties.Add("Pago em Território Nacional", Variant("P"));
  RadioGroupTipoComissao->Properties.Add("Deduzido da Fatura", Variant("D"));
  RadioGroupTipoComissao->TabStop = true;
  RadioGroupTipoComissao->Properties.OnChange = [this](TObject* s) {
    RadioGroupTipoComissaoPropertiesChange(s);
  };
  lbPercentual = Rotulo(this, c, "lbPercentual", "Percentual");
  DBEdit13 = Edit(this, c, "DBEdit13", "PERCENTUAL_COMISSAO");
  lbDadosBanco = Rotulo(this, c, "lbDadosBanco", "Dados Bancários");
  DBMemo2 = NewControl<TDBMemo>(this, c, "DBMemo2");
  DBMemo2->SetDataField("DADOS_BANCO_COMISSAO");
  DBMemo2->TabStop = true;
  lbAgente = Rotulo(this, c, "lbAgente", "Comag");
  DBEdit14 = Edit(this, c, "DBEdit14", "CODIGO_AGENTE");
  b_agente_comissao =
      Botao(this, c, "b_agente_comissao", "Comag", [this](TObject* s) { b_agente_comissaoClick(s); });
  DBText9 = Texto(this, c, "DBText9", "RAZAO_SOCIAL");

  // ---- "Envio de Documentos" ----
  cxGridEnvioBanco = NewControl<TcxGrid>(this, TabSheet3, "cxGridEnvioBanco");
  cxGridEnvioBanco->PopupMenu = PopupMenu2;
  cxGridEnvioBancoLevel1 = cxGridEnvioBanco->Levels(0);
  cxGridEnvioBancoLevel1->SetName("cxGridEnvioBancoLevel1");
  DTVInvoiceEnvioBanco = new TcxGridDBTableView(this);
  DTVInvoiceEnvioBanco->SetName("DTVInvoiceEnvioBanco");
  DTVInvoiceEnvioBanco->DataController().SetDataSource(DS_InvoiceEnvioBanco);
  DTVInvoiceEnvioBanco->DataController().KeyFieldNames = "ID_INVOICE_ENVIO_BANCO";
  DTVInvoiceEnvioBanco->OptionsView.NewItemRow = true;
  DTVInvoiceEnvioBanco->OptionsView.NewItemRowInfoText = "Clique aqui para incluir um novo registro";
  // The grid's own question is off because b_excluiClick already asks before it deletes.
  DTVInvoiceEnvioBanco->OptionsData.DeletingConfirmation = false;
  cxGridEnvioBancoLevel1->SetGridView(DTVInvoiceEnvioBanco);
  auto coluna = [this](const std::string& campo, const std::string& titulo) {
    auto* col = static_cast<TcxGridDBColumn*>(DTVInvoiceEnvioBanco->CreateColumn());
    col->SetName("DTVInvoiceEnvioBanco" + campo);
    col->DataBinding.FieldName = campo;
    col->SetCaption(titulo);
    return col;
  };
  DTVInvoiceEnvioBancoNUMERO_COURRIER = coluna("NUMERO_COURRIER", "No. Courrier");
  DTVInvoiceEnvioBancoDETALHES = coluna("DETALHES", "Detalhes");
  b_adiciona =
      Botao(this, TabSheet3, "b_adiciona", "Inclui Item", [this](TObject* s) { b_adicionaClick(s); });
  b_exclui = Botao(this, TabSheet3, "b_exclui", "Exclui Item", [this](TObject* s) { b_excluiClick(s); });
  // The popup menu entries run the same handlers as the buttons. There is no separate change step
  // for a sending, which is edited in the grid, so that entry is hidden.
  Adiciona1->OnClick = [this](TObject* s) { b_adicionaClick(s); };
  Exclui1->OnClick = [this](TObject* s) { b_excluiClick(s); };
  Modifica1->SetVisible(false);

  // ---- "Pedidos Gerados" ----
  cxGridPedidosGerados = NewControl<TcxGrid>(this, TabSheet4, "cxGridPedidosGerados");
  cxGridPedidosGeradosLevel1 = cxGridPedidosGerados->Levels(0);
  cxGridPedidosGeradosLevel1->SetName("cxGridPedidosGeradosLevel1");
  DBBTVPedidosGerados = new TcxGridDBBandedTableView(this);
  DBBTVPedidosGerados->SetName("DBBTVPedidosGerados");
  DBBTVPedidosGerados->DataController().SetDataSource(DS_PedidosGerados);
  // This list is for viewing: the rows come from a join over orders, items and invoices, and it
  // has no update object behind it.
  DBBTVPedidosGerados->OptionsData.Editing = false;
  DBBTVPedidosGerados->OptionsData.Inserting = false;
  DBBTVPedidosGerados->OptionsData.Deleting = false;
  DBBTVPedidosGerados->Bands = {{"", true, 0}, {"Expedido", true, 0}};
  cxGridPedidosGeradosLevel1->SetGridView(DBBTVPedidosGerados);
  // The group indexes nest the rows by container, then loading number, then order, with the
  // ordered products below. A column added to the grouping needs an index that fits this sequence.
  ColunaBanda(DBBTVPedidosGerados, "NUMERO_CONTAINER", "Container")->GroupIndex = 0;
  ColunaBanda(DBBTVPedidosGerados, "SEQUENCIAL_ROMANEIO", "Romaneio")->GroupIndex = 1;
  ColunaBanda(DBBTVPedidosGerados, "SEQUENCIAL_PEDIDO", "Pedido")->GroupIndex = 2;
  ColunaBanda(DBBTVPedidosGerados, "NOTA_SAIDA", "NF");
  ColunaBanda(DBBTVPedidosGerados, "DATA_EMISSAO", "Data Emissão Ped");
  ColunaBanda(DBBTVPedidosGerados, "CODIGO_EMPRESA", "Empresa");
  ColunaBanda(DBBTVPedidosGerados, "CODIGO_CLIENTE", "Cliente");
  ColunaBanda(DBBTVPedidosGerados, "RAZAO_SOCIAL_CLIENTE", "Razão Social Cliente");
  ColunaBanda(DBBTVPedidosGerados, "CODIGO_REPRESENTANTE", "Agente");
  ColunaBanda(DBBTVPedidosGerados, "RAZAO_SOCIAL_AGENTE", "Razão Social Agente");
  ColunaBanda(DBBTVPedidosGerados, "CODIGO_PRODUTO", "Produto");
  ColunaBanda(DBBTVPedidosGerados, "DESCRICAO_PRODUTO", "Descrição Produto");
  ColunaBanda(DBBTVPedidosGerados, "UNIDADE", "Und");
  ColunaBanda(DBBTVPedidosGerados, "QUANTIDADE", "Qtd");
  ColunaBanda(DBBTVPedidosGerados, "QUANTIDADE_EXPEDIDA", "Qtd", 1);
  ColunaBanda(DBBTVPedidosGerados, "PESO", "Peso", 1);

  CriaAbasHistoricoDespesas();
  CriaAbaContratoCambio();

  // Exits, F3 and the window's own handlers over the base's.
  DBEdit6->OnExit = [this](TObject* s) { DBEdit6Exit(s); };
  DBEdit7->OnExit = [this](TObject* s) { DBEdit7Exit(s); };
  DBEdit8->OnExit = [this](TObject* s) { DBEdit8Exit(s); };
  DBEdit9->OnExit = [this](TObject* s) { DBEdit9Exit(s); };
  DBEdit10->OnExit = [this](TObject* s) { DBEdit10Exit(s); };
  DBEdit14->OnExit = [this](TObject* s) { DBEdit14Exit(s); };
  // Pairs each code field with the button that F3 stands for, so that key and button take the same
  // route. A new code field with a search belongs in this table.
  const std::pair<TDBEdit*, TSpeedButton*> f3[] = {{DBEdit6, SpeedButton1},  {DBEdit7, SpeedButton2},
                                                   {DBEdit8, SpeedButton3},  {DBEdit9, b_despachante},
                                                   {DBEdit10, SpeedButton4}, {DBEdit14, b_agente_comissao}};
  for (const auto& [edit, botao] : f3) {
    // The lambda needs a plain variable, because a structured binding cannot be captured before
    // C++20. It copies the pointer, so the handler does not depend on the loop variable after the
    // loop ends.
    TSpeedButton* b = botao;
    edit->OnKeyDown = [this, b](TObject*, uint16_t& k, TShiftState) { CodigoKeyDown(b, k); };
  }
  // These assignments put the window's versions in place of the base handlers. The save, new and
  // exit handlers call the base version themselves once the pending sending is settled.
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  SetActiveControl(DBEdit1);
}

// Gives the invoice controls their row source. Edits already on that source are skipped, so a
// repeated call does not bind them again. The controls showing totals and order data are left out
// because they have sources of their own. An invoice control added in the constructor must be
// added to these lists too, or it stays empty.
void TF_OrdemVendaExportacaoDetalheInvoice::LigaInvoice(TDataSource* Invoice) {
  for (TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9,
                     DBEdit10, DBEdit11, DBEdit13, DBEdit14, DBEdit15})
    if (e->DataSource() != Invoice) e->SetDataSource(Invoice);
  for (TcxDBDateEdit* e : {cxDBDateEdit1, cxDBDateEdit2, cxDBDateEdit3, cxDBDateEdit4, cxDBDateEdit5,
                           cxDBDateEdit6, cxDBDateEdit7, cxDBDateEdit8, cxDBDateEdit9, cxDBDateEdit10})
    e->DataBinding.SetDataSource(Invoice);
  for (TcxDBRadioGroup* r : {cxDBRadioGroup1, RadioGroupTipoComissao}) r->DataBinding.SetDataSource(Invoice);
  cxDBLookupComboBox1->DataBinding.SetDataSource(Invoice);
  for (TDBMemo* m : {DBMemo1, DBMemo2}) m->SetDataSource(Invoice);
  for (TDBText* t : {DBText1, DBText2, DBText3, DBText4, DBText5, DBText6, DBText7, DBText8, DBText9})
    t->SetDataSource(Invoice);
}

// ---- transport mode -------------------------------------------------------------------------

std::string TF_OrdemVendaExportacaoDetalheInvoice::ModoDaInvoice() const {
  // Only the three known letters come through unchanged. The callers join the result straight into
  // SQL text between quotes, so any other content of the field must not reach them.
  const std::string modo = Campo("MODO_TRANSPORTE")->AsString();
  return modo == "M" || modo == "A" || modo == "R" ? modo : "";
}

// Renames the transport fields to suit the mode: NOME_NAVIO is captioned as a ship for "M", a
// flight number for "A" and a vehicle number for "R", while the column behind it stays the same. A
// value not in the table matches no entry, and the captions and visibility stay as they were.
void TF_OrdemVendaExportacaoDetalheInvoice::atualiza_labels() {
  struct Titulos {
    const char *modo, *companhia, *origem, *destino, *navio, *numero, *data;
  };
  static const Titulos tabela[] = {
      {"M", "Companhia Marítima", "Porto Origem", "Porto Destino", "Navio", "Número BL", "Data BL"},
      {"A", "Companhia Aérea", "Aeroporto Origem", "Aeroporto Destino", "No. Vôo", "Número AWB", "Data AWB"},
      {"R", "Transportadora", "Local Embarque", "Local Desembarque", "No. Veículo", "Número Doc. Transporte",
       "Data Doc. Transporte"},
  };
  const std::string modo = Campo("MODO_TRANSPORTE")->AsString();
  for (const Titulos& t : tabela) {
    if (modo != t.modo) continue;
    lbCompanhia->SetCaption(t.companhia);
    lbPortoOrigem->SetCaption(t.origem);
    lbPortoDestino->SetCaption(t.destino);
    lbNavio->SetCaption(t.navio);
    lbNumeroBL->SetCaption(t.numero);
    lbDataBL->SetCaption(t.data);
    // The cargo deadline is hidden for road transport and shown again for the other modes. Both
    // cases must be set, since the same controls serve the next invoice.
    const bool carga = modo != "R";
    lbDeadLineCarga->SetVisible(carga);
    cxDBDateEdit2->SetVisible(carga);
  }
}

void TF_OrdemVendaExportacaoDetalheInvoice::cxDBRadioGroup1Click(TObject*) {
  // The group can report a click while the row is only being shown. Writing needs a row in edit or
  // insert state, so anything else is ignored.
  if (!EmEdicao(MainTable)) return;
  switch (cxDBRadioGroup1->ItemIndex()) {
    case 0:
      Campo("MODO_TRANSPORTE")->SetAsString("M");
      // The description is written along with the letter, so both columns of the row agree without
      // being read again.
      Campo("DESC_MODO_TRANSPORTE")->SetAsString("Marítimo");
      break;
    case 1:
      Campo("MODO_TRANSPORTE")->SetAsString("A");
      Campo("DESC_MODO_TRANSPORTE")->SetAsString("Aéreo");
      break;
    default:
      Campo("MODO_TRANSPORTE")->SetAsString("R");
      Campo("DESC_MODO_TRANSPORTE")->SetAsString("Rodoviário");
      break;
  }
  atualiza_labels();
}

// ---- commission -----------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::RadioGroupTipoComissaoPropertiesChange(TObject*) {
  // Choosing "Sem Comissão" sets the percentage to 0, clears the bank details and locks both
  // fields. Another type unlocks them but does not bring the old values back. Nothing happens on a
  // row that is not being edited.
  if (!EmEdicao(MainTable)) return;
  const bool semComissao = RadioGroupTipoComissao->ItemIndex() == 2;
  if (semComissao) {
    Campo("PERCENTUAL_COMISSAO")->SetAsFloat(0);
    Campo("DADOS_BANCO_COMISSAO")->Clear();
  }
  DBEdit13->SetReadOnly(semComissao);
  DBMemo2->SetReadOnly(semComissao);
}

// Returns 0 both when the company has no parameter row and when its default agent is null.
// AgentePadrao relies on that 0 to tell that there is no default.
int TF_OrdemVendaExportacaoDetalheInvoice::BuscaAgentePadrao(const std::string& Empresa) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT /*PRG# 7309*/ CODIGO_AGENTE_PADRAO\n"
      "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q->ParamByName("CODIGO_EMPRESA")->SetAsString(Empresa);
  q->Open();
  if (q->IsEmpty() || q->Fields()->Fields(0)->IsNull()) return 0;
  return q->Fields()->Fields(0)->AsInteger();
}

// Fills an empty agent from two sources in turn: the code in the order window's DBEdit12, then the
// default of the order's company. An agent already on the invoice is never replaced. Each code
// found goes through DBEdit14Exit, which fetches the name and can end in Abort for an inactive
// agent, so the caller must be ready for that.
void TF_OrdemVendaExportacaoDetalheInvoice::AgentePadrao() {
  if (!Campo("CODIGO_AGENTE")->IsNull()) return;
  TF_OrdemVendaExportacaoDetalhe* ordem = Ordem();
  if (ordem != nullptr && !ordem->DBEdit12->Text().empty()) {
    Campo("CODIGO_AGENTE")->SetAsString(ordem->DBEdit12->Text());
    DBEdit14Exit(DBEdit14);
  }
  // Tested again because the order window may have supplied an agent just above; the company
  // default is for when it did not.
  if (!Campo("CODIGO_AGENTE")->IsNull()) return;
  TDataSet* lista = OrdemDaLista();
  const std::string empresa = lista != nullptr ? lista->FieldByName("CODIGO_EMPRESA")->AsString() : "";
  Campo("CODIGO_AGENTE")->SetAsInteger(BuscaAgentePadrao(empresa));
  // The edit shows the bound column, so after a search without result its text is the 0 returned
  // by BuscaAgentePadrao. In that case no name is looked up: the edit is blanked and the user is
  // told that no default is set.
  if (DBEdit14->Text() != "0") {
    DBEdit14Exit(DBEdit14);
    return;
  }
  DBEdit14->SetText("");
  MessageDlg("Agente Padrão não parametrizado no Parametros de Exportação!", mtConfirmation, {mbOK}, 0);
}

// ---- totals, situation, grids ---------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::AtualizaTotais() {
  // The footers of the advances and applications grids; 0 when they cannot be read.
  auto rodape = [](TcxGridDBTableView* v, TDataSet* ds) {
    // Tested before the footer is asked, so a closed or empty list counts as 0. Otherwise the
    // first footer value is taken, which means the summed amount must remain the first summary
    // item of both grids.
    if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return 0.0;
    try {
      const Variant soma = v->DataController().Summary.FooterSummaryValues(0);
      return soma.IsNullOrEmpty() ? 0.0 : soma.AsFloat();
    } catch (const Exception&) {
      return 0.0;
    }
  };
  const double adiantamento = rodape(DTVAdiantamento, Q_Adiantamento);
  const double aplicacao = rodape(DTVAplicacao, Q_Aplicacao);
  TDataSet* lista = OrdemDaLista();
  // The query does the arithmetic. With an invoice of 10000, advances of 2000, a commission of 5
  // percent and applications of 3000, the net value is 8000, the commission 400, the total 7600
  // and the balance 4600. The commission is taken on the net value, after the advances.
  Q_Total->Close();
  Q_Total->ParamByName("valor_adiantamento")->SetAsFloat(adiantamento);
  Q_Total->ParamByName("valor_invoice")->SetAsFloat(Campo("VALOR_MOEDA_VENDA")->AsFloat());
  // The percentage is read from the order's row in the list window, not from the invoice's own
  // PERCENTUAL_COMISSAO. Without the list window it is 0, and the total then equals the net value.
  Q_Total->ParamByName("percentual_comissao")
      ->SetAsFloat(lista != nullptr ? lista->FieldByName("PERCENTUAL_COMISSAO")->AsFloat() : 0);
  Q_Total->ParamByName("valor_aplicacao")->SetAsFloat(aplicacao);
  Q_Total->Open();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_TotalAfterOpen(TDataSet* DataSet) {
  // Set at each opening, because AtualizaTotais closes and reopens the query whenever the sums
  // change.
  for (const char* c :
       {"VALOR_ADIANTAMENTO", "VALOR_LIQUIDO", "VALOR_COMISSAO", "VALOR_TOTAL", "VALOR_SALDO"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.00");
}

// Brings the invoice's situation from the database into the row on screen, both the id and its
// description. An invoice not yet in the database returns no row, and the fields stay as they are.
void TF_OrdemVendaExportacaoDetalheInvoice::AtualizaSituacaoInvoice() {
  if (MainTable == nullptr || !MainTable->Active()) return;
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT /*PRG #7309*/ I.ID_SITUACAO_INVOICE, S.DESCRICAO\n"
      "  FROM KORVA_VEN.INVOICE I,\n"
      "       KORVA_VEN.SITUACAO_INVOICE S\n"
      " WHERE S.ID_SITUACAO_INVOICE = I.ID_SITUACAO_INVOICE\n"
      "   AND I.ID_INVOICE = :ID_INVOICE");
  q->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  q->Open();
  if (q->IsEmpty()) return;
  // The fields can be written only in edit state, so the row is switched to it if needed. It is
  // not posted here, so it remains in edit state for the caller.
  if (!EmEdicao(MainTable)) {
    try {
      MainTable->Edit();
    } catch (const Exception&) {
      // the values are copied as far as the row takes them
    }
  }
  Campo("ID_SITUACAO_INVOICE")->SetValue(q->FieldByName("ID_SITUACAO_INVOICE")->Value());
  Campo("DESCRICAO_SITUACAO")->SetValue(q->FieldByName("DESCRICAO")->Value());
}

void TF_OrdemVendaExportacaoDetalheInvoice::HabilitaEdicaoGrid(TcxCustomGridTableView* View, bool Permite) {
  // Works column by column and leaves the view's own editing option alone. Columns added to a view
  // after this call keep their own setting until the next showing.
  for (int i = 0; i < View->ColumnCount(); ++i) View->Columns(i)->Options.Editing = Permite;
}

// ---- code fields ----------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::PesquisaCodigo(TDBEdit* Edit, const char* Coluna,
                                                           const std::string& Sql,
                                                           void (Janela::*Saida)(TObject*)) {
  // Focus moves first, so the field the user was in runs its exit before the search opens, and the
  // cursor is in the code field when it closes.
  if (Edit->CanFocus()) Edit->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(Sql, 1, 2, 3, pgWordSearch, "");
  // Null means that nothing was picked, and the old code stays. After a pick the field's exit
  // handler is called directly, because setting the column from code does not make the edit lose
  // focus, and without the call the description would still be that of the old code.
  if (v.IsNull()) return;
  Campo(Coluna)->SetValue(v);
  (this->*Saida)(Edit);
}

// F3 clicks the paired button. The agent's button is tested here for being enabled, while the two
// port buttons test it in their own click handlers; the remaining buttons are clicked without a
// test.
void TF_OrdemVendaExportacaoDetalheInvoice::CodigoKeyDown(TSpeedButton* Botao, uint16_t& Key) {
  if (Key != VK_F3) return;
  if (Botao == b_agente_comissao && !Botao->Enabled()) return;
  Botao->Click();
}

// Lists the carriers of the invoice's transport mode, so the mode should be chosen before the
// carrier.
void TF_OrdemVendaExportacaoDetalheInvoice::SpeedButton1Click(TObject*) {
  PesquisaCodigo(
      DBEdit6, "ID_COMPANHIA_TRANSPORTE",
      "SELECT /*PROG# 7309*/ ID_COMPANHIA_TRANSPORTE \"Código\", DESCRICAO \"Companhia de Transporte\"\n"
      "  FROM KORVA_VEN.COMPANHIA_TRANSPORTE\n"
      " WHERE TIPO = '" +
          ModoDaInvoice() + "'",
      &Janela::DBEdit6Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::SpeedButton2Click(TObject*) {
  // FormShow disables this button when the port must stay as it is. F3 reaches this handler
  // without a test of its own, so the state is checked here.
  if (!SpeedButton2->Enabled()) return;
  PesquisaCodigo(DBEdit7, "PORTO_ORIGEM",
                 "SELECT /*PRG# 7309*/ SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Porto\"\n"
                 "  FROM KORVA_VEN.PORTO\n"
                 " WHERE MODO_TRANSPORTE = '" +
                     ModoDaInvoice() + "'",
                 &Janela::DBEdit7Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::SpeedButton3Click(TObject*) {
  // The same check as for the port of origin, needed for the same route through F3.
  if (!SpeedButton3->Enabled()) return;
  PesquisaCodigo(DBEdit8, "PORTO_DESTINO",
                 "SELECT /*PRG# 7309*/ SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Porto\"\n"
                 "  FROM KORVA_VEN.PORTO\n"
                 " WHERE MODO_TRANSPORTE = '" +
                     ModoDaInvoice() + "'",
                 &Janela::DBEdit8Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::b_despachanteClick(TObject*) {
  // The join lets through only suppliers whose entity also appears in V_ENTIDADE. A supplier
  // without an entity is not offered, although its code can still be typed.
  PesquisaCodigo(DBEdit9, "CODIGO_DESPACHANTE",
                 "SELECT /*PRG# 7309*/ F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\"\n"
                 "  FROM KORVA_MAT.FORNECEDOR F,\n"
                 "       KORVA_VEN.V_ENTIDADE E\n"
                 " WHERE F.ID_ENTIDADE = E.ID_ENTIDADE",
                 &Janela::DBEdit9Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::SpeedButton4Click(TObject*) {
  // The list is narrowed to the companies for which PERMISSAO_EMPRESA answers 1.
  PesquisaCodigo(DBEdit10, "CODIGO_EMPRESA_FATURAMENTO",
                 "SELECT /*PRG# 7309*/ E.CODIGO_EMPRESA \"Código\", E.RAZAO_SOCIAL \"Razão Social\"\n"
                 "  FROM KORVA_FIS.EMPRESA E\n"
                 " WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
                 " ORDER BY E.RAZAO_SOCIAL",
                 &Janela::DBEdit10Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::b_agente_comissaoClick(TObject*) {
  PesquisaCodigo(DBEdit14, "CODIGO_AGENTE",
                 "SELECT /*PRG# 7313*/ R.CODIGO_REPRESENTANTE \"Código\", R.RAZAO_SOCIAL \"Razão Social\"\n"
                 "  FROM KORVA_FIN.REPRESENTANTE R,\n"
                 "       KORVA_VEN.V_ENTIDADE E\n"
                 " WHERE R.ID_ENTIDADE = E.ID_ENTIDADE\n"
                 " ORDER BY R.RAZAO_SOCIAL",
                 &Janela::DBEdit14Exit);
}

// Fetches the carrier's description with the same mode condition as the search, so a typed code is
// looked up among carriers of the current mode. With an empty code the handler returns early and
// the description is not touched.
void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit6Exit(TObject*) {
  if (Campo("ID_COMPANHIA_TRANSPORTE")->IsNull()) return;
  Campo("COMPANHIA_TRANSPORTE")
      ->SetValue(BuscaValor("KORVA_VEN.COMPANHIA_TRANSPORTE", "DESCRICAO", "ID_COMPANHIA_TRANSPORTE",
                            "TIPO = '" + ModoDaInvoice() + "'", Campo("ID_COMPANHIA_TRANSPORTE")->Value()));
}

// Looks the port up within the current transport mode, because sea ports, airports and road places
// share one table. An empty code leaves the description unchanged.
void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit7Exit(TObject*) {
  if (Campo("PORTO_ORIGEM")->IsNull()) return;
  Campo("DESC_PORTO_ORIGEM")
      ->SetValue(BuscaValor("KORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO",
                            "MODO_TRANSPORTE = '" + ModoDaInvoice() + "'", Campo("PORTO_ORIGEM")->Value()));
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit8Exit(TObject*) {
  if (Campo("PORTO_DESTINO")->IsNull()) return;
  Campo("DESC_PORTO_DESTINO")
      ->SetValue(BuscaValor("KORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO",
                            "MODO_TRANSPORTE = '" + ModoDaInvoice() + "'", Campo("PORTO_DESTINO")->Value()));
}

// Stops the user from going on with an inactive supplier or agent. It finds the entity behind the
// code, asks EntidadeAtiva, and for any answer other than 1 shows a message and aborts. A null or
// zero code, or a code for which no name was found, is let through without the test.
void TF_OrdemVendaExportacaoDetalheInvoice::VerificaEntidadeAtiva(const char* Coluna, const char* Tabela,
                                                                  const char* Chave, const char* Papel,
                                                                  const Variant& Nome) {
  TField* codigo = Campo(Coluna);
  if (codigo->IsNull() || codigo->AsFloat() == 0 || Trim(VarToStr(Nome)).empty()) return;
  const Variant entidade = BuscaValor(Tabela, "ID_ENTIDADE", Chave, "", codigo->Value());
  // A code without an entity is passed on as id 0, so EntidadeAtiva still decides about it.
  const double id = entidade.IsNullOrEmpty() ? 0 : StrToFloat(VarToStr(entidade));
  if (EntidadeAtiva(id) == 1) return;
  MessageDlg(std::string("Atenção! Esse ") + Papel +
                 " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError, {mbOK}, 0);
  Abort();
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit9Exit(TObject*) {
  // The name is written before the check, so after a refusal the user sees which broker the
  // message is about. The name also serves the check, which is skipped when it is blank.
  const Variant nome = BuscaValor("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "",
                                  Campo("CODIGO_DESPACHANTE")->Value());
  Campo("RAZAO_SOCIAL_DESPACHANTE")->SetValue(nome);
  VerificaEntidadeAtiva("CODIGO_DESPACHANTE", "KORVA_MAT.FORNECEDOR", "CODIGO_FORNECEDOR", "Despachante",
                        nome);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit10Exit(TObject*) {
  // Unlike broker and agent, the invoicing company is not tested for being active; only its name
  // is fetched.
  Campo("DESC_EMPRESA_FATURAMENTO")
      ->SetValue(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                            Campo("CODIGO_EMPRESA_FATURAMENTO")->Value()));
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit14Exit(TObject*) {
  // Runs when the field is left, after a search and from AgentePadrao while the window is being
  // shown. The check at the end can abort in each of these cases.
  const Variant nome = BuscaValor("KORVA_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "",
                                  Campo("CODIGO_AGENTE")->Value());
  Campo("RAZAO_SOCIAL")->SetValue(nome);
  VerificaEntidadeAtiva("CODIGO_AGENTE", "KORVA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "Comag", nome);
}

// ---- bank sendings --------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::b_adicionaClick(TObject*) {
  // A changed invoice is saved first; a new one stays new, its sending rows wait for its save.
  if (MainTable->State() == dsEdit) {
    // The save ends the edit, so Altera puts the invoice back into it, and the user can go on
    // typing there after adding a sending.
    Grava();
    Altera();
  }
  // Covers the case where the list has not been opened for this invoice yet; Insert needs an open
  // query.
  if (!Q_InvoiceEnvioBanco->Active()) {
    Q_InvoiceEnvioBanco->ParamByName("Id_Invoice")->SetValue(Campo("ID_INVOICE")->Value());
    Q_InvoiceEnvioBanco->Open();
  }
  if (cxGridEnvioBanco->CanFocus()) cxGridEnvioBanco->SetFocus();
  // The cursor is placed on the courier number before the insert, so the user can type into the
  // new row at once.
  DTVInvoiceEnvioBanco->Controller().SetFocusedColumn(DTVInvoiceEnvioBancoNUMERO_COURRIER);
  Q_InvoiceEnvioBanco->Insert();
}

void TF_OrdemVendaExportacaoDetalheInvoice::b_excluiClick(TObject*) {
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, mbYesNo, 0) != mrYes) return;
  // The checks keep Delete from running on a closed or empty list. The deletion sets off the
  // AfterDelete event, which writes it to the database through GravaEnvios unless the invoice
  // itself is still new.
  if (Q_InvoiceEnvioBanco->Active() && !Q_InvoiceEnvioBanco->IsEmpty()) Q_InvoiceEnvioBanco->Delete();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_InvoiceEnvioBancoAfterInsert(TDataSet* DataSet) {
  // Key and invoice id are filled in as soon as the row is inserted, whether by the button or
  // through the grid's new-item row. The invoice id is there even for an invoice not saved yet, so
  // the waiting rows already point to it.
  DataSet->FieldByName("ID_INVOICE_ENVIO_BANCO")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_invoice_envio_banco"));
  DataSet->FieldByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_InvoiceEnvioBancoAfterPost(TDataSet*) {
  GravaEnvios();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_InvoiceEnvioBancoAfterDelete(TDataSet*) {
  GravaEnvios();
}

void TF_OrdemVendaExportacaoDetalheInvoice::GravaEnvios() {
  // Written at once, on their own, when the invoice is in the database; the rows of a new
  // invoice would refer to none, so they wait and go with its save (OnCommit).
  if (MainTable != nullptr && MainTable->State() == dsInsert) return;
  // Called after each post and delete, by the save's OnCommit and when the window is left, so it
  // often has nothing to write. The pending check makes such a call do nothing.
  if (Q_InvoiceEnvioBanco->Active() && Q_InvoiceEnvioBanco->UpdatesPending())
    Q_InvoiceEnvioBanco->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalheInvoice::PostaEnvio() {
  // A row still being typed is not left behind by a save or a close; a row the user left
  // empty is dropped.
  if (!EmEdicao(Q_InvoiceEnvioBanco)) return;
  // Moves the text still in the open cell into the row. It must come before the test for blanks,
  // or a sending whose only entry is still being typed would look empty and be cancelled.
  DTVInvoiceEnvioBanco->PostEditor();
  if (Trim(Q_InvoiceEnvioBanco->FieldByName("NUMERO_COURRIER")->AsString()).empty() &&
      Trim(Q_InvoiceEnvioBanco->FieldByName("DETALHES")->AsString()).empty())
    Q_InvoiceEnvioBanco->Cancel();
  else
    Q_InvoiceEnvioBanco->Post();
}

// ---- buttons and lifecycle ------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::FormCreate(TObject* Sender) {
  // OnCommit is assigned once for the life of the window. For a delete it does nothing with the
  // sendings.
  TF_DetailGrid5::FormCreate(Sender);
  // Inside the save's transaction, the invoice written: the sending rows that waited for it.
  OnCommit = [this](bool Excluindo) {
    if (!Excluindo) GravaEnvios();
  };
}

void TF_OrdemVendaExportacaoDetalheInvoice::B_GravaClick(TObject* Sender) {
  // Taking the focus away makes the current field hand over its text and run its exit handler, so
  // the last entry is part of the save. The sending is posted next, so the base save finds no
  // half-typed row.
  SetActiveControl(nullptr);
  PostaEnvio();
  TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheInvoice::B_NovoClick(TObject* Sender) {
  // The same two steps as for a save, so that a field or sending still being typed is settled
  // before the window moves on to a new invoice.
  SetActiveControl(nullptr);
  PostaEnvio();
  TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheInvoice::B_SairClick(TObject* Sender) {
  SetActiveControl(nullptr);
  // Leaving keeps the changes when Parametro_DARA is 0. The order counts: the invoice is posted
  // and applied first, which takes it out of insert state, and GravaEnvios can then write the
  // sendings that waited for it. With another value this block is skipped and only the base exit
  // runs.
  if (Parametro_DARA == 0 && MainTable != nullptr) {
    PostaEnvio();
    if (EmEdicao(MainTable)) MainTable->Post();
    MainTable->ApplyUpdates();
    GravaEnvios();
  }
  TF_DetailGrid5::B_SairClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheInvoice::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  TDataSet* lista = OrdemDaLista();
  lbValorMoedaVenda->SetCaption(
      "Valor (" + (lista != nullptr ? lista->FieldByName("CIFRA_MOEDA")->AsString() : "") + ")");
  atualiza_labels();
  AbreContratoCambio();
  // Order data, expense notes and proformas belong to the invoice being shown. Each query is
  // closed before its parameter changes, because the window may still hold the results of the
  // previous invoice.
  Q_OrdemVenda->Close();
  Q_OrdemVenda->ParamByName("id_ordem_venda")->SetValue(Campo("ID_ORDEM_VENDA")->Value());
  Q_OrdemVenda->Open();
  Q_NotasDespesa->Close();
  Q_NotasDespesa->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  Q_NotasDespesa->Open();
  Q_Proforma->Close();
  Q_Proforma->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  Q_Proforma->Open();
  AbreDespesas();
  Q_TipoExportacao->Close();
  Q_TipoExportacao->Open();
  // A closed advances or applications query counts as 0 in the totals, so this call has to come
  // after the data is opened.
  AtualizaTotais();
  // The number field is first reset to editable and then locked if numbering is automatic. Without
  // the reset, it would stay locked after an invoice of a company that numbers automatically.
  DBEdit3->SetReadOnly(false);
  DBEdit3->Color = clWindow;
  if (Parametro("NUMERACAO_AUTOMATICA_INVOICE") == 1) {
    DBEdit3->SetReadOnly(true);
    DBEdit3->Color = clBtnFace;
  }
  // An inactive agent's box ends this step only: the window shows, and its save refuses the
  // agent until another is given.
  try {
    AgentePadrao();
  } catch (const EAbort&) {
  }
  HabilitaContratoCambio();
  for (TcxGridDBTableView* v :
       {grdNotasDespesaDBTableView1, cxGridDBResumoDespesas, grdDespesasPrevisaoDBTableView1})
    v->ExpandAllGroups(true);
  // Ports taken from a proforma stay as they are. The edits are enabled again for a
  // company without proformas: the one window serves every order's company.
  const bool proforma = Parametro("UTILIZA_PROFORMA") == 1;
  // Each port is judged on its own. With proformas in use, a filled origin and an empty
  // destination lock the origin and leave the destination open. The test reads the edit's text, so
  // the row must already be bound.
  const bool origem = !proforma || DBEdit7->Text().empty();
  const bool destino = !proforma || DBEdit8->Text().empty();
  // Edit and button change together; SpeedButton2Click tests the button's state, so the search is
  // closed along with the field.
  DBEdit7->SetEnabled(origem);
  SpeedButton2->SetEnabled(origem);
  DBEdit8->SetEnabled(destino);
  SpeedButton3->SetEnabled(destino);
  // The grids are locked in one case: the integration is on and its permission to edit is not.
  // Integration 0 allows editing, 1 with permission 1 allows it, and 1 with permission 0 does not.
  // Parameters that cannot be read count as 0 and therefore allow it.
  const bool permite =
      Parametro("UTILIZA_INTEGRACAO_DARA") != 1 || Parametro("DARA_PERMITE_EDITAR_INVOICE") == 1;
  HabilitaEdicaoGrid(DBBTVPedidosGerados, permite);
  HabilitaEdicaoGrid(DTVInvoiceEnvioBanco, permite);
  HabilitaEdicaoGrid(DTVAdiantamento, permite);
  HabilitaEdicaoGrid(DTVAplicacao, permite);
  HabilitaEdicaoGrid(DBTVHistoricoInvoice, permite);
}

void TF_OrdemVendaExportacaoDetalheInvoice::FormActivate(TObject* Sender) {
  TF_DetailGrid5::FormActivate(Sender);
  // The window starts on the first tab each time it is activated, whatever tab was open before.
  PageControl1->SetActivePage(TabSheet1);
}

// Loads the data of a tab when it is opened, so showing the window does not wait for queries the
// user may never look at. The expenses tab only goes back to its first inner page, since FormShow
// has already called AbreDespesas.
void TF_OrdemVendaExportacaoDetalheInvoice::PageControl1Change(TObject*) {
  TTabSheet* aba = PageControl1->ActivePage();
  if (aba == TabSheet3) {
    Q_InvoiceEnvioBanco->Close();
    Q_InvoiceEnvioBanco->ParamByName("Id_Invoice")->SetValue(Campo("ID_INVOICE")->Value());
    Q_InvoiceEnvioBanco->Open();
  } else if (aba == TabSheet6) {
    AbreHistorico();
  } else if (aba == TabSheet7) {
    PageControl2->SetActivePage(tsDespesasPrevistas);
  } else if (aba == TabSheet4 && !Q_PedidosGerados->Active()) {
    Q_PedidosGerados->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
    Q_PedidosGerados->Open();
  }
}

void TF_OrdemVendaExportacaoDetalheInvoice::FormClose(TObject* Sender, TCloseAction& Action) {
  // Done before the base handler, so a sending still being typed is posted or dropped before the
  // close is decided.
  PostaEnvio();
  TF_DetailGrid5::FormClose(Sender, Action);
  Q_PedidosGerados->Close();
  // The base handler can refuse the close through Action. The window then stays in use, so the
  // integration's locks and the waiting sendings must be kept.
  if (Action == caNone) return;
  LiberaControlesIntegracao();
  // Rows still waiting belong to a new invoice not saved: they go with it.
  Q_InvoiceEnvioBanco->Close();
}

void TF_OrdemVendaExportacaoDetalheInvoice::LiberaControlesIntegracao() {
  // The order window sets these only on its integration road; the next use of the one
  // window starts without them.
  DesfazBloqueio();
  Parametro_DARA = 0;
  // Whatever the integration may have disabled has to be listed here, or it stays disabled for the
  // next invoice. The port fields are not in the list because FormShow sets them at each showing.
  for (TControl* c : std::initializer_list<TControl*>{
           B_Novo, B_Grava, TabSheet1, TabSheet2, btnInserirDespesasPrevisao, btnExcluirDespesasPrevisao,
           b_adiciona, b_exclui, b_Add_Documento, b_exl_Documento, btnIncluirAdiantamentoContrato,
           btnExcluirAdiantamentoContrato, btnIncluirAplicacoesContrato, btnExcluirAplicacoesContrato})
    c->SetEnabled(true);
  for (TMenuItem* m : {Grava1, Novo1}) m->SetEnabled(true);
  for (TPopupMenu* menu : {PopupMenu2, PopupMenuAplicacao}) {
    // Opening on right click and the entries themselves are separate switches, so both are
    // restored. The loop covers the top-level entries of each menu.
    menu->AutoPopup = true;
    for (int i = 0; i < menu->Items()->Count(); ++i) menu->Items()->Items(i)->SetEnabled(true);
  }
}
