/*
 * Builds and runs the invoice window's main page, where the invoice row is edited next to
 * read-only data of its sales order and totals. Monta creates the controls without a source for
 * the invoice fields, and Liga then attaches them to the row it is given, so it has to follow
 * Monta. The remaining steps open the two lookup queries, set captions and lock fields according
 * to company parameters. MODO_TRANSPORTE steers much of the page: it picks the captions and
 * filters the company and port searches. Each code field pairs a search button with an exit
 * handler that writes the description beside the code.
 */
#include "export_orders/invoice/InvoiceGeral.h"

#include <utility>

#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"

namespace {

using P = InvoiceGeral;
using namespace leiaute;

// Yields at most one row if ID_ORDEM_VENDA is unique, shown in the group "Dados da Ordem de
// Venda". The (+) keeps the order even when its company isn't found. EMPRESA joins code and name,
// as in "12 - " followed by the company's name.
const char* const kSqlOrdemVenda =
    "SELECT /*PRG# 7309*/ OV.ID_ORDEM_VENDA,\n"
    "       OV.DESCRICAO,\n"
    "       OV.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA,\n"
    "       OV.NUMERO_REFERENCIA_FRIGORIFICO,\n"
    "       OV.NUMERO_REFERENCIA_CLIENTE,\n"
    "       OV.SHIPPING_MARKS\n"
    "  FROM KORVA_VEN.ORDEM_VENDA OV,\n"
    "       KORVA_FIS.EMPRESA E\n"
    " WHERE E.CODIGO_EMPRESA (+) = OV.CODIGO_EMPRESA\n"
    "   AND OV.ID_ORDEM_VENDA = :id_ordem_venda";

// A fixed list served as a query, because the lookup combo takes its choices from a dataset. The
// quoted aliases "Código" and "Descrição" are the very names that cxDBLookupComboBox1 gives as
// chave and exibe in kControles, accents included. The code is text, '0' to '2', and is what goes
// into TIPO_DECLARACAO_EXP.
const char* const kSqlTipoExportacao =
    "SELECT '0' \"Código\", 'Declaração de Exportação' \"Descrição\" FROM DUAL\n"
    "UNION ALL\n"
    "SELECT '1' \"Código\", 'Declaração Simplificada de Exportação' \"Descrição\" "
    "FROM DUAL\n"
    "UNION ALL\n"
    "SELECT '2' \"Código\", 'Declaração Única de Exportação' \"Descrição\" FROM DUAL";

// Both are plain reads without an update object. The invoice row isn't queried here: it belongs to
// the window and arrives through Liga.
const Consulta<P> kConsultas[] = {
    {em<&P::Q_OrdemVenda>, "Q_OrdemVenda", kSqlOrdemVenda, "Data_Base", kDireta, em<&P::DS_OrdemVenda>,
     "DS_OrdemVenda"},
    {em<&P::Q_TipoExportacao>, "Q_TipoExportacao", kSqlTipoExportacao, "Data_Base", kDireta,
     em<&P::DS_TipoExportacao>, "DS_TipoExportacao"},
};

// Bound ones edit the invoice row the order window hands over; the totals show the window's Q_Total.
const Controle<P> kControles[] = {
    {em<&P::lbNumeroReserva>, "lbNumeroReserva", "TabSheet1", "No. Reserva"},
    {em<&P::DBEdit1>, "DBEdit1", "TabSheet1", "", "NUMERO_RESERVA"},
    {em<&P::lbNavio>, "lbNavio", "TabSheet1", "Navio"},
    {em<&P::DBEdit2>, "DBEdit2", "TabSheet1", "", "NOME_NAVIO"},
    {em<&P::lbNumeroBL>, "lbNumeroBL", "TabSheet1", "Número BL"},
    {em<&P::DBEdit4>, "DBEdit4", "TabSheet1", "", "NUMERO_BL"},
    {em<&P::lbDataBL>, "lbDataBL", "TabSheet1", "Data BL"},
    {em<&P::cxDBDateEdit1>, "cxDBDateEdit1", "TabSheet1", "", "DATA_BL"},
    {em<&P::lbInvoice>, "lbInvoice", "TabSheet1", "Invoice"},
    {em<&P::DBEdit3>, "DBEdit3", "TabSheet1", "", "NUMERO_INVOICE"},
    {em<&P::lbDeadLineCarga>, "lbDeadLineCarga", "TabSheet1", "Dead Line Carga"},
    {em<&P::cxDBDateEdit2>, "cxDBDateEdit2", "TabSheet1", "", "DEAD_LINE_CARGA"},
    {em<&P::lbDeadLineDraft>, "lbDeadLineDraft", "TabSheet1", "Dead Line Draft"},
    {em<&P::cxDBDateEdit3>, "cxDBDateEdit3", "TabSheet1", "", "DEAD_LINE_DRAFT"},
    {em<&P::lbExpectativaSaida>, "lbExpectativaSaida", "TabSheet1", "Expectativa Saída"},
    {em<&P::cxDBDateEdit4>, "cxDBDateEdit4", "TabSheet1", "", "DATA_EXPECTATIVA_SAIDA"},
    {em<&P::lbExpectativaChegada>, "lbExpectativaChegada", "TabSheet1", "Expectativa Chegada"},
    {em<&P::cxDBDateEdit5>, "cxDBDateEdit5", "TabSheet1", "", "DATA_EXPECTATIVA_CHEGADA"},
    {em<&P::lbDataDocs>, "lbDataDocs", "TabSheet1", "Data Doc`s"},
    {em<&P::cxDBDateEdit6>, "cxDBDateEdit6", "TabSheet1", "", "DATA_ENTREGA_DOCUMENTO"},
    {em<&P::lbValorPrevisto>, "lbValorPrevisto", "TabSheet1", "Valor Previsto"},
    {em<&P::DBEdit5>, "DBEdit5", "TabSheet1", "", "VALOR_PREVISTO"},
    {.membro = em<&P::cxDBRadioGroup1>,
     .nome = "cxDBRadioGroup1",
     .pai = "TabSheet1",
     .titulo = "Modo de Transporte",
     .campo = "MODO_TRANSPORTE",
     .opcoes = {{"Marítimo", "M"}, {"Aéreo", "A"}, {"Rodoviário", "R"}},
     .colunas = 3},
    {em<&P::lbCompanhia>, "lbCompanhia", "TabSheet1", "Companhia"},
    {em<&P::DBEdit6>, "DBEdit6", "TabSheet1", "", "ID_COMPANHIA_TRANSPORTE"},
    {em<&P::SpeedButton1>, "SpeedButton1", "TabSheet1", "", "", "Companhia"},
    {em<&P::DBText1>, "DBText1", "TabSheet1", "", "COMPANHIA_TRANSPORTE"},
    {em<&P::lbPortoOrigem>, "lbPortoOrigem", "TabSheet1", "Porto Origem"},
    {em<&P::DBEdit7>, "DBEdit7", "TabSheet1", "", "PORTO_ORIGEM"},
    {em<&P::SpeedButton2>, "SpeedButton2", "TabSheet1", "", "", "Porto Origem"},
    {em<&P::DBText2>, "DBText2", "TabSheet1", "", "DESC_PORTO_ORIGEM"},
    {em<&P::lbPortoDestino>, "lbPortoDestino", "TabSheet1", "Porto Destino"},
    {em<&P::DBEdit8>, "DBEdit8", "TabSheet1", "", "PORTO_DESTINO"},
    {em<&P::SpeedButton3>, "SpeedButton3", "TabSheet1", "", "", "Porto Destino"},
    {em<&P::DBText3>, "DBText3", "TabSheet1", "", "DESC_PORTO_DESTINO"},
    {em<&P::lbDespachante>, "lbDespachante", "TabSheet1", "Despachante"},
    {em<&P::DBEdit9>, "DBEdit9", "TabSheet1", "", "CODIGO_DESPACHANTE"},
    {em<&P::b_despachante>, "b_despachante", "TabSheet1", "", "", "Despachante"},
    {em<&P::DBText4>, "DBText4", "TabSheet1", "", "RAZAO_SOCIAL_DESPACHANTE"},
    {em<&P::lbEmpresaFaturamento>, "lbEmpresaFaturamento", "TabSheet1", "Empresa Faturamento"},
    {em<&P::DBEdit10>, "DBEdit10", "TabSheet1", "", "CODIGO_EMPRESA_FATURAMENTO"},
    {em<&P::SpeedButton4>, "SpeedButton4", "TabSheet1", "", "", "Empresa Faturamento"},
    {em<&P::DBText5>, "DBText5", "TabSheet1", "", "DESC_EMPRESA_FATURAMENTO"},
    {em<&P::lbSituacao>, "lbSituacao", "TabSheet1", "Situação Invoice"},
    {em<&P::DBText6>, "DBText6", "TabSheet1", "", "DESCRICAO_SITUACAO"},
    {em<&P::lbObservacao>, "lbObservacao", "TabSheet1", "Observações"},
    {em<&P::DBMemo1>, "DBMemo1", "TabSheet1", "", "OBSERVACAO"},
    {em<&P::GroupBoxDeclaracao>, "GroupBoxDeclaracao", "TabSheet1", "Declaração Exportação"},
    {so<TLabel>, "lbNumeroDE", "GroupBoxDeclaracao", "Número DE"},
    {em<&P::DBEdit11>, "DBEdit11", "GroupBoxDeclaracao", "", "NUMERO_DECLARACAO_EXP"},
    {so<TLabel>, "lbTipoExportacao", "GroupBoxDeclaracao", "Tipo Exportação"},
    {.membro = em<&P::cxDBLookupComboBox1>,
     .nome = "cxDBLookupComboBox1",
     .pai = "GroupBoxDeclaracao",
     .campo = "TIPO_DECLARACAO_EXP",
     .lista = "DS_TipoExportacao",
     .chave = "Código",
     .exibe = "Descrição"},
    {so<TLabel>, "lbDataDE", "GroupBoxDeclaracao", "Data DE"},
    {em<&P::cxDBDateEdit7>, "cxDBDateEdit7", "GroupBoxDeclaracao", "", "DATA_DECLARACAO_EXP"},
    {so<TLabel>, "lbDataAverbacao", "GroupBoxDeclaracao", "Data Averbação"},
    {em<&P::cxDBDateEdit8>, "cxDBDateEdit8", "GroupBoxDeclaracao", "", "DATA_AVERBACAO_SD"},
    {so<TLabel>, "lbNumeroRUC", "GroupBoxDeclaracao", "Número RUC"},
    {em<&P::DBEdit15>, "DBEdit15", "GroupBoxDeclaracao", "", "NUMERO_RUC"},
    {em<&P::lbFrete>, "lbFrete", "TabSheet1", "Frete"},
    {em<&P::DBText7>, "DBText7", "TabSheet1", "", "VALOR_FRETE"},
    {em<&P::lbValorMoedaVenda>, "lbValorMoedaVenda", "TabSheet1", "Invoice"},
    {em<&P::DBText8>, "DBText8", "TabSheet1", "", "VALOR_MOEDA_VENDA"},
    {em<&P::GroupBoxTotais>, "GroupBoxTotais", "TabSheet1"},
    {so<TLabel>, "lbAdiantamento", "GroupBoxTotais", "Adiantamento"},
    {em<&P::DBTextAdiantamento>, "DBTextAdiantamento", "GroupBoxTotais", "", "VALOR_ADIANTAMENTO", "", 0,
     "DS_Total"},
    {so<TLabel>, "lbValorLiquido", "GroupBoxTotais", "Valor Líquido"},
    {em<&P::DBTextValorLiquido>, "DBTextValorLiquido", "GroupBoxTotais", "", "VALOR_LIQUIDO", "", 0,
     "DS_Total"},
    {so<TLabel>, "lbComissao", "GroupBoxTotais", "Comissão"},
    {em<&P::DBTextComissao>, "DBTextComissao", "GroupBoxTotais", "", "VALOR_COMISSAO", "", 0, "DS_Total"},
    {so<TLabel>, "lbValorTotal", "GroupBoxTotais", "Valor Total"},
    {em<&P::DBTextValorTotal>, "DBTextValorTotal", "GroupBoxTotais", "", "VALOR_TOTAL", "", 0, "DS_Total"},
    {so<TLabel>, "lbSaldo", "GroupBoxTotais", "Saldo a Aplicar"},
    {em<&P::DBTextSaldo>, "DBTextSaldo", "GroupBoxTotais", "", "VALOR_SALDO", "", 0, "DS_Total"},
    {em<&P::GroupBoxOrdemVenda>, "GroupBoxOrdemVenda", "TabSheet1", "Dados da Ordem de Venda"},
    {so<TLabel>, "lbOrdemVenda", "GroupBoxOrdemVenda", "N°"},
    {em<&P::DBTextOrdemVenda>, "DBTextOrdemVenda", "GroupBoxOrdemVenda", "", "ID_ORDEM_VENDA", "", 0,
     "DS_OrdemVenda"},
    {so<TLabel>, "lbDescricao", "GroupBoxOrdemVenda", "Descrição"},
    {em<&P::DBTextDescricao>, "DBTextDescricao", "GroupBoxOrdemVenda", "", "DESCRICAO", "", 0,
     "DS_OrdemVenda"},
    {so<TLabel>, "lbEmpresa", "GroupBoxOrdemVenda", "Empresa"},
    {em<&P::DBTextEmpresa>, "DBTextEmpresa", "GroupBoxOrdemVenda", "", "EMPRESA", "", 0, "DS_OrdemVenda"},
    {so<TLabel>, "lbReferenciaFrigorifico", "GroupBoxOrdemVenda", "N° Ref. Frigorífico"},
    {em<&P::DBTextReferenciaFrigorifico>, "DBTextReferenciaFrigorifico", "GroupBoxOrdemVenda", "",
     "NUMERO_REFERENCIA_FRIGORIFICO", "", 0, "DS_OrdemVenda"},
    {so<TLabel>, "lbReferenciaCliente", "GroupBoxOrdemVenda", "N° Ref. Cliente"},
    {em<&P::DBTextReferenciaCliente>, "DBTextReferenciaCliente", "GroupBoxOrdemVenda", "",
     "NUMERO_REFERENCIA_CLIENTE", "", 0, "DS_OrdemVenda"},
    {so<TLabel>, "lbShippingMarks", "GroupBoxOrdemVenda", "Shipping Marks"},
    {em<&P::DBTextShippingMarks>, "DBTextShippingMarks", "GroupBoxOrdemVenda", "", "SHIPPING_MARKS", "", 0,
     "DS_OrdemVenda"},
};

// Each of the five code edits has its own exit handler, while CodigoKeyDown serves them all and
// finds the right button from Sender. A new code field needs its exit, key and click entries here,
// plus a pair in the table inside CodigoKeyDown.
const Evento<P> kEventos[] = {
    {"cxDBRadioGroup1", Clique<&P::cxDBRadioGroup1Click>},
    {"DBEdit6", Saida<&P::DBEdit6Exit>},
    {"DBEdit6", TeclaBaixa<&P::CodigoKeyDown>},
    {"SpeedButton1", Clique<&P::SpeedButton1Click>},
    {"DBEdit7", Saida<&P::DBEdit7Exit>},
    {"DBEdit7", TeclaBaixa<&P::CodigoKeyDown>},
    {"SpeedButton2", Clique<&P::SpeedButton2Click>},
    {"DBEdit8", Saida<&P::DBEdit8Exit>},
    {"DBEdit8", TeclaBaixa<&P::CodigoKeyDown>},
    {"SpeedButton3", Clique<&P::SpeedButton3Click>},
    {"DBEdit9", Saida<&P::DBEdit9Exit>},
    {"DBEdit9", TeclaBaixa<&P::CodigoKeyDown>},
    {"b_despachante", Clique<&P::b_despachanteClick>},
    {"DBEdit10", Saida<&P::DBEdit10Exit>},
    {"DBEdit10", TeclaBaixa<&P::CodigoKeyDown>},
    {"SpeedButton4", Clique<&P::SpeedButton4Click>},
};

}  // namespace

