// The box "Descontos" of the tab "Financeiro": the order's discounts, each against one of
// its invoices and a receivable title of that invoice, typed in the grid or in the
// discount window, with the national value of the day's rate.
#include "export_orders/detalhe/OrdemVendaDetalheDescontos.h"
#include "framework/U_Dados.h"

#include <memory>
#include <string>

#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheDesconto.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using namespace leiaute;
using W = OrdemVendaDescontos;

// A discount is listed with its invoice and its title: one without either is left out.
const char* const kConsultaDesconto =
    "SELECT /*PRG #7313*/ D.*, I.NUMERO_INVOICE, T.NUMERO_TITULO,\n"
    "       D.VALOR * D.VALOR_TAXA_CAMBIO VALOR_MOEDA_NACIONAL\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_DESCONTO D, KORVA_VEN.INVOICE I, KORVA_FIN.TITULO_RECEBER T\n"
    " WHERE D.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "   AND I.ID_INVOICE = D.ID_INVOICE\n"
    "   AND T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER\n"
    " ORDER BY D.ID_ORDEM_VENDA_DESCONTO";

// The receivable titles related to the sales orders of an invoice's containers.
const char* const kTitulosDaInvoice =
    "  FROM KORVA_FIN.TITULO_RECEBER T\n"
    " WHERE EXISTS (SELECT 1 FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R, KORVA_VEN.CONTAINER C\n"
    "                WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
    "                  AND R.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO\n"
    "                  AND C.ID_INVOICE = ";

// The query brings NUMERO_INVOICE and NUMERO_TITULO from the joined tables, while the discount row
// itself stores keys. The user types the numbers, and Q_DescontoBeforePost turns them into the
// keys.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_Desconto>,
     .nome = "Q_Desconto",
     .sql = kConsultaDesconto,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_Desconto>,
     .fonte = "DS_Desconto",
     .atualizacao = "Upd_Desconto",
     .membro_atualizacao = em<&W::Upd_Desconto>},
};

const Controle<W> kControles[] = {
    {em<&W::gbDescontos>, "gbDescontos", "TabFinanceiro", "Descontos", "", "", kTopo},
    {em<&W::b_AdicionaDesconto>, "b_AdicionaDesconto", "gbDescontos", "Inclui Item", "", "", kRotuloEDica},
    {em<&W::b_ModificaDesconto>, "b_ModificaDesconto", "gbDescontos", "Altera Item", "", "", kRotuloEDica},
    {em<&W::b_ExcluiDesconto>, "b_ExcluiDesconto", "gbDescontos", "Exclui Item", "", "", kRotuloEDica},
    {em<&W::PopupMenu3>, "PopupMenu3"},
    {.membro = em<&W::cxGrid2>,
     .nome = "cxGrid2",
     .pai = "gbDescontos",
     .marcas = kCliente | kTab,
     .menu = "PopupMenu3"},
};

// The menu repeats the three buttons and gives them shortcuts. Its handlers pass the call on to
// the button handlers, so the work is written once.
const Item<W> kItens[] = {
    {em<&W::Adiciona2>, "Adiciona2", "PopupMenu3", "Adiciona", "Ins"},
    {em<&W::Modifica2>, "Modifica2", "PopupMenu3", "Modifica", "Alt+Enter"},
    {em<&W::Exclui2>, "Exclui2", "PopupMenu3", "Exclui", "Ctrl+Del"},
};

// The new-item row lets a discount be typed straight into the grid. It inserts into Q_Desconto,
// the dataset that the discount window is given too, so both ways run the same insert and post
// handlers.
const Visao<W> kVisoes[] = {
    {.membro = em<&W::DTV_Desconto>,
     .nome = "DTV_Desconto",
     .grade = "cxGrid2",
     .fonte = "DS_Desconto",
     .marcas = kSemAgrupar | kRodape | kLinhaNova | kAnexa,
     .texto_linha_nova = "Clique aqui para incluir um novo registro"},
};

