// What the order expected and received: the summary of "Financeiro" and of the panel of
// "Ordens Pagamento", the exchange-contract movements applied to the order's invoices and
// the payment orders of the order. Everything here only reads what the finance windows keep.
#include <string>

#include "export_orders/ControlesJanela.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "platform/core/sysutils.h"

namespace {

using Detalhe = TF_OrdemVendaExportacaoDetalhe;

// Five totals of the order, each 0 when there is nothing to sum; the rest follows from them.
const char* const kResumoFinanceiro =
    "SELECT /*PRG# 7313*/ R.VALOR_ESTIMADO_PREVISTO, R.VALOR_ADTO_PREVISTO, R.VALOR_ADTO_RECEBIDO,\n"
    "       R.VALOR_SLD_RECEBIDO, R.VALOR_DESPESA_RECEBIDO,\n"
    "       R.VALOR_ESTIMADO_PREVISTO - R.VALOR_ADTO_PREVISTO VALOR_SALDO_PREVISTO,\n"
    "       R.VALOR_ESTIMADO_PREVISTO - R.VALOR_ADTO_RECEBIDO - R.VALOR_SLD_RECEBIDO VALOR_SALDO_RECEBIDO,\n"
    "       (R.VALOR_ADTO_RECEBIDO + (R.VALOR_ESTIMADO_PREVISTO - R.VALOR_ADTO_RECEBIDO))\n"
    "         - R.VALOR_DESPESA_RECEBIDO VALOR_TOTAL_LIQUIDO,\n"
    "       (R.VALOR_ADTO_RECEBIDO + R.VALOR_SLD_RECEBIDO) - R.VALOR_DESPESA_RECEBIDO "
    "VALOR_TOTAL_LIQUIDO_OP\n"
    "  FROM (SELECT E.VALOR_ESTIMADO_PREVISTO,\n"
    "               ROUND(E.VALOR_ESTIMADO_PREVISTO *\n"
    "                     NVL((SELECT FP.PERCENTUAL_ADIANTAMENTO\n"
    "                            FROM KORVA_VEN.ORDEM_VENDA OV, KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO FP\n"
    "                           WHERE OV.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "                             AND FP.ID_FORMA_PAGAMENTO_EXPORTACAO = OV.ID_FORMA_PAGAMENTO_EXPORTACAO),\n"
    "                         0) / 100, 2) VALOR_ADTO_PREVISTO,\n"
    "               (SELECT NVL(SUM(OPI.VALOR_VINCULADO), 0)\n"
    "                  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI\n"
    "                 WHERE OPI.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "                   AND NVL(OPI.TIPO, 'A') = 'A') VALOR_ADTO_RECEBIDO,\n"
    "               (SELECT NVL(SUM(OPI.VALOR_VINCULADO), 0)\n"
    "                  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI\n"
    "                 WHERE OPI.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "                   AND OPI.TIPO = 'S') VALOR_SLD_RECEBIDO,\n"
    "               (SELECT NVL(SUM(OPM.VALOR), 0)\n"
    "                  FROM KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO OPM\n"
    "                 WHERE OPM.ID_ORDEM_VENDA = :id_ordem_venda) VALOR_DESPESA_RECEBIDO\n"
    "          FROM (SELECT NVL(SUM(OVI.QUANTIDADE * OVI.VALOR_UNITARIO), 0) VALOR_ESTIMADO_PREVISTO\n"
    "                  FROM KORVA_VEN.ORDEM_VENDA_ITEM OVI\n"
    "                 WHERE OVI.ID_ORDEM_VENDA = :id_ordem_venda) E) R";