// fonte_posterior goes with Liga: controls that name a field but no source get theirs later. Those
// that name DS_Total, DS_OrdemVenda or DS_TipoExportacao say so in kControles.
void InvoiceGeral::Monta() {
  leiaute::Monta(
      janela.Dono(), *this,
      {.consultas = kConsultas, .controles = kControles, .eventos = kEventos, .fonte_posterior = true});
}

// Attaches the page to the invoice row and can be called again with another source. The lists are
// written out by hand, so a bound control added to kControles must also be added here or it stays
// without data. The texts for totals and order data are left out on purpose of their own sources,
// DS_Total and DS_OrdemVenda.
void InvoiceGeral::Liga(TDataSource* invoice) {
  for (TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9,
                     DBEdit10, DBEdit11, DBEdit15})
    if (e->DataSource() != invoice) e->SetDataSource(invoice);
  // The cx controls keep their source in DataBinding instead of on the control itself, hence the
  // separate loops.
  for (TcxDBDateEdit* e : {cxDBDateEdit1, cxDBDateEdit2, cxDBDateEdit3, cxDBDateEdit4, cxDBDateEdit5,
                           cxDBDateEdit6, cxDBDateEdit7, cxDBDateEdit8})
    e->DataBinding.SetDataSource(invoice);
  cxDBRadioGroup1->DataBinding.SetDataSource(invoice);
  // This sets where the chosen code is stored; the list of choices still comes from
  // DS_TipoExportacao.
  cxDBLookupComboBox1->DataBinding.SetDataSource(invoice);
  DBMemo1->SetDataSource(invoice);
  // DBText1 to DBText8 cover the descriptions written by the exit handlers as well as the
  // situation, freight and invoice value.
  for (TDBText* t : {DBText1, DBText2, DBText3, DBText4, DBText5, DBText6, DBText7, DBText8})
    t->SetDataSource(invoice);
}