// The national value cannot be typed because it is the amount times the rate; the validation of
// those two columns recalculates it. The invoice and title columns carry a button that opens a
// search.
const Coluna<W> kColunas[] = {
    {em<&W::DTV_DescontoNUMERO_INVOICE>, "DTV_Desconto", "NUMERO_INVOICE", "Invoice", 0, kColunaNormal,
     kBotao},
    {em<&W::DTV_DescontoNUMERO_TITULO>, "DTV_Desconto", "NUMERO_TITULO", "Título", 0, kColunaNormal, kBotao},
    {.membro = em<&W::DTV_DescontoVALOR>,
     .visao = "DTV_Desconto",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSoma,
     .rodape = ",0.00"},
    {em<&W::DTV_DescontoDATA_TAXA_CAMBIO>, "DTV_Desconto", "DATA_TAXA_CAMBIO", "Data Câmbio", 0,
     kColunaNormal, kDataCx},
    {em<&W::DTV_DescontoVALOR_TAXA_CAMBIO>, "DTV_Desconto", "VALOR_TAXA_CAMBIO", "Valor Câmbio"},
    {.membro = em<&W::DTV_DescontoVALOR_MOEDA_NACIONAL>,
     .visao = "DTV_Desconto",
     .campo = "VALOR_MOEDA_NACIONAL",
     .titulo = "Valor Nacional",
     .marcas = kSemEdicao | kSoma,
     .rodape = ",0.00"},
    {em<&W::DTV_DescontoMOTIVO>, "DTV_Desconto", "MOTIVO", "Motivo", 0, kColunaNormal, kMemoCx},
};

const Evento<W> kEventos[] = {
    {"Q_Desconto", ao<&TDataSet::AfterOpen, &W::Q_DescontoAfterOpen>},
    {"Q_Desconto", ao<&TDataSet::AfterInsert, &W::Q_DescontoAfterInsert>},
    {"Q_Desconto", ao<&TDataSet::BeforePost, &W::Q_DescontoBeforePost>},
    {"Q_Desconto", ao<&TDataSet::AfterPost, &W::Q_DescontoAfterPost>},
    {"b_AdicionaDesconto", Clique<&W::b_AdicionaDescontoClick>},
    {"b_ModificaDesconto", Clique<&W::b_ModificaDescontoClick>},
    {"b_ExcluiDesconto", Clique<&W::b_ExcluiDescontoClick>},
    {"Adiciona2", CliqueMenu<&W::Adiciona2Click>},
    {"Modifica2", CliqueMenu<&W::Modifica2Click>},
    {"Exclui2", CliqueMenu<&W::Exclui2Click>},
    {"DTV_DescontoNUMERO_INVOICE",
     ao<&TcxButtonEditProperties::OnButtonClick, &W::DTV_DescontoNUMERO_INVOICEPropertiesButtonClick>},
    {"DTV_DescontoNUMERO_TITULO",
     ao<&TcxButtonEditProperties::OnButtonClick, &W::DTV_DescontoNUMERO_TITULOPropertiesButtonClick>},
    {"DTV_DescontoVALOR", ao<&TcxCustomEditProperties::OnValidate, &W::DTV_DescontoVALORPropertiesValidate>},
    {"DTV_DescontoVALOR_TAXA_CAMBIO",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTV_DescontoVALOR_TAXA_CAMBIOPropertiesValidate>},
    {"DTV_Desconto", ao<&TcxCustomGridView::OnKeyDown, &W::DTV_DescontoKeyDown>},
};