const char* const kContratoCambio =
    "SELECT --PRG# 7313\n"
    "       T.DATA_MOVIMENTO, T.ID_INVOICE, T.VALOR, T.ADIANTAMENTO, T.DATA_LIQUIDACAO,\n"
    "       I.NUMERO_INVOICE, C.NUMERO_CONTRATO, C.VALOR_CAMBIO VALOR_TAXA,\n"
    "       T.VALOR * C.VALOR_CAMBIO VALOR_REAIS, T.VALOR * C.VALOR_CAMBIO VALOR_ORIGINAL,\n"
    "       B.NOME NOME_BANCO,\n"
    "       SUM(T.VALOR) OVER () VALOR_TOTAL_APLICADO,\n"
    "       DECODE(T.DATA_LIQUIDACAO, NULL, 0, T.VALOR) VALOR_LIQUIDACAO_MOV,\n"
    "       KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(RT.SEQUENCIAL_RECEBIMENTO_FATURA)\n"
    "         VALOR_LIQUIDACAO_MOEDA,\n"
    "       "
    "ROUND(KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(RT.SEQUENCIAL_RECEBIMENTO_FATURA)\n"
    "             - T.VALOR * C.VALOR_CAMBIO, 2) VARIACAO_CAMBIO\n"
    "  FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T, KORVA_VEN.INVOICE I, KORVA_FIN.CONTRATO_CAMBIO C,\n"
    "       KORVA_FIN.BANCO B, KORVA_FIN.RECEBIMENTO_FATURA RT\n"
    " WHERE T.ID_INVOICE = I.ID_INVOICE\n"
    "   AND I.ID_ORDEM_VENDA = :id_ordem_Venda\n"
    "   AND C.ID_CONTRATO_CAMBIO = T.ID_CONTRATO_CAMBIO\n"
    "   AND B.CODIGO_BANCO = C.CODIGO_BANCO\n"
    "   AND RT.ID_MOVIMENTO_CONTRATO_CAMBIO(+) = T.ID_MOVIMENTO_CONTRATO_CAMBIO\n"
    " ORDER BY I.NUMERO_INVOICE, T.DATA_MOVIMENTO";

// Only payment orders with an item of this order: an item that names no order belongs to
// every order of its payment order, and to no other.
const char* const kOrdensPagamento =
    "SELECT /*PRG# 7313*/ OP.DATA, OP.NUMERO_ORDEM_PAGAMENTO, OP.CODIGO_BANCO, B.NOME DESCRICAO_BANCO,\n"
    "       MO.CIFRA || ' - ' || MO.DESCRICAO DESCRICAO_MOEDA, OP.VALOR, I.NUMERO_INVOICE,\n"
    "       OPI.VALOR_VINCULADO VALOR_VINCULADO_INVOICE,\n"
    "       DECODE(OPI.TIPO, NULL, NULL, 'A', 'Adiantamento', 'Saldo') DESCRICAO_CLASSE,\n"
    "       C.NUMERO_CONTRATO, OPC.VALOR_VINCULADO VALOR_VINCULADO_CONTRATO,\n"
    "       DECODE(CC.NUMERO_CONTA, NULL, NULL, CC.NUMERO_CONTA || '-' || CC.DIGITO) NUMERO_CONTA,\n"
    "       CC.NOME NOME_CONTA_CORRENTE,\n"
    "       OPM.CODIGO_HISTORICO, OPM.CODIGO_CONTA_CONTABIL, HB.DESCRICAO DESCRIAO_HISTORICO,\n"
    "       CT.CONTA CONTA_CONTABIL,\n"
    "       OPM.VALOR VALOR_DESPESA_FINANCEIRA, OPM.DATA DATA_DESPESA_FINANCEIRA\n"
    "  FROM KORVA_FIN.ORDEM_PAGAMENTO OP, KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI,\n"
    "       KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO OPC, KORVA_FIN.CONTRATO_CAMBIO C,\n"
    "       KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO OPM, KORVA_FIN.HISTORICO_BANCARIO HB,\n"
    "       KORVA_FIS.CONTA_CONTABIL CT, KORVA_FIN.CONTA_CORRENTE CC, KORVA_FIN.BANCO B,\n"
    "       KORVA_FIN.INDICE MO, KORVA_VEN.INVOICE I\n"
    " WHERE OPI.ID_ORDEM_PAGAMENTO = OP.ID_ORDEM_PAGAMENTO\n"
    "   AND (OPI.ID_ORDEM_VENDA = :id_ordem_venda OR OPI.ID_ORDEM_VENDA IS NULL)\n"
    "   AND EXISTS (SELECT 1 FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM DA_ORDEM\n"
    "                WHERE DA_ORDEM.ID_ORDEM_PAGAMENTO = OP.ID_ORDEM_PAGAMENTO\n"
    "                  AND DA_ORDEM.ID_ORDEM_VENDA = :id_ordem_venda)\n"
    "   AND OPC.ID_ORDEM_PAGAMENTO_ITEM(+) = OPI.ID_ORDEM_PAGAMENTO_ITEM\n"
    "   AND C.ID_CONTRATO_CAMBIO(+) = OPC.ID_CONTRATO_CAMBIO\n"
    "   AND OPM.ID_ORDEM_PAGAMENTO(+) = OP.ID_ORDEM_PAGAMENTO\n"
    "   AND OPM.ID_ORDEM_VENDA(+) = :id_ordem_venda\n"
    "   AND HB.CODIGO_HISTORICO_BANCARIO(+) = OPM.CODIGO_HISTORICO\n"
    "   AND CT.CODIGO_CONTA_CONTABIL(+) = OPM.CODIGO_CONTA_CONTABIL\n"
    "   AND CC.SEQUENCIAL_CONTA_CORRENTE(+) = OP.SEQUENCIAL_CONTA_CORRENTE\n"
    "   AND B.CODIGO_BANCO(+) = OP.CODIGO_BANCO\n"
    "   AND MO.CODIGO_INDICE(+) = OP.CODIGO_INDICE\n"
    "   AND I.ID_INVOICE(+) = OPI.ID_INVOICE\n"
    " ORDER BY OP.DATA, OP.NUMERO_ORDEM_PAGAMENTO, OP.CODIGO_BANCO, B.NOME, MO.CIFRA || ' - ' || "
    "MO.DESCRICAO,\n"
    "          OP.VALOR, I.NUMERO_INVOICE, OPI.VALOR_VINCULADO, OPI.TIPO, C.NUMERO_CONTRATO,\n"
    "          OPC.VALOR_VINCULADO";