// ---- the show's steps -------------------------------------------------------------------------

void InvoiceGeral::MostraMoeda() {
  // Without an order list the currency sign is left out and the caption becomes "Valor ()"; with
  // the sign "US$" it reads "Valor (US$)". This replaces the "Invoice" caption the label is built
  // with.
  TDataSet* lista = janela.OrdemDaLista();
  lbValorMoedaVenda->SetCaption(
      "Valor (" + (lista != nullptr ? lista->FieldByName("CIFRA_MOEDA")->AsString() : "") + ")");
  // The mode captions are refreshed in the same step, so the page also matches the invoice's
  // transport mode when it is shown.
  atualiza_labels();
}

// Reads the order the current invoice belongs to, so the invoice row must already be in place.
// Closing first makes the new parameter take effect.
void InvoiceGeral::AbreOrdemVenda() {
  Q_OrdemVenda->Close();
  Q_OrdemVenda->ParamByName("id_ordem_venda")->SetValue(janela.Campo("ID_ORDEM_VENDA")->Value());
  Q_OrdemVenda->Open();
}

// The list has no parameter; it only has to be open for the combo to turn a stored code such as
// '2' into its description.
void InvoiceGeral::AbreTipoExportacao() {
  Q_TipoExportacao->Close();
  Q_TipoExportacao->Open();
}