// Ends in the silent abort exception, so it does not return. In Q_DescontoBeforePost this keeps
// the row from being posted and lets the lines after a check count on a row having been found.
void Recusa(const std::string& Texto) {
  MessageDlg(Texto, mtError, {mbOK}, 0);
  Abort();
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void OrdemVendaDescontos::Monta() {
  // Until this has run, the dataset, button and column members used by the handlers are null.
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .itens = kItens,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
}

// ---- the discount query -------------------------------------------------------------------

void OrdemVendaDescontos::Q_DescontoAfterOpen(TDataSet* DataSet) {
  // Display only: the rate shows five decimals and the national value three, while the fields keep
  // their full value. The grid's footers have their own format with two decimals.
  DataSet->FieldByName("VALOR")->SetDisplayFormat(",0.00");
  DataSet->FieldByName("VALOR_TAXA_CAMBIO")->SetDisplayFormat(",0.00000");
  DataSet->FieldByName("VALOR_MOEDA_NACIONAL")->SetDisplayFormat(",0.000");
}

void OrdemVendaDescontos::Q_DescontoAfterInsert(TDataSet* DataSet) {
  // The key comes from the sequence as soon as the row is inserted, so a row that is cancelled
  // afterwards uses up a number.
  DataSet->FieldByName("ID_ORDEM_VENDA_DESCONTO")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_ordem_venda_desconto"));
  DataSet->FieldByName("ID_ORDEM_VENDA")->SetValue(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value());
  // The amount starts at 0 rather than empty, so the row has a number from the beginning.
  DataSet->FieldByName("VALOR")->SetAsFloat(0);
  // Rate and date come from one statement and therefore belong together: the rate of the order's
  // currency for the database's current day, without its time. When the function returns null, NVL
  // makes the rate 0, and the user can type another in the grid.
  auto q = ConsultaAvulsa(
      "select /*PRG# 7313*/ nvl(korva_fin.valor_indice(:codigo_indice, trunc(sysdate)),0) valor_taxa, "
      "trunc(sysdate) data_atual from dual ");
  q->ParamByName("codigo_indice")->SetValue(janela.Ordem()->FieldByName("CODIGO_MOEDA")->Value());
  q->Open();
  DataSet->FieldByName("VALOR_TAXA_CAMBIO")->SetValue(q->FieldByName("valor_taxa")->Value());
  DataSet->FieldByName("DATA_TAXA_CAMBIO")->SetValue(q->FieldByName("data_atual")->Value());
}

void OrdemVendaDescontos::Q_DescontoBeforePost(TDataSet* DataSet) {
  // The invoice is searched by its number within the row's own order, so a number that exists only
  // in another order is refused.
  auto invoice = ConsultaAvulsa(
      "SELECT /*PRG# 7313*/ ID_INVOICE FROM KORVA_VEN.INVOICE\n"
      " WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA AND NUMERO_INVOICE = :NUMERO_INVOICE");
  invoice->ParamByName("ID_ORDEM_VENDA")->SetValue(DataSet->FieldByName("ID_ORDEM_VENDA")->Value());
  invoice->ParamByName("NUMERO_INVOICE")->SetAsString(DataSet->FieldByName("NUMERO_INVOICE")->AsString());
  invoice->Open();
  if (invoice->IsEmpty()) Recusa("Invoice inexistente ou não pertence a esta ordem de venda !");
  // The key is written on each post, so a changed invoice number cannot keep the key of the
  // earlier invoice.
  DataSet->FieldByName("ID_INVOICE")->SetValue(invoice->FieldByName("ID_INVOICE")->Value());

  // kTitulosDaInvoice ends inside its EXISTS, right after "C.ID_INVOICE =". Whoever uses it must
  // add the value and the closing parenthesis before any further condition, as done here. If
  // several titles of the invoice share the number, the ordering makes the one with the lowest key
  // win.
  auto titulo =
      ConsultaAvulsa(std::string("SELECT /*PRG# 7313*/ T.SEQUENCIAL_TITULO_RECEBER\n") + kTitulosDaInvoice +
                     ":ID_INVOICE)\n   AND T.NUMERO_TITULO = :NUMERO_TITULO\n"
                     " ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
  // Uses the invoice key set just above, so the invoice must be resolved first. If the user
  // changes the invoice but leaves the title, the post passes only when the new invoice has a
  // title with that number too.
  titulo->ParamByName("ID_INVOICE")->SetValue(DataSet->FieldByName("ID_INVOICE")->Value());
  titulo->ParamByName("NUMERO_TITULO")->SetAsString(DataSet->FieldByName("NUMERO_TITULO")->AsString());
  titulo->Open();
  if (titulo->IsEmpty()) Recusa("Título inexistente ou não pertence a invoice informada !");
  DataSet->FieldByName("SEQUENCIAL_TITULO_RECEBER")
      ->SetValue(titulo->FieldByName("SEQUENCIAL_TITULO_RECEBER")->Value());
}

void OrdemVendaDescontos::Q_DescontoAfterPost(TDataSet* DataSet) {
  // Reached only after Q_DescontoBeforePost accepted the row, so the invoice and title keys are
  // already filled. It runs for a post from the grid and from the window alike.
  ordem_venda::GravaAgora(DataSet);
}

// ---- lookups ------------------------------------------------------------------------------

Variant OrdemVendaDescontos::PesquisaInvoiceDesconto() {
  // Lists only the invoices of the current order, the same limit that Q_DescontoBeforePost applies
  // when the row is posted. The callers take a null result as nothing chosen.
  return F_PesquisaGlobal5->Open(
      "select /*PRG# 7313*/ numero_invoice \"Invoice\", numero_reserva \"Reserva\", nome_navio \"Navio\", "
      "numero_bl \"No. BL\" from korva_ven.invoice where id_ordem_venda = " +
          Inteiro(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")),
      1, 2, 3, pgWordSearch, "");
}

Variant OrdemVendaDescontos::PesquisaTituloDesconto(const std::string& NumeroInvoice) {
  // The typed number never enters the statement: it becomes this order's invoice key.
  auto invoice = ConsultaAvulsa(
      "SELECT ID_INVOICE FROM KORVA_VEN.INVOICE\n"
      " WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA AND NUMERO_INVOICE = :NUMERO_INVOICE");
  invoice->ParamByName("ID_ORDEM_VENDA")->SetValue(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value());
  invoice->ParamByName("NUMERO_INVOICE")->SetAsString(NumeroInvoice);
  invoice->Open();
  // An unknown invoice number becomes the word NULL. In SQL a comparison with NULL is not true for
  // a row, so the statement remains valid and the search opens with an empty list.
  const std::string chave = invoice->IsEmpty() ? "NULL" : Inteiro(invoice->FieldByName("ID_INVOICE"));
  // The added parenthesis closes the EXISTS that kTitulosDaInvoice leaves open.
  return F_PesquisaGlobal5->Open(
      std::string("select /*PRG# 7313*/ t.numero_titulo \"Número\", t.data_emissao \"Emissão\", "
                  "t.data_vencimento \"Vencimento\", t.valor \"Valor\"\n") +
          kTitulosDaInvoice + chave + ")",
      1, 2, 3, pgWordSearch, "");
}

void OrdemVendaDescontos::DTV_DescontoNUMERO_INVOICEPropertiesButtonClick(TObject*, int) {
  const Variant numero = PesquisaInvoiceDesconto();
  // The row is put into editing only after a choice, so leaving the search without one changes
  // nothing.
  if (numero.IsNull()) return;
  if (!EmEdicao(Q_Desconto)) Q_Desconto->Edit();
  // Only the visible number is set here; its key follows in Q_DescontoBeforePost.
  Q_Desconto->FieldByName("NUMERO_INVOICE")->SetValue(numero);
}

void OrdemVendaDescontos::DTV_DescontoNUMERO_TITULOPropertiesButtonClick(TObject*, int) {
  // The titles offered depend on the invoice number now on the row, so the invoice has to be
  // filled in first.
  const Variant numero = PesquisaTituloDesconto(Q_Desconto->FieldByName("NUMERO_INVOICE")->AsString());
  if (numero.IsNull()) return;
  if (!EmEdicao(Q_Desconto)) Q_Desconto->Edit();
  Q_Desconto->FieldByName("NUMERO_TITULO")->SetValue(numero);
}

void OrdemVendaDescontos::DTV_DescontoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3 does the work of the column's button, and only in the invoice and title columns; in the
  // others it has no effect here. The button handlers ignore both arguments, so the column and 0
  // merely fill the signature.
  if (Key != VK_F3) return;
  TcxCustomGridColumn* c = DTV_Desconto->Controller().FocusedColumn();
  if (c == DTV_DescontoNUMERO_INVOICE) DTV_DescontoNUMERO_INVOICEPropertiesButtonClick(c, 0);
  if (c == DTV_DescontoNUMERO_TITULO) DTV_DescontoNUMERO_TITULOPropertiesButtonClick(c, 0);
}

// ---- typed values -------------------------------------------------------------------------

void OrdemVendaDescontos::DTV_DescontoVALORPropertiesValidate(TObject*, Variant& DisplayValue, std::string&,
                                                              bool&) {
  // Without a row in editing there is nothing to write to, and setting a field would fail.
  if (!EmEdicao(Q_Desconto)) return;
  // The new amount is written to the field at once, because the product below reads the field and
  // would otherwise use the previous amount.
  Q_Desconto->FieldByName("VALOR")->SetValue(DisplayValue);  // text that is no number: the field's message
  // The same formula as in the query, so the value shown while typing agrees with the one read
  // later: an amount of 100 at a rate of 5.25 gives 525.
  Q_Desconto->FieldByName("VALOR_MOEDA_NACIONAL")
      ->SetAsFloat(Q_Desconto->FieldByName("VALOR")->AsFloat() *
                   Q_Desconto->FieldByName("VALOR_TAXA_CAMBIO")->AsFloat());
}

void OrdemVendaDescontos::DTV_DescontoVALOR_TAXA_CAMBIOPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                          std::string&, bool&) {
  if (!EmEdicao(Q_Desconto)) return;
  // As with the amount, the field comes first and the product second: for 200, changing the rate
  // from 5 to 5.1 moves the national value from 1000 to 1020. The rate's date is not touched.
  Q_Desconto->FieldByName("VALOR_TAXA_CAMBIO")->SetValue(DisplayValue);
  Q_Desconto->FieldByName("VALOR_MOEDA_NACIONAL")
      ->SetAsFloat(Q_Desconto->FieldByName("VALOR")->AsFloat() *
                   Q_Desconto->FieldByName("VALOR_TAXA_CAMBIO")->AsFloat());
}

// ---- buttons ------------------------------------------------------------------------------

void OrdemVendaDescontos::b_AdicionaDescontoClick(TObject*) {
  // A click does nothing while the discount window does not exist, since its pointer is then null.
  if (!b_AdicionaDesconto->Enabled() || F_OrdemVendaExportacaoDetalheDesconto == nullptr) return;
  // The window receives Q_Desconto itself, so the defaults of Q_DescontoAfterInsert and the checks
  // of Q_DescontoBeforePost apply to what is entered there.
  F_OrdemVendaExportacaoDetalheDesconto->NovoRegistro(Q_Desconto);
}

void OrdemVendaDescontos::b_ModificaDescontoClick(TObject*) {
  if (!b_ModificaDesconto->Enabled() || F_OrdemVendaExportacaoDetalheDesconto == nullptr) return;
  // A closed or empty list has no current discount to open.
  if (!Q_Desconto->Active() || Q_Desconto->IsEmpty()) return;
  F_OrdemVendaExportacaoDetalheDesconto->AlteraRegistro(Q_Desconto);
}

void OrdemVendaDescontos::b_ExcluiDescontoClick(TObject*) {
  if (!b_ExcluiDesconto->Enabled() || F_OrdemVendaExportacaoDetalheDesconto == nullptr) return;
  // Deleting also needs a current row, so a closed or empty list ends the click here without a
  // message.
  if (!Q_Desconto->Active() || Q_Desconto->IsEmpty()) return;
  F_OrdemVendaExportacaoDetalheDesconto->ExcluiRegistro(Q_Desconto, true, 0);
}

// The menu item follows the state of its button: disabling the button also stops the Ins shortcut,
// with no need to disable the item separately.
void OrdemVendaDescontos::Adiciona2Click(TObject* Sender) {
  if (b_AdicionaDesconto->Enabled()) b_AdicionaDescontoClick(Sender);
}

void OrdemVendaDescontos::Modifica2Click(TObject* Sender) {
  if (b_ModificaDesconto->Enabled()) b_ModificaDescontoClick(Sender);
}

// Ctrl+Del arrives here and takes the button's path, including its tests for the window and for a
// current row.
void OrdemVendaDescontos::Exclui2Click(TObject* Sender) {
  if (b_ExcluiDesconto->Enabled()) b_ExcluiDescontoClick(Sender);
}