TDBText* Valor(TComponent* owner, TWinControl* parent, const std::string& nome, TDataSource* fonte,
               const std::string& campo) {
  auto* t = NewControl<TDBText>(owner, parent, nome);
  t->SetDataSource(fonte);
  t->DataField = campo;
  return t;
}

template <class C, class V>
C* Coluna(V* view, const std::string& campo, const std::string& titulo) {
  auto* c = static_cast<C*>(view->CreateColumn());
  c->SetName(view->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  return c;
}

// The grids show; nothing is typed, added or deleted in them.
void SomenteLeitura(TcxGridTableView* view) {
  view->OptionsData.Editing = false;
  view->OptionsData.Inserting = false;
  view->OptionsData.Deleting = false;
  view->OptionsData.Appending = false;
  view->OptionsView.NewItemRow = false;
}

}  // namespace

void Detalhe::CriaFinanceiro() {
  Q_ResumoFinanceiro->SQL()->SetText(kResumoFinanceiro);
  Q_ResumoFinanceiro->AfterOpen = [this](TDataSet* d) { Q_ResumoFinanceiroAfterOpen(d); };
  Q_ContratoCambio->SQL()->SetText(kContratoCambio);
  Q_ContratoCambio->AfterOpen = [this](TDataSet* d) { Q_ContratoCambioAfterOpen(d); };
  DS_ResumoFinanceiro = new TDataSource(this);
  DS_ResumoFinanceiro->SetName("DS_ResumoFinanceiro");
  DS_ResumoFinanceiro->SetDataSet(Q_ResumoFinanceiro);
  DS_ContratoCambio = new TDataSource(this);
  DS_ContratoCambio->SetName("DS_ContratoCambio");
  DS_ContratoCambio->SetDataSet(Q_ContratoCambio);

  gbContratoCambio = NewControl<TGroupBox>(this, TabFinanceiro, "gbContratoCambio");
  gbContratoCambio->SetCaption("Contratos de Câmbio Vinculados");
  gbContratoCambio->Align = alClient;
  cxGridContratoCambio = NewControl<TcxGrid>(this, gbContratoCambio, "cxGridContratoCambio");
  cxGridContratoCambio->Align = alClient;
  DTVContratoCambio = new TcxGridDBTableView(this);
  DTVContratoCambio->SetName("DTVContratoCambio");
  DTVContratoCambio->DataController().SetDataSource(DS_ContratoCambio);
  cxGridContratoCambio->Levels(0)->SetGridView(DTVContratoCambio);
  DTVContratoCambio->OptionsView.GroupByBox = false;
  DTVContratoCambio->OptionsView.Footer = true;
  SomenteLeitura(DTVContratoCambio);
  auto coluna = [this](const std::string& campo, const std::string& titulo) {
    return Coluna<TcxGridDBColumn>(DTVContratoCambio, campo, titulo);
  };
  coluna("NUMERO_INVOICE", "Invoice");
  coluna("NOME_BANCO", "Banco");
  DTVContratoCambioNUMERO_CONTRATO = coluna("NUMERO_CONTRATO", "Contrato Câmbio");
  coluna("DATA_MOVIMENTO", "Data Vinculação");
  DTVContratoCambioVALOR = coluna("VALOR", "Valor");
  auto* adiantamento = coluna("ADIANTAMENTO", "Adiantamento")
                           ->SetPropertiesClass<TcxCheckBoxProperties>("TcxCheckBoxProperties");
  adiantamento->ValueChecked = Variant(1);
  adiantamento->ValueUnchecked = Variant(0);
  coluna("DATA_LIQUIDACAO", "Data Liquidação");
  coluna("VALOR_LIQUIDACAO_MOV", "Valor Liquidação");
  DTVContratoCambioVALOR_ORIGINAL = coluna("VALOR_ORIGINAL", "Valor Original (R$)");
  coluna("VALOR_LIQUIDACAO_MOEDA", "Valor Liquidação (R$)");
  coluna("VARIACAO_CAMBIO", "Variação Cambio");
  DTVContratoCambio->DataController().Summary.AddFooterSummaryItem(DTVContratoCambioVALOR, skSum, ",0.00");
  DTVContratoCambio->DataController()
      .Summary.AddFooterSummaryItem(DTVContratoCambioVALOR_ORIGINAL, skSum, ",0.00")
      ->FieldName = "VALOR_REAIS";
  lbTotalVinculado = controles::Rotulo(this, gbContratoCambio, "lbTotalVinculado", "Total Vinculado");
  dbtTotalVinculado =
      Valor(this, gbContratoCambio, "dbtTotalVinculado", DS_ContratoCambio, "VALOR_TOTAL_APLICADO");
  lbSaldoContrato = controles::Rotulo(this, gbContratoCambio, "lbSaldoContrato", "Saldo");
  lbSaldoAplicacaoContrato->SetParent(gbContratoCambio);

  gbResumoFinanceiro = NewControl<TGroupBox>(this, TabFinanceiro, "gbResumoFinanceiro");
  gbResumoFinanceiro->SetCaption("Resumo Financeiro");
  gbResumoFinanceiro->Align = alBottom;
  lbPrevisto = controles::Rotulo(this, gbResumoFinanceiro, "lbPrevisto", "PREVISTO");
  lbValorEstimadoPrevisto =
      controles::Rotulo(this, gbResumoFinanceiro, "lbValorEstimadoPrevisto", "Valor Estimado ");
  dbtValorEstimadoPrevisto = Valor(this, gbResumoFinanceiro, "dbtValorEstimadoPrevisto", DS_ResumoFinanceiro,
                                   "VALOR_ESTIMADO_PREVISTO");
  lbAdtoPrevisto = controles::Rotulo(this, gbResumoFinanceiro, "lbAdtoPrevisto", "Adiantamento ");
  dbtAdtoPrevisto =
      Valor(this, gbResumoFinanceiro, "dbtAdtoPrevisto", DS_ResumoFinanceiro, "VALOR_ADTO_PREVISTO");
  lbSaldoPrevisto = controles::Rotulo(this, gbResumoFinanceiro, "lbSaldoPrevisto", "Saldo ");
  dbtSaldoPrevisto =
      Valor(this, gbResumoFinanceiro, "dbtSaldoPrevisto", DS_ResumoFinanceiro, "VALOR_SALDO_PREVISTO");
  // "RECEBIDO" has no estimate: its first row stays empty.
  lbRecebido = controles::Rotulo(this, gbResumoFinanceiro, "lbRecebido", "RECEBIDO");
  lbAdtoRecebido = controles::Rotulo(this, gbResumoFinanceiro, "lbAdtoRecebido", "Adiantamento ");
  dbtAdtoRecebido =
      Valor(this, gbResumoFinanceiro, "dbtAdtoRecebido", DS_ResumoFinanceiro, "VALOR_ADTO_RECEBIDO");
  lbSaldoRecebido = controles::Rotulo(this, gbResumoFinanceiro, "lbSaldoRecebido", "Saldo ");
  dbtSaldoRecebido =
      Valor(this, gbResumoFinanceiro, "dbtSaldoRecebido", DS_ResumoFinanceiro, "VALOR_SALDO_RECEBIDO");
}