// Starts by unlocking the number and locks it only if the parameter is 1. Without the reset, a
// lock set for one company would remain when the window shows an order of another.
void InvoiceGeral::HabilitaNumero() {
  DBEdit3->SetReadOnly(false);
  DBEdit3->Color = clWindow;
  // With automatic numbering the number can still be read and copied, but not typed; the
  // button-face colour shows that.
  if (janela.Parametro("NUMERACAO_AUTOMATICA_INVOICE") == 1) {
    DBEdit3->SetReadOnly(true);
    DBEdit3->Color = clBtnFace;
  }
}

void InvoiceGeral::HabilitaPortos() {
  // Ports taken from a proforma stay as they are. The edits are enabled again for a
  // company without proformas: the one window serves every order's company.
  const bool proforma = janela.Parametro("UTILIZA_PROFORMA") == 1;
  // Decided from the text in the edit, so the invoice row must be bound before this runs. With
  // proformas in use, an origin of "15" is locked while an empty destination stays open for entry.
  // Without proformas both are open, whatever they hold.
  const bool origem = !proforma || DBEdit7->Text().empty();
  const bool destino = !proforma || DBEdit8->Text().empty();
  // Edit and search button change together, otherwise a locked port could still be replaced
  // through the search.
  DBEdit7->SetEnabled(origem);
  SpeedButton2->SetEnabled(origem);
  DBEdit8->SetEnabled(destino);
  SpeedButton3->SetEnabled(destino);
}

// ---- transport mode -------------------------------------------------------------------------

std::string InvoiceGeral::ModoDaInvoice() const {
  // Gives the mode letter only when it is one of the three known ones, otherwise an empty text,
  // which is also the result for a null field. Callers join the result into SQL between quotes, so
  // this test limits what can get into those statements.
  const std::string modo = janela.Campo("MODO_TRANSPORTE")->AsString();
  return modo == "M" || modo == "A" || modo == "R" ? modo : "";
}

// Renames the fields to suit the transport mode: the same NUMERO_BL field is labelled "Número BL"
// for M, "Número AWB" for A and "Número Doc. Transporte" for R. The mode is read from the invoice
// row and not from the radio group, so the field must be set before the call.
void InvoiceGeral::atualiza_labels() {
  struct Titulos {
    const char *modo, *companhia, *origem, *destino, *navio, *numero, *data;
  };
  // Values are matched to the struct by position, so the order must follow its members. A further
  // mode would need a row here, an option in cxDBRadioGroup1, a case in its click handler and its
  // letter in ModoDaInvoice.
  static const Titulos tabela[] = {
      {"M", "Companhia Marítima", "Porto Origem", "Porto Destino", "Navio", "Número BL", "Data BL"},
      {"A", "Companhia Aérea", "Aeroporto Origem", "Aeroporto Destino", "No. Vôo", "Número AWB", "Data AWB"},
      {"R", "Transportadora", "Local Embarque", "Local Desembarque", "No. Veículo", "Número Doc. Transporte",
       "Data Doc. Transporte"},
  };
  const std::string modo = janela.Campo("MODO_TRANSPORTE")->AsString();
  for (const Titulos& t : tabela) {
    // With a null or unknown mode no row matches, and the captions and visibility stay as they
    // were.
    if (modo != t.modo) continue;
    lbCompanhia->SetCaption(t.companhia);
    lbPortoOrigem->SetCaption(t.origem);
    lbPortoDestino->SetCaption(t.destino);
    lbNavio->SetCaption(t.navio);
    lbNumeroBL->SetCaption(t.numero);
    lbDataBL->SetCaption(t.data);
    // Road transport has no cargo dead line, so its label and date are hidden. They are shown
    // again for M and A, since an earlier call may have hidden them.
    const bool carga = modo != "R";
    lbDeadLineCarga->SetVisible(carga);
    cxDBDateEdit2->SetVisible(carga);
  }
}