void Detalhe::CriaOrdensPagamento() {
  Q_OrdensPagamento->SQL()->SetText(kOrdensPagamento);
  Q_OrdensPagamento->SetCachedUpdates(true);
  Q_OrdensPagamento->AfterOpen = [this](TDataSet* d) { Q_OrdensPagamentoAfterOpen(d); };
  TcxGridDBBandedTableView* v = cxGridOrdensPagamentoDBBandedTableView1;
  v->OptionsView.GroupByBox = false;
  SomenteLeitura(v);
  auto coluna = [v](int banda, const std::string& campo, const std::string& titulo) {
    auto* c = Coluna<TcxGridDBBandedColumn>(v, campo, titulo);
    c->Position.BandIndex = banda;
    return c;
  };
  coluna(0, "DATA", "Data");
  coluna(0, "NUMERO_ORDEM_PAGAMENTO", "Número");
  coluna(0, "CODIGO_BANCO", "Banco Recebedor");
  coluna(0, "DESCRICAO_BANCO", "Nome");
  coluna(0, "DESCRICAO_MOEDA", "Moeda");
  coluna(0, "VALOR", "Valor");
  cxGridOrdensPagamentoDBBandedTableView1NUMERO_CONTA = coluna(0, "NUMERO_CONTA", "Conta Corrente");
  coluna(1, "NUMERO_INVOICE", "Invoice");
  coluna(1, "VALOR_VINCULADO_INVOICE", "Valor Vinculado");
  coluna(1, "DESCRICAO_CLASSE", "Classe");
  coluna(2, "NUMERO_CONTRATO", "Número Contrato");
  coluna(2, "VALOR_VINCULADO_CONTRATO", "Valor Vinculado");
  coluna(3, "DESCRIAO_HISTORICO", "Histórico");
  coluna(3, "DATA_DESPESA_FINANCEIRA", "Data");
  coluna(3, "CONTA_CONTABIL", "Conta Contábil");
  coluna(3, "VALOR_DESPESA_FINANCEIRA", "Valor");

  auto par = [this](const std::string& nome, const std::string& titulo, const std::string& campo,
                    TLabel*& rotulo, TDBText*& valor) {
    rotulo = controles::Rotulo(this, pnlResumoFinanceiroOP, "lb" + nome, titulo);
    valor = Valor(this, pnlResumoFinanceiroOP, "dbt" + nome, DS_ResumoFinanceiro, campo);
  };
  par("AdiantamentosOP", "Adiantamentos", "VALOR_ADTO_RECEBIDO", lbAdiantamentosOP, dbtAdiantamentosOP);
  par("SaldoBalanceOP", "Saldo (Balance)", "VALOR_SLD_RECEBIDO", lbSaldoBalanceOP, dbtSaldoBalanceOP);
  par("DespesasOP", "Despesas", "VALOR_DESPESA_RECEBIDO", lbDespesasOP, dbtDespesasOP);
  par("TotalLiquidoOP", "Total Líquido", "VALOR_TOTAL_LIQUIDO_OP", lbTotalLiquidoOP, dbtTotalLiquidoOP);
}