// Writes the chosen mode and its description to the invoice row, then renames the fields to match.
void InvoiceGeral::cxDBRadioGroup1Click(TObject*) {
  // The fields can be written only while the invoice is being edited or inserted; in any other
  // state the click changes nothing.
  if (!EmEdicao(janela.Invoice())) return;
  // The cases follow the order of the options in kControles: Marítimo is 0, Aéreo 1, Rodoviário 2.
  // Reordering the options without changing the cases would store the wrong letter.
  switch (cxDBRadioGroup1->ItemIndex()) {
    case 0:
      janela.Campo("MODO_TRANSPORTE")->SetAsString("M");
      // The description is a field of its own, so it is set beside the letter to keep the two in
      // step.
      janela.Campo("DESC_MODO_TRANSPORTE")->SetAsString("Marítimo");
      break;
    case 1:
      janela.Campo("MODO_TRANSPORTE")->SetAsString("A");
      janela.Campo("DESC_MODO_TRANSPORTE")->SetAsString("Aéreo");
      break;
    default:
      janela.Campo("MODO_TRANSPORTE")->SetAsString("R");
      janela.Campo("DESC_MODO_TRANSPORTE")->SetAsString("Rodoviário");
      break;
  }
  // Comes after the assignments because the captions are chosen from the field just written.
  atualiza_labels();
}