void Detalhe::Q_ResumoFinanceiroAfterOpen(TDataSet* DataSet) {
  for (const char* campo : {"VALOR_ESTIMADO_PREVISTO", "VALOR_ADTO_PREVISTO", "VALOR_ADTO_RECEBIDO",
                            "VALOR_SLD_RECEBIDO", "VALOR_DESPESA_RECEBIDO", "VALOR_SALDO_PREVISTO",
                            "VALOR_SALDO_RECEBIDO", "VALOR_TOTAL_LIQUIDO", "VALOR_TOTAL_LIQUIDO_OP"})
    DataSet->FieldByName(campo)->SetDisplayFormat(",0.00 ");
}

void Detalhe::Q_ContratoCambioAfterOpen(TDataSet* DataSet) {
  for (const char* campo : {"VALOR", "VALOR_TOTAL_APLICADO", "VALOR_REAIS"})
    DataSet->FieldByName(campo)->SetDisplayFormat(",0.00");
  DataSet->FieldByName("VALOR_TAXA")->SetDisplayFormat(",0.0000");
  if (Q_ParametroExportacao->Active())
    DataSet->FieldByName("NUMERO_CONTRATO")
        ->SetEditMask(Trim(Q_ParametroExportacao->FieldByName("MASCARA_CONTRATO_CAMBIO")->AsString()));
}

void Detalhe::Q_OrdensPagamentoAfterOpen(TDataSet* DataSet) {
  for (const char* campo :
       {"VALOR_VINCULADO_INVOICE", "VALOR_VINCULADO_CONTRATO", "VALOR", "VALOR_DESPESA_FINANCEIRA"})
    DataSet->FieldByName(campo)->SetDisplayFormat(",0.00");
}