// ---- code fields ----------------------------------------------------------------------------

void InvoiceGeral::CodigoKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  // F3 in a code edit acts as a click on the search button next to it; other keys pass through.
  if (Key != VK_F3) return;
  // Each code edit and its search button.
  static const std::pair<TDBEdit * P::*, TSpeedButton * P::*> kBotoes[] = {{&P::DBEdit6, &P::SpeedButton1},
                                                                           {&P::DBEdit7, &P::SpeedButton2},
                                                                           {&P::DBEdit8, &P::SpeedButton3},
                                                                           {&P::DBEdit9, &P::b_despachante},
                                                                           {&P::DBEdit10, &P::SpeedButton4}};
  // The table holds pointers to members, so it can be static and still find the controls of this
  // very object through this->*.
  for (const auto& [edit, botao] : kBotoes) {
    if (Sender != this->*edit) continue;
    (this->*botao)->Click();
    // An edit has just one button, so the search ends at the first match.
    return;
  }
}

// Offers only companies whose TIPO equals the invoice's mode, for example 'A' for air. DBEdit6Exit
// looks the description up with the same condition, so a company picked here is also found there.
// It is handed over so that a picked code can be completed just like a typed one.
void InvoiceGeral::SpeedButton1Click(TObject*) {
  invoice_abas::PesquisaCodigo(
      janela, *this, DBEdit6, "ID_COMPANHIA_TRANSPORTE",
      "SELECT /*PROG# 7309*/ ID_COMPANHIA_TRANSPORTE \"Código\", DESCRICAO \"Companhia de Transporte\"\n"
      "  FROM KORVA_VEN.COMPANHIA_TRANSPORTE\n"
      " WHERE TIPO = '" +
          ModoDaInvoice() + "'",
      &P::DBEdit6Exit);
}

void InvoiceGeral::SpeedButton2Click(TObject*) {
  // HabilitaPortos disables this button when the origin came from a proforma. The test also covers
  // a click raised from code, as CodigoKeyDown does, which doesn't depend on the button being
  // enabled.
  if (!SpeedButton2->Enabled()) return;
  invoice_abas::PesquisaCodigo(janela, *this, DBEdit7, "PORTO_ORIGEM",
                               "SELECT /*PRG# 7309*/ SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Porto\"\n"
                               "  FROM KORVA_VEN.PORTO\n"
                               " WHERE MODO_TRANSPORTE = '" +
                                   ModoDaInvoice() + "'",
                               &P::DBEdit7Exit);
}

// Same port list as for the origin, filtered by the invoice's mode, but the code goes to
// PORTO_DESTINO.
void InvoiceGeral::SpeedButton3Click(TObject*) {
  // The destination is locked independently of the origin, so it has its own test.
  if (!SpeedButton3->Enabled()) return;
  invoice_abas::PesquisaCodigo(janela, *this, DBEdit8, "PORTO_DESTINO",
                               "SELECT /*PRG# 7309*/ SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Porto\"\n"
                               "  FROM KORVA_VEN.PORTO\n"
                               " WHERE MODO_TRANSPORTE = '" +
                                   ModoDaInvoice() + "'",
                               &P::DBEdit8Exit);
}

// Forwarding agents are suppliers, and the transport mode plays no part. The inner join leaves out
// suppliers whose ID_ENTIDADE isn't in V_ENTIDADE.
void InvoiceGeral::b_despachanteClick(TObject*) {
  invoice_abas::PesquisaCodigo(
      janela, *this, DBEdit9, "CODIGO_DESPACHANTE",
      "SELECT /*PRG# 7309*/ F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\"\n"
      "  FROM KORVA_MAT.FORNECEDOR F,\n"
      "       KORVA_VEN.V_ENTIDADE E\n"
      " WHERE F.ID_ENTIDADE = E.ID_ENTIDADE",
      &P::DBEdit9Exit);
}

// Lists only the companies for which PERMISSAO_EMPRESA returns 1, sorted by name.
void InvoiceGeral::SpeedButton4Click(TObject*) {
  invoice_abas::PesquisaCodigo(
      janela, *this, DBEdit10, "CODIGO_EMPRESA_FATURAMENTO",
      "SELECT /*PRG# 7309*/ E.CODIGO_EMPRESA \"Código\", E.RAZAO_SOCIAL \"Razão Social\"\n"
      "  FROM KORVA_FIS.EMPRESA E\n"
      " WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
      " ORDER BY E.RAZAO_SOCIAL",
      &P::DBEdit10Exit);
}

// Fills the company's description, shown by DBText1, from the code in the invoice row. A null code
// ends the method without a lookup.
void InvoiceGeral::DBEdit6Exit(TObject*) {
  if (janela.Campo("ID_COMPANHIA_TRANSPORTE")->IsNull()) return;
  // The mode is part of the condition: the code of an air company isn't found while the invoice is
  // set to M.
  janela.Campo("COMPANHIA_TRANSPORTE")
      ->SetValue(BuscaValor("KORVA_VEN.COMPANHIA_TRANSPORTE", "DESCRICAO", "ID_COMPANHIA_TRANSPORTE",
                            "TIPO = '" + ModoDaInvoice() + "'",
                            janela.Campo("ID_COMPANHIA_TRANSPORTE")->Value()));
}

// Does for the origin port what DBEdit6Exit does for the company: the code is looked up among the
// ports of the invoice's mode and its description goes to DESC_PORTO_ORIGEM.
void InvoiceGeral::DBEdit7Exit(TObject*) {
  if (janela.Campo("PORTO_ORIGEM")->IsNull()) return;
  janela.Campo("DESC_PORTO_ORIGEM")
      ->SetValue(BuscaValor("KORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO",
                            "MODO_TRANSPORTE = '" + ModoDaInvoice() + "'",
                            janela.Campo("PORTO_ORIGEM")->Value()));
}

// The destination uses the same PORTO table and mode condition as the origin; only the two invoice
// fields differ.
void InvoiceGeral::DBEdit8Exit(TObject*) {
  if (janela.Campo("PORTO_DESTINO")->IsNull()) return;
  janela.Campo("DESC_PORTO_DESTINO")
      ->SetValue(BuscaValor("KORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO",
                            "MODO_TRANSPORTE = '" + ModoDaInvoice() + "'",
                            janela.Campo("PORTO_DESTINO")->Value()));
}

// The supplier is looked up by code alone, so the extra condition is empty.
void InvoiceGeral::DBEdit9Exit(TObject*) {
  const Variant nome = BuscaValor("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "",
                                  janela.Campo("CODIGO_DESPACHANTE")->Value());
  janela.Campo("RAZAO_SOCIAL_DESPACHANTE")->SetValue(nome);
  // The name found serves twice: it is shown beside the code, then passed on with the label
  // "Despachante" to the check of the entity. The field is therefore set before the check runs.
  invoice_abas::VerificaEntidadeAtiva(janela, "CODIGO_DESPACHANTE", "KORVA_MAT.FORNECEDOR",
                                      "CODIGO_FORNECEDOR", "Despachante", nome);
}

// Here too the code alone identifies the company, and the name goes to the field that DBText5
// shows.
void InvoiceGeral::DBEdit10Exit(TObject*) {
  janela.Campo("DESC_EMPRESA_FATURAMENTO")
      ->SetValue(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                            janela.Campo("CODIGO_EMPRESA_FATURAMENTO")->Value()));
}
