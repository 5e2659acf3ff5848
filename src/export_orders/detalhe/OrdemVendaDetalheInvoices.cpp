// The order window's tab "Invoices": the three-level grid (invoices, their containers, the
// containers' items), the invoice query's rules and the tab's buttons, which hand the row
// under focus to the invoice or the container editor.
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include <memory>
#include "framework/U_Dados.h"

#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"

namespace {

using namespace leiaute;
using W = OrdemVendaInvoices;

// The transport mode of its description; any other text leaves the mode as it is.
const char* ModoDaDescricao(const std::string& descricao) {
  // The reverse of the DECODE in kSqlInvoice, so the words must match it and the combo's list
  // letter by letter, accents included. Callers test for null before they write the code.
  if (descricao == "Marítimo") return "M";
  if (descricao == "Aéreo") return "A";
  if (descricao == "Rodoviário") return "R";
  return nullptr;
}

const char* const kSqlInvoice =
    "SELECT /*PROG# 7313*/ I.*,\n"
    "       DECODE(:utiliza_valor_base_fob, 1,\n"
    "              (SELECT NVL(SUM(CP.VALOR_FRETE * CP.QUANTIDADE), 0)\n"
    "                 FROM KORVA_VEN.CONTAINER C, KORVA_VEN.CONTAINER_PRODUTO CP\n"
    "                WHERE CP.ID_CONTAINER = C.ID_CONTAINER\n"
    "                  AND C.ID_INVOICE = I.ID_INVOICE),\n"
    "              (SELECT NVL(SUM(C.VALOR_FRETE), 0)\n"
    "                 FROM KORVA_VEN.CONTAINER C\n"
    "                WHERE C.ID_INVOICE = I.ID_INVOICE)) VALOR_FRETE,\n"
    "       (SELECT NVL(SUM(ROUND(DECODE(CP.TIPO_UNIDADE, 'P',\n"
    "                                    NVL(TRUNC(CP.PESO_EXPEDIDO, 2), CP.QUANTIDADE),\n"
    "                                    NVL(CP.QUANTIDADE_EXPEDIDO, CP.QUANTIDADE)) * CP.VALOR, 2)), "
    "0)\n"
    "          FROM KORVA_VEN.CONTAINER C, KORVA_VEN.CONTAINER_PRODUTO CP\n"
    "         WHERE CP.ID_CONTAINER = C.ID_CONTAINER\n"
    "           AND C.ID_INVOICE = I.ID_INVOICE) VALOR_MOEDA_VENDA,\n"
    "       (SELECT NVL(SUM(N.VALOR_TOTAL), 0)\n"
    "          FROM KORVA_MAT.NOTA_SAIDA N\n"
    "         WHERE N.SEQUENCIAL_PEDIDO IN (SELECT C.SEQUENCIAL_PEDIDO\n"
    "                                         FROM KORVA_VEN.CONTAINER C\n"
    "                                        WHERE C.ID_INVOICE = I.ID_INVOICE)) VALOR_MOEDA_NACIONAL,\n"
    "       CT.DESCRICAO COMPANHIA_TRANSPORTE,\n"
    "       PO.DESCRICAO DESC_PORTO_ORIGEM,\n"
    "       PD.DESCRICAO DESC_PORTO_DESTINO,\n"
    "       DECODE(I.MODO_TRANSPORTE, 'M', 'Marítimo', 'A', 'Aéreo', 'R', 'Rodoviário') "
    "DESC_MODO_TRANSPORTE,\n"
    "       F.RAZAO_SOCIAL RAZAO_SOCIAL_DESPACHANTE,\n"
    "       E.RAZAO_SOCIAL DESC_EMPRESA_FATURAMENTO,\n"
    "       SI.DESCRICAO DESCRICAO_SITUACAO,\n"
    "       R.RAZAO_SOCIAL\n"
    "  FROM KORVA_VEN.INVOICE I,\n"
    "       KORVA_VEN.COMPANHIA_TRANSPORTE CT,\n"
    "       KORVA_VEN.PORTO PO,\n"
    "       KORVA_VEN.PORTO PD,\n"
    "       KORVA_MAT.FORNECEDOR F,\n"
    "       KORVA_FIS.EMPRESA E,\n"
    "       KORVA_VEN.SITUACAO_INVOICE SI,\n"
    "       KORVA_FIN.REPRESENTANTE R\n"
    " WHERE CT.ID_COMPANHIA_TRANSPORTE (+) = I.ID_COMPANHIA_TRANSPORTE\n"
    "   AND PO.SEQUENCIAL_PORTO (+) = I.PORTO_ORIGEM\n"
    "   AND PD.SEQUENCIAL_PORTO (+) = I.PORTO_DESTINO\n"
    "   AND F.CODIGO_FORNECEDOR (+) = I.CODIGO_DESPACHANTE\n"
    "   AND E.CODIGO_EMPRESA (+) = I.CODIGO_EMPRESA_FATURAMENTO\n"
    "   AND SI.ID_SITUACAO_INVOICE (+) = I.ID_SITUACAO_INVOICE\n"
    "   AND R.CODIGO_REPRESENTANTE (+) = I.CODIGO_AGENTE\n"
    "   AND I.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "   AND I.ID_INVOICE = NVL(:id_invoice, I.ID_INVOICE)\n"
    " ORDER BY I.ID_INVOICE";

// Gives a row when the invoice has a container in situation 'F' and neither the order nor the
// invoice has commission type 'S'. In SQL a null type fails the <> test as well, so it also yields
// no row. The outer join to the commission history does not filter anything.
const char* const kSqlVerificaPedFaturado =
    "SELECT /*PROG# 7313*/ 1\n"
    "  FROM KORVA_VEN.ORDEM_VENDA ov,\n"
    "       KORVA_VEN.INVOICE i,\n"
    "       KORVA_VEN.CONTAINER c,\n"
    "       KORVA_FIN.HISTORICO_CALCULO_COMISSAO h\n"
    " WHERE i.id_ordem_venda       = ov.id_ordem_venda\n"
    "   AND c.id_invoice           = i.id_invoice\n"
    "   AND h.codigo_representante (+) = ov.codigo_agente\n"
    "   AND c.id_invoice           = :id_invoice\n"
    "   AND c.situacao             = 'F'\n"
    "   AND ov.tipo_comissao       <> 'S'\n"
    "   AND i.tipo_comissao        <> 'S'\n"
    "   AND ov.codigo_empresa      = :codigo_empresa";

// The delete comes first in the block, so rows already held for this SEQUENCIAL_PEDIDO are gone
// when the procedure runs.
const char* const kSqlRecalculaComissao =
    "BEGIN\n"
    "  DELETE FROM KORVA_FIN.CONTA_CORRENTE_REPRESENTANTE\n"
    "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
    "  KORVA_VEN.GERA_COMISSAO(:SEQUENCIAL_PEDIDO);\n"
    "END;";

// Q_Invoice has its own update object because its rows are joined and partly computed. Changes
// stay in its cache until Q_InvoiceAfterPost or Q_InvoiceAfterDelete sends them.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_Invoice>,
     .nome = "Q_Invoice",
     .sql = kSqlInvoice,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_Invoice>,
     .fonte = "DS_Invoice",
     .atualizacao = "Upd_Invoice",
     .membro_atualizacao = em<&W::Upd_Invoice>},
    {em<&W::Q_VerificaPedFaturado>, "Q_VerificaPedFaturado", kSqlVerificaPedFaturado},
    // In the layout: the first is never run, the second only opened.
    {em<&W::Q_RecalculaComissao>, "Q_RecalculaComissao", kSqlRecalculaComissao},
    {em<&W::Q_Transacao>, "Q_Transacao", "select 1 from dual"},
};

// The grid (containers under their invoice, items under their container), the button panel
// beside it, the shipping close above it, and the grid's menu.
const Controle<W> kControles[] = {
    {so<TPanel>, "Panel15", "TabInvoices", "", "", "", kTopo},
    {.membro = em<&W::cxGrid1>, .nome = "cxGrid1", .pai = "TabInvoices", .menu = "PopupMenu2"},
    {so<TPanel>, "Panel4", "TabInvoices", "", "", "", kDireita},
    {em<&W::b_adiciona>, "b_adiciona", "Panel4", "", "", "Inclui Item"},
    {em<&W::b_modifica>, "b_modifica", "Panel4", "", "", "Altera Item"},
    {em<&W::b_exclui>, "b_exclui", "Panel4", "", "", "Exclui Item"},
    {em<&W::b_EnviarEmail>, "b_EnviarEmail", "Panel4", "", "", "Enviar E-mail", kOculto},
    {em<&W::SpeedButton15>, "SpeedButton15", "Panel15", "&Encerrar Expedição", "", "", kRotuloEDica},
};

const Item<W> kItens[] = {
    {em<&W::EnviarEmail1>, "EnviarEmail1", "PopupMenu2", "Enviar E-mail", "Ctrl+N"},
};

// Every invoice column is read-only.
const Visao<W> kVisoes[] = {
    {.membro = em<&W::DTVInvoice>,
     .nome = "DTVInvoice",
     .grade = "cxGrid1",
     .fonte = "DS_Invoice",
     .marcas = kAnexa | kSemIncluir | kTabCelula | kEnterProximaCelula | kRodape,
     .chave = "ID_INVOICE"},
};

// ID_INVOICE is hidden but has to stay, since it is the view's key, by which Q_InvoiceBeforeEdit
// and RecalculaTotalInvoice find the grid record. The three value columns are also read and
// written by their Index in those methods. The items of the transport combo must be the words
// ModoDaDescricao knows.
const Coluna<W> kColunas[] = {
    {em<&W::DTVInvoiceID_INVOICE>, "DTVInvoice", "ID_INVOICE", "ID_INVOICE", 0, kSemEdicao | kOculta},
    {em<&W::DTVInvoiceNUMERO_INVOICE>, "DTVInvoice", "NUMERO_INVOICE", "Invoice", 0, kSemEdicao},
    {em<&W::DTVInvoiceNUMERO_RESERVA>, "DTVInvoice", "NUMERO_RESERVA", "No. Reserva", 0, kSemEdicao},
    {.membro = em<&W::DTVInvoiceDESC_MODO_TRANSPORTE>,
     .visao = "DTVInvoice",
     .campo = "DESC_MODO_TRANSPORTE",
     .titulo = "Modo de Transporte",
     .marcas = kSemEdicao,
     .editor = kCombo,
     .itens = {"Marítimo", "Aéreo", "Rodoviário"}},
    {em<&W::DTVInvoiceNOME_NAVIO>, "DTVInvoice", "NOME_NAVIO", "Navio", 0, kSemEdicao},
    {em<&W::DTVInvoiceDEAD_LINE_CARGA>, "DTVInvoice", "DEAD_LINE_CARGA", "Dead Line", 0, kSemEdicao, kDataCx},
    {em<&W::DTVInvoiceNUMERO_BL>, "DTVInvoice", "NUMERO_BL", "No. BL", 0, kSemEdicao},
    {em<&W::DTVInvoiceDATA_BL>, "DTVInvoice", "DATA_BL", "Data BL", 0, kSemEdicao, kDataCx},
    {em<&W::DTVInvoiceDATA_EXPECTATIVA_SAIDA>, "DTVInvoice", "DATA_EXPECTATIVA_SAIDA", "Expectativa Saída", 0,
     kSemEdicao, kDataCx},
    {em<&W::DTVInvoiceDATA_EXPECTATIVA_CHEGADA>, "DTVInvoice", "DATA_EXPECTATIVA_CHEGADA",
     "Expectativa Chegada", 0, kSemEdicao, kDataCx},
    {em<&W::DTVInvoiceVALOR_FRETE>, "DTVInvoice", "VALOR_FRETE", "Frete", 0, kSemEdicao, kMoeda,
     ",0.000;(,0.000)"},
    {.membro = em<&W::DTVInvoiceVALOR_MOEDA_VENDA>,
     .visao = "DTVInvoice",
     .campo = "VALOR_MOEDA_VENDA",
     .titulo = "Valor Moeda Venda",
     .marcas = kSemEdicao | kSomaVisao,
     .editor = kMoeda,
     .formato = ",0.00;(,0.00)",
     .rodape = ",0.00"},
    {em<&W::DTVInvoiceVALOR_MOEDA_NACIONAL>, "DTVInvoice", "VALOR_MOEDA_NACIONAL", "Valor Moeda Nacional", 0,
     kSemEdicao, kMoeda, ",0.00;(,0.00)"},
};

// An insert of an invoice runs BeforeInsert, AfterInsert, BeforePost and AfterPost; a change runs
// BeforeEdit and AfterEdit ahead of the same two post events. An Abort in one of the Before events
// stops the operation, which is how the checks refuse an invoice.
const Evento<W> kEventos[] = {
    {"b_adiciona", Clique<&W::b_adicionaClick>},
    {"b_modifica", Clique<&W::b_modificaClick>},
    {"b_exclui", Clique<&W::b_excluiClick>},
    {"Adiciona1", CliqueMenu<&W::Adiciona1Click>},
    {"Modifica1", CliqueMenu<&W::Modifica1Click>},
    {"Exclui1", CliqueMenu<&W::Exclui1Click>},
    {"Q_Invoice", ao<&TDataSet::AfterOpen, &W::Q_InvoiceAfterOpen>},
    {"Q_Invoice", ao<&TDataSet::BeforeInsert, &W::Q_InvoiceBeforeInsert>},
    {"Q_Invoice", ao<&TDataSet::AfterInsert, &W::Q_InvoiceAfterInsert>},
    {"Q_Invoice", ao<&TDataSet::BeforeEdit, &W::Q_InvoiceBeforeEdit>},
    {"Q_Invoice", ao<&TDataSet::AfterEdit, &W::Q_InvoiceAfterEdit>},
    {"Q_Invoice", ao<&TDataSet::BeforePost, &W::Q_InvoiceBeforePost>},
    {"Q_Invoice", ao<&TDataSet::AfterPost, &W::Q_InvoiceAfterPost>},
    {"Q_Invoice", ao<&TDataSet::AfterDelete, &W::Q_InvoiceAfterDelete>},
    {"Q_Invoice", ao<&TDataSet::AfterScroll, &W::Q_InvoiceAfterScroll>},
    {"DTVInvoice", ao<&TcxCustomGridTableView::OnCanFocusRecord, &W::DTVInvoiceCanFocusRecord>},
    {"DTVInvoice", ao<&TcxCustomGridView::OnKeyDown, &W::DTVInvoiceKeyDown>},
    {"DTVInvoiceVALOR_MOEDA_VENDA",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVInvoiceVALOR_MOEDA_VENDAPropertiesValidate>},
    {"DTVInvoiceDESC_MODO_TRANSPORTE",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVInvoiceDESC_MODO_TRANSPORTEPropertiesValidate>},
};

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

void OrdemVendaInvoices::Monta() {
  // Goes first because it creates cxGrid1 and the three nested levels that the container and item
  // parts belong to.
  MontaAbaInvoices();
  MontaNivelContainer();
  MontaNivelItens();
  MontaLiberacao();
}

void OrdemVendaInvoices::MontaAbaInvoices() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .itens = kItens,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // The levels of the containers and of their items; their views come with their units.
  cxGrid1Level1 = cxGrid1->Levels(0);
  // Level 0 is the one that carries the invoices, so it can be fetched just after the layout call
  // has built the grid.
  cxGrid1Level1->SetName("cxGrid1Level1");
  // Add is called on the level above, not on the grid, so the new level nests: containers open
  // under their invoice, and items under their container.
  cxGrid1Level2 = cxGrid1Level1->Add();
  cxGrid1Level2->SetName("cxGrid1Level2");
  cxGrid1Level3 = cxGrid1Level2->Add();
  cxGrid1Level3->SetName("cxGrid1Level3");
}

// ---- helpers --------------------------------------------------------------------------------

// ---- the invoice query ----------------------------------------------------------------------

void OrdemVendaInvoices::Q_InvoiceAfterOpen(TDataSet* DataSet) {
  // FieldByName raises on an unknown column, so kSqlInvoice must go on returning these names, the
  // computed ones included.
  for (const char* c :
       {"valor_frete", "valor_moeda_venda", "valor_moeda_nacional", "percentual_comissao", "VALOR_PREVISTO"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.00");
  DataSet->FieldByName("valor_taxa_cambio")->SetDisplayFormat(",0.0000");
  // The edit masks come from the parameter row. While that query is closed the two fields keep the
  // masks they have, and the invoices still open.
  if (!janela.ParametroExportacao()->Active()) return;
  DataSet->FieldByName("NUMERO_RE")
      ->SetEditMask(Trim(janela.ParametroExportacao()->FieldByName("MASCARA_NUMERO_RE")->AsString()));
  DataSet->FieldByName("NUMERO_SD")
      ->SetEditMask(Trim(janela.ParametroExportacao()->FieldByName("MASCARA_NUMERO_SD")->AsString()));
}

void OrdemVendaInvoices::Q_InvoiceAfterScroll(TDataSet*) {
  // The captions depend on the current row, so they are set again at each move to another invoice.
  AjustaCaptionsModoTransporte();
}

void OrdemVendaInvoices::Q_InvoiceBeforeInsert(TDataSet*) {
  // The order must exist in the database before its first invoice.
  if (EmEdicao(janela.Ordem()) && Q_Invoice->IsEmpty()) janela.GravaOrdemEmEdicao();
  // Without an importer the user is taken to that field, and Abort stops the insert before a row
  // exists.
  if (janela.Ordem()->FieldByName("CODIGO_CLIENTE")->IsNull()) {
    MessageDlg("É necessário informar o importador!", mtInformation, {mbOK}, 0);
    janela.MostraImportador();
    Abort();
  }
}

// Fills a new invoice in layers: first values from the order, then fixed defaults, then those of
// the order's last invoice. Each layer may overwrite the one before, so the order of the steps
// matters.
void OrdemVendaInvoices::Q_InvoiceAfterInsert(TDataSet* DataSet) {
  TDataSet* ordem = janela.Ordem();
  auto de = [ordem](const char* c) { return ordem->FieldByName(c)->Value(); };
  DataSet->FieldByName("PERCENTUAL_COMISSAO")->SetValue(de("PERCENTUAL_COMISSAO"));
  DataSet->FieldByName("TIPO_COMISSAO")->SetValue(de("TIPO_COMISSAO"));
  DataSet->FieldByName("dados_banco_comissao")->SetValue(de("DADOS_BANCO"));
  // The key is drawn from the sequence now, not at the post, so the row has its identity while it
  // is still being edited.
  DataSet->FieldByName("id_invoice")->SetAsFloat(ProximoSequencial("korva_ven.sq_invoice"));
  DataSet->FieldByName("id_ordem_venda")->SetValue(de("id_ordem_venda"));
  // Zeros instead of nulls, so the new invoice shows amounts from the start.
  for (const char* c : {"valor_taxa_cambio", "valor_moeda_venda", "valor_moeda_nacional", "valor_frete"})
    DataSet->FieldByName(c)->SetAsFloat(0);
  DataSet->FieldByName("TIPO_DECLARACAO_EXP")->SetAsString("0");
  // The order's reference number is just a proposal; it is cleared further down when numbering is
  // automatic.
  DataSet->FieldByName("numero_invoice")->SetValue(de("numero_referencia_frigorifico"));
  DataSet->FieldByName("MODO_TRANSPORTE")->SetAsString("M");
  DataSet->FieldByName("codigo_empresa_faturamento")->SetValue(de("codigo_empresa"));
  // The company name is read from the order list's query, which exists just while that window
  // does. Without it the name stays empty, but the code set above is kept.
  if (F_OrdemVendaExportacao != nullptr && F_OrdemVendaExportacao->Q_Empresa->Active())
    DataSet->FieldByName("desc_empresa_faturamento")
        ->SetValue(F_OrdemVendaExportacao->Q_Empresa->FieldByName("desc_empresa_faturamento")->Value());
  // Code and name are copied as a pair. The name is looked up with FindField, which returns null
  // instead of raising when the order's query has no such column.
  if (!ordem->FieldByName("CODIGO_DESPACHANTE")->IsNull()) {
    DataSet->FieldByName("CODIGO_DESPACHANTE")->SetValue(de("CODIGO_DESPACHANTE"));
    if (TField* nome = ordem->FindField("RAZAO_SOCIAL_DESPACHANTE"))
      DataSet->FieldByName("RAZAO_SOCIAL_DESPACHANTE")->SetValue(nome->Value());
  }
  // Runs after the defaults so that an earlier invoice's transport mode replaces the "M" set
  // above.
  CopiaUltimaInvoice(DataSet);

  TF_OrdemVendaExportacaoDetalheInvoice* editor = F_OrdemVendaExportacaoDetalheInvoice;
  // The same editor window serves one invoice after another, so the box is unlocked first; a
  // former automatic number may have left it read-only. The window must already exist when an
  // invoice is inserted.
  editor->geral.DBEdit3->SetReadOnly(false);
  if (janela.ParametroExportacao()->FieldByName("NUMERACAO_AUTOMATICA_INVOICE")->AsInteger() == 1) {
    // With automatic numbering the field stays empty and locked until NumeraInvoice fills it at
    // the post, so an insert that is given up uses no number.
    DataSet->FieldByName("NUMERO_INVOICE")->Clear();
    editor->geral.DBEdit3->SetReadOnly(true);
  }
}

void OrdemVendaInvoices::CopiaUltimaInvoice(TDataSet* DataSet) {
  // MAX picks the order's last invoice before the joins test it, and the joins are inner. If
  // invoices 10 and 12 exist and 12 has no destination port, the result is empty: 10 is not tried,
  // and the proforma is used.
  auto q = ConsultaAvulsa(
      "SELECT /*PRG# 7313*/ i.modo_transporte, i.Id_Companhia_Transporte, i.porto_origem, i.porto_destino,\n"
      "       i.dados_banco, i.banco_co_responsavel,\n"
      "       DECODE(i.modo_transporte, 'M', 'Marítimo', 'A', 'Aéreo', 'R', 'Rodoviário') "
      "desc_modo_transporte,\n"
      "       ct.descricao companhia, po.descricao desc_porto_origem, pd.descricao desc_porto_destino\n"
      "  FROM korva_ven.invoice i,\n"
      "       korva_ven.companhia_transporte ct,\n"
      "       korva_ven.porto po,\n"
      "       korva_ven.porto pd\n"
      " WHERE ct.id_companhia_transporte = i.id_companhia_transporte\n"
      "   AND po.sequencial_porto = i.porto_origem\n"
      "   AND pd.sequencial_porto = i.porto_destino\n"
      "   AND i.id_invoice = (SELECT MAX(t.id_invoice) FROM korva_ven.invoice t\n"
      "WHERE t.id_ordem_venda = :id_ordem_venda)");
  q->ParamByName("id_ordem_venda")->SetValue(janela.Ordem()->FieldByName("id_ordem_venda")->Value());
  q->Open();
  if (q->IsEmpty()) {
    // No complete earlier invoice: the order's proforma gives the ports, nothing else.
    TQuery* proforma = janela.ProformaDaOrdem();
    // Without a proforma either, the ports stay as they were. The descriptions are copied along
    // because the invoice query reads them by join, and a row not yet saved has none.
    if (!proforma->IsEmpty()) {
      for (const char* c : {"PORTO_ORIGEM", "PORTO_DESTINO"})
        DataSet->FieldByName(c)->SetValue(proforma->FieldByName(c)->Value());
      DataSet->FieldByName("DESC_PORTO_ORIGEM")
          ->SetValue(proforma->FieldByName("DESCRICAO_PORTO_ORIGEM")->Value());
      DataSet->FieldByName("DESC_PORTO_DESTINO")
          ->SetValue(proforma->FieldByName("DESCRICAO_PORTO_DESTINO")->Value());
    }
    return;
  }
  // Pairs of invoice field and column of the query above. Each code goes with its description, so
  // the editor shows names for the codes, and the transport mode agrees with its text when
  // Q_InvoiceBeforePost derives one from the other.
  static const std::pair<const char*, const char*> copias[] = {
      {"modo_transporte", "modo_transporte"},
      {"Id_Companhia_Transporte", "Id_Companhia_Transporte"},
      {"porto_origem", "porto_origem"},
      {"porto_destino", "porto_destino"},
      {"dados_banco", "dados_banco"},
      {"banco_co_responsavel", "banco_co_responsavel"},
      {"DESC_MODO_TRANSPORTE", "desc_modo_transporte"},
      {"COMPANHIA_TRANSPORTE", "companhia"},
      {"DESC_PORTO_ORIGEM", "desc_porto_origem"},
      {"DESC_PORTO_DESTINO", "desc_porto_destino"}};
  for (const auto& [destino, origem] : copias)
    DataSet->FieldByName(destino)->SetValue(q->FieldByName(origem)->Value());
}

// Derives the dependent values first, then numbers a new invoice or asks about a changed one, and
// checks the agent and the forwarder last. An Abort in one of these steps keeps the invoice from
// being posted.
void OrdemVendaInvoices::Q_InvoiceBeforePost(TDataSet* DataSet) {
  // The national value is the sale value times the exchange rate: 1000.00 at 5.25 gives 5250.00.
  // It is computed anew at each post, over whatever the field held.
  DataSet->FieldByName("valor_moeda_nacional")
      ->SetAsFloat(DataSet->FieldByName("valor_moeda_venda")->AsFloat() *
                   DataSet->FieldByName("valor_taxa_cambio")->AsFloat());
  // The description is what the user picks, so the code follows it. A new invoice without a
  // description keeps the "M" from Q_InvoiceAfterInsert.
  if (const char* modo = ModoDaDescricao(DataSet->FieldByName("DESC_MODO_TRANSPORTE")->AsString()))
    DataSet->FieldByName("MODO_TRANSPORTE")->SetAsString(modo);
  // Acts on inserts, while PerguntaComissao acts on edits, so a post goes through one of them at
  // most. If an entity check below then refuses the post, the number is already spent, and the
  // next attempt draws another.
  NumeraInvoice(DataSet);
  PerguntaComissao(DataSet);
  VerificaEntidade(DataSet, "codigo_agente", "korva_fin.representante", "codigo_representante", "Comag");
  VerificaEntidade(DataSet, "codigo_despachante", "korva_mat.fornecedor", "codigo_fornecedor", "Despachante");
}

void OrdemVendaInvoices::NumeraInvoice(TDataSet* DataSet) {
  // An existing invoice keeps its number; changes to the parameter affect new invoices.
  if (DataSet->State() != dsInsert ||
      janela.ParametroExportacao()->FieldByName("NUMERACAO_AUTOMATICA_INVOICE")->AsInteger() != 1)
    return;
  // The head office's counter, committed at each step: numbers stay unique across
  // workstations, and a step taken stays taken whatever happens to this save.
  auto contador = ConsultaAvulsa(
      "Begin\n"
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO\n"
      "SET ULTIMO_NUMERO_INVOICE = NVL(ULTIMO_NUMERO_INVOICE, 0) + 1\n"
      "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA;\n"
      "Commit;\n"
      "end;");
  // Compares with the number as it will be written, with "/" and the suffix if there is one.
  // Oracle treats the empty string as null, and DECODE takes two nulls as equal, so a missing
  // suffix picks the plain number.
  auto existe = ConsultaAvulsa(
      "SELECT 1 existe\n"
      "FROM korva_ven.invoice i,\n"
      "korva_ven.parametro_exportacao p\n"
      "WHERE i.numero_invoice = DECODE(NVL(p.sufixo_numeracao_invoice, ''), '', "
      "TO_CHAR(p.ultimo_numero_invoice), p.ultimo_numero_invoice || '/' || p.sufixo_numeracao_invoice)\n"
      "AND p.codigo_empresa = :codigo_empresa");
  // Steps the counter until it reaches a number no invoice uses, for instance one typed by hand.
  // With the counter at 41 and an invoice "42" present, the first turn gives 42 and repeats, and
  // the second gives 43 and ends.
  do {
    contador->ParamByName("CODIGO_EMPRESA")->SetAsFloat(janela.EmpresaMatrizOrdem());
    contador->ExecSQL();
    // Closed before each turn so that the query runs again and sees the counter's new value.
    existe->Close();
    existe->ParamByName("codigo_empresa")->SetAsFloat(janela.EmpresaMatrizOrdem());
    existe->Open();
  } while (!existe->IsEmpty());

  TQuery* parametros = nullptr;
  // The number has to be read from the row that was stepped. When the order's company is not the
  // head office, that row is in ParametroMatriz.
  if (janela.Ordem()->FieldByName("codigo_empresa")->AsFloat() != janela.EmpresaMatrizOrdem()) {
    janela.ParametroMatriz()->Close();
    janela.ParametroMatriz()->ParamByName("codigo_empresa_matriz")->SetAsFloat(janela.EmpresaMatrizOrdem());
    janela.ParametroMatriz()->Open();
    parametros = janela.ParametroMatriz();
  } else {
    // The order's own company is the head office, but the open query still holds the counter from
    // before the update, so it is reopened.
    janela.Reabre(janela.ParametroExportacao(), "codigo_empresa", "codigo_empresa");
    parametros = janela.ParametroExportacao();
  }
  // Format "0" gives the digits without decimals or separators: 43 becomes "43", and "43/A" with
  // suffix "A". This has to agree with the text the query above compares, or the uniqueness test
  // would look for another number.
  std::string numero = FormatFloat("0", parametros->FieldByName("ULTIMO_NUMERO_INVOICE")->AsFloat());
  const std::string sufixo = parametros->FieldByName("SUFIXO_NUMERACAO_INVOICE")->AsString();
  if (!sufixo.empty()) numero += "/" + sufixo;
  DataSet->FieldByName("NUMERO_INVOICE")->SetAsString(numero);
}

void OrdemVendaInvoices::PerguntaComissao(TDataSet* DataSet) {
  // A new invoice is skipped, as there are no former values to compare with.
  if (DataSet->State() != dsEdit) return;
  bool mudou = false;
  for (const char* c : {"ID_INVOICE", "PERCENTUAL_COMISSAO", "TIPO_COMISSAO", "CODIGO_AGENTE"}) {
    TField* f = DataSet->FieldByName(c);
    // VarToStr turns null into an empty text, so the second test is what tells a null from an
    // empty value. A change from null to empty therefore counts.
    if (VarToStr(f->OldValue()) != VarToStr(f->Value()) || f->OldValue().IsNull() != f->Value().IsNull())
      mudou = true;
  }
  if (!mudou) return;
  Q_VerificaPedFaturado->Close();
  Q_VerificaPedFaturado->ParamByName("id_invoice")->SetValue(DataSet->FieldByName("ID_INVOICE")->Value());
  Q_VerificaPedFaturado->ParamByName("codigo_empresa")
      ->SetValue(janela.Ordem()->FieldByName("codigo_empresa")->Value());
  Q_VerificaPedFaturado->Open();
  // No container of the invoice meets the conditions of kSqlVerificaPedFaturado, so the change
  // goes through without a question.
  if (Q_VerificaPedFaturado->IsEmpty()) return;
  if (MessageDlg("Deseja calcular comissão?", mtConfirmation, mbYesNo, 0) == mrYes) return;
  MessageDlg("Operação cancelada pelo Usuário", mtConfirmation, {mbOK}, 0);
  // Cancel throws away the user's changes and Abort stops the post that is under way. Without the
  // Abort, the post would go on over a row that has left edit.
  DataSet->Cancel();
  Abort();
}

// Checks that the code in Coluna leads to an active entity. Tabela and Chave say where the code is
// looked up, and Papel is the word for it in the messages. It either returns or aborts the post.
void OrdemVendaInvoices::VerificaEntidade(TDataSet* DataSet, const char* Coluna, const char* Tabela,
                                          const char* Chave, const char* Papel) {
  TField* codigo = DataSet->FieldByName(Coluna);
  // Null and zero both mean that nobody was chosen, which is allowed.
  if (codigo->IsNull() || codigo->AsFloat() == 0) return;
  const Variant entidade = BuscaValor(Tabela, "id_entidade", Chave, "", codigo->Value());
  // A code without an entity would fail as a conversion: it is refused by name instead.
  if (Trim(VarToStr(entidade)).empty()) {
    MessageDlg(std::string("Atenção! Esse ") + Papel +
                   " não está ligado a uma entidade no Sistema. Verificar o Cadastro de Entidades! ",
               mtError, {mbOK}, 0);
    Abort();
  }
  // Only the answer 1 lets the post go on; any other result is reported as inactive.
  if (EntidadeAtiva(StrToFloat(VarToStr(entidade))) == 1) return;
  MessageDlg(std::string("Atenção! Esse ") + Papel +
                 " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError, {mbOK}, 0);
  Abort();
}

void OrdemVendaInvoices::Q_InvoiceAfterPost(TDataSet* DataSet) {
  // Sends the posted row to the database at once instead of leaving it in the query's cache.
  ordem_venda::GravaAgora(DataSet);
}

void OrdemVendaInvoices::Q_InvoiceAfterDelete(TDataSet* DataSet) {
  try {
    ordem_venda::GravaAgora(DataSet);
  } catch (...) {
    // the database kept the row (its containers refer to it): the grid shows it again
    DataSet->CancelUpdates();
    // The row is back, but the exception goes on, so the user still learns that the delete failed.
    throw;
  }
}

// Keeps the three amounts as the grid shows them, for Q_InvoiceAfterEdit to write into the row.
// They may differ from the query's own, since RecalculaTotalInvoice writes its sums to the grid
// alone.
void OrdemVendaInvoices::Q_InvoiceBeforeEdit(TDataSet* DataSet) {
  TcxGridDataController& dc = DTVInvoice->DataController();
  const int r = dc.FindRecordIndexByKey(DataSet->FieldByName("ID_INVOICE")->Value());
  auto mostrado = [&](TcxCustomGridColumn* c, const char* campo) {
    // A negative index means the invoice is not among the grid's records; the query's own value is
    // taken then.
    return r >= 0 ? dc.Values(r, c->Index()) : DataSet->FieldByName(campo)->Value();
  };
  ValorMoedaVenda = mostrado(DTVInvoiceVALOR_MOEDA_VENDA, "valor_moeda_venda");
  ValorMoedaNacional = mostrado(DTVInvoiceVALOR_MOEDA_NACIONAL, "valor_moeda_nacional");
  ValorFrete = mostrado(DTVInvoiceVALOR_FRETE, "valor_frete");
}

void OrdemVendaInvoices::Q_InvoiceAfterEdit(TDataSet* DataSet) {
  // Done here and not in BeforeEdit, because fields accept values just once the row is in edit.
  DataSet->FieldByName("valor_moeda_venda")->SetValue(ValorMoedaVenda);
  DataSet->FieldByName("valor_moeda_nacional")->SetValue(ValorMoedaNacional);
  DataSet->FieldByName("valor_frete")->SetValue(ValorFrete);
  // Looks for a container of this invoice whose KORVA_VEN.PEDIDO row has situation 'F'. One is
  // enough to lock DBEdit10 and SpeedButton4 in the editor.
  auto q = ConsultaAvulsa(
      "SELECT /*PRG# 7313*/ 1\n"
      "FROM KORVA_VEN.CONTAINER C,\n"
      "KORVA_VEN.PEDIDO P\n"
      "WHERE C.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
      "AND P.SITUACAO          = 'F'\n"
      "AND C.ID_INVOICE        = :ID_INVOICE");
  q->ParamByName("ID_INVOICE")->SetValue(DataSet->FieldByName("ID_INVOICE")->Value());
  q->Open();
  const bool livre = q->IsEmpty();
  TF_OrdemVendaExportacaoDetalheInvoice* editor = F_OrdemVendaExportacaoDetalheInvoice;
  // Set in both directions at each edit, since the editor keeps the state left by the previous
  // invoice; the colour follows so that a locked box looks locked.
  editor->geral.DBEdit10->SetEnabled(livre);
  editor->geral.SpeedButton4->SetEnabled(livre);
  editor->geral.DBEdit10->Color = livre ? clWindow : clMenu;
}

void OrdemVendaInvoices::RecalculaTotalInvoice() {
  // The inner query first reduces the items to one row per container and fiscal note. Summed
  // straight over the items, a container with freight 100 and three items would count 300;
  // grouped, it counts 100. The item freight is summed with the quantity instead, and
  // utiliza_valor_base_fob chooses between the two. The outer joins keep containers that have no
  // items or no note yet.
  auto q = ConsultaAvulsa(
      "SELECT /*PRG# 7313*/ sum(v.valor_total) valor_total,\n"
      "       sum(v.valor_total_nf) valor_total_nf,\n"
      "       decode(:utiliza_valor_base_fob, 1, sum(v.valor_frete_item), sum(v.valor_frete_container)) "
      "valor_frete\n"
      "  FROM (SELECT c.id_container, c.sequencial_pedido, n.sequencial_nota_saida,\n"
      "               sum(cp.quantidade * cp.valor) valor_total,\n"
      "               sum(cp.quantidade * cp.valor_frete) valor_frete_item,\n"
      "               c.valor_frete valor_frete_container,\n"
      "               nvl(n.valor_total,0)  valor_total_nf\n"
      "          FROM korva_ven.container c,\n"
      "               korva_ven.container_produto cp,\n"
      "               korva_mat.nota_saida n\n"
      "         WHERE cp.id_container     (+) = c.id_container\n"
      "           AND n.sequencial_pedido (+) = c.sequencial_pedido\n"
      "           AND c.id_invoice = :id_invoice\n"
      "         GROUP BY c.id_container, c.sequencial_pedido, n.sequencial_nota_saida, c.valor_frete,\n"
      "                  n.valor_total) v");
  q->ParamByName("id_invoice")->SetValue(Q_Invoice->FieldByName("id_invoice")->Value());
  q->ParamByName("utiliza_valor_base_fob")
      ->SetAsInteger(janela.ParametroExportacao()->FieldByName("utiliza_valor_base_fob")->AsInteger());
  q->Open();
  TcxGridDataController& dc = DTVInvoice->DataController();
  const int r = dc.FindRecordIndexByKey(Q_Invoice->FieldByName("id_invoice")->Value());
  // The invoice is not in the grid, so there is no record to show the sums in.
  if (r < 0) return;
  // Containers without items add up to nothing: the sums are 0, not empty.
  auto soma = [&q](const char* coluna) {
    const Variant v = q->FieldByName(coluna)->Value();
    return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
  };
  const double total = soma("valor_total");
  const double nf = soma("valor_total_nf");
  // The sums go into the grid's record without putting the query in edit, so no post is started.
  // Q_InvoiceBeforeEdit takes them from there when the invoice is next edited.
  dc.SetValue(r, DTVInvoiceVALOR_MOEDA_VENDA->Index(), Variant(total));
  // The total of the issued notes wins when there is one. With a sale total of 1000 and a rate of
  // 5.00 the column shows 5000, but notes that add up to 5200 make it 5200.
  dc.SetValue(r, DTVInvoiceVALOR_MOEDA_NACIONAL->Index(),
              Variant(nf > 0 ? nf : total * Q_Invoice->FieldByName("valor_taxa_cambio")->AsFloat()));
  dc.SetValue(r, DTVInvoiceVALOR_FRETE->Index(), Variant(soma("valor_frete")));
}

// ---- the invoice view -----------------------------------------------------------------------

void OrdemVendaInvoices::DTVInvoiceCanFocusRecord(TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                                                  bool&) {
  // Keeps the record about to be focused for DTVInvoiceKeyDown; the flag that could refuse the
  // focus is left as it came.
  RecordInvoice = ARecord;
}

void OrdemVendaInvoices::DTVInvoiceKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (RecordInvoice == nullptr) return;  // no record kept yet
  try {
    // The argument true extends the action to the levels below, so Left closes the containers and
    // their items together, and Right opens both.
    if (Key == VK_LEFT) RecordInvoice->Collapse(true);
    if (Key == VK_RIGHT) RecordInvoice->Expand(true);
  } catch (const Exception&) {
    // a record that is gone: nothing to collapse or expand
  }
}

void OrdemVendaInvoices::DTVInvoiceVALOR_MOEDA_VENDAPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                       std::string&, bool&) {
  // Outside edit or insert the fields can't be written, so the typed value is ignored.
  if (!EmEdicao(Q_Invoice)) return;
  // Stored first and then read back through the field, so the product uses the value as the field
  // converted it. The formula is the one in Q_InvoiceBeforePost, applied here so the national
  // value follows while the user is still editing.
  Q_Invoice->FieldByName("valor_moeda_venda")->SetValue(DisplayValue);
  Q_Invoice->FieldByName("valor_moeda_nacional")
      ->SetAsFloat(Q_Invoice->FieldByName("valor_moeda_venda")->AsFloat() *
                   Q_Invoice->FieldByName("valor_taxa_cambio")->AsFloat());
}

void OrdemVendaInvoices::DTVInvoiceDESC_MODO_TRANSPORTEPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                          std::string&, bool&) {
  // Stores both the text and its code, so the row is consistent before the post derives the code
  // again.
  Q_Invoice->FieldByName("DESC_MODO_TRANSPORTE")->SetAsString(VarToStr(DisplayValue));
  if (const char* modo = ModoDaDescricao(VarToStr(DisplayValue)))
    Q_Invoice->FieldByName("MODO_TRANSPORTE")->SetAsString(modo);
  // Called here as well because choosing a mode does not scroll the query, and the captions would
  // otherwise stay those of the former mode.
  AjustaCaptionsModoTransporte();
}

// ---- the tab's buttons ----------------------------------------------------------------------

void OrdemVendaInvoices::b_adicionaClick(TObject*) {
  // The order is saved before the agent is checked, so a refusal below leaves the order already
  // saved.
  janela.GravaOrdemEmEdicao();
  // Commission type "S" needs no agent. With any other type a missing agent stops here, before an
  // editor opens.
  if (janela.Ordem()->FieldByName("tipo_comissao")->AsString() != "S" &&
      janela.Ordem()->FieldByName("codigo_agente")->IsNull()) {
    MessageDlg(
        "Para inserir uma Invoice é necessário informar um Agente na Ordem de Venda para calcular comissão.",
        mtInformation, {mbOK}, 0);
    Abort();
  }
  // Clicking the button may have taken the focus; the grid gets it back before its focused view
  // decides which editor opens.
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
  // From the container or the item level the new row is a container, since items are added in the
  // container's own window.
  if (cxGrid1->FocusedView() == DTVInvoice)
    F_OrdemVendaExportacaoDetalheInvoice->NovoRegistro(Q_Invoice);
  else
    F_OrdemVendaExportacaoDetalheContainer->NovoRegistro(Q_Container);
}

// Opens the row under focus in its editor. With the integration in use, it first sets which
// controls of that editor are enabled, from the rights in the parameter row. The controls must be
// set before AlteraRegistro, which hands the row to the editor.
void OrdemVendaInvoices::b_modificaClick(TObject*) {
  TF_OrdemVendaExportacaoDetalheInvoice* invoice = F_OrdemVendaExportacaoDetalheInvoice;
  TF_OrdemVendaExportacaoDetalheContainer* container = F_OrdemVendaExportacaoDetalheContainer;
  const int dara = janela.ParametroExportacao()->FieldByName("UTILIZA_INTEGRACAO_DARA")->AsInteger();
  auto foca = [this] {
    if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
  };
  // Without the integration the rights do not apply: the order is saved, and the editor opens with
  // its controls untouched.
  if (dara == 0) {
    janela.GravaOrdemEmEdicao();
    foca();
    if (cxGrid1->FocusedView() == DTVInvoice) {
      invoice->AlteraRegistro(Q_Invoice);
      return;
    }
    container->AlteraRegistro(Q_Container);
    // The items can be changed in the container's window, so their query is run again for the
    // order afterwards.
    janela.Reabre(Q_ContainerProduto, "id_ordem_venda", "id_ordem_venda");
    return;
  }
  foca();
  auto permite = [this](const char* c) {
    return janela.ParametroExportacao()->FieldByName(c)->AsInteger() == 1;
  };
  if (cxGrid1->FocusedView() == DTVInvoice) {
    // Gives the editor the parameter's value, so it can tell that the integration is in use.
    invoice->Parametro_DARA = dara;
    const bool edita = permite("DARA_PERMITE_EDITAR_INVOICE");
    // Both enables and disables, because the same window is used again for other orders, whose
    // company may have other rights.
    for (TControl* c : std::initializer_list<TControl*>{
             invoice->B_Novo, invoice->B_Grava, invoice->TabSheet1, invoice->TabSheet2,
             invoice->despesas.btnInserirDespesasPrevisao, invoice->despesas.btnExcluirDespesasPrevisao,
             invoice->envio.b_adiciona, invoice->envio.b_exclui, invoice->historico.b_Add_Documento,
             invoice->historico.b_exl_Documento})
      c->SetEnabled(edita);
    for (TMenuItem* m : {invoice->Grava1, invoice->Novo1}) m->SetEnabled(edita);
    // Turning AutoPopup off stops the right-click menu, but the entries could still be reached by
    // shortcut, so each is disabled too.
    for (TPopupMenu* menu : {invoice->PopupMenu2, invoice->PopupMenuAplicacao}) {
      menu->AutoPopup = edita;
      for (int i = 0; i < menu->Items()->Count(); ++i) menu->Items()->Items(i)->SetEnabled(edita);
    }
    // Contracts have a right of their own: they can be open for change while the rest of the
    // invoice is locked.
    const bool contrato = permite("DARA_PERMITE_EDITAR_CONTRATO");
    for (TControl* c : std::initializer_list<TControl*>{
             invoice->contrato.btnIncluirAdiantamentoContrato, invoice->contrato.btnExcluirAdiantamentoContrato,
             invoice->contrato.btnIncluirAplicacoesContrato, invoice->contrato.btnExcluirAplicacoesContrato})
      c->SetEnabled(contrato);
    janela.GravaOrdemEmEdicao();
    invoice->AlteraRegistro(Q_Invoice);
    return;
  }
  // The container editor follows a third right, independent of those for invoices and contracts.
  // An item under focus also arrives here and opens its container.
  const bool edita = permite("DARA_PERMITE_EDITAR_CONTAINER");
  for (TControl* c :
       std::initializer_list<TControl*>{container->B_Novo, container->B_Grava, container->Panel1,
                                        container->produtos.b_adiciona, container->produtos.b_exclui, container->TabSheet2,
                                        container->TabSheet3, container->TabSheet4, container->tabShiping})
    c->SetEnabled(edita);
  for (TMenuItem* m : {container->Novo1, container->Grava1}) m->SetEnabled(edita);
  container->AlteraRegistro(Q_Container);
  janela.Reabre(Q_ContainerProduto, "id_ordem_venda", "id_ordem_venda");
}

void OrdemVendaInvoices::b_excluiClick(TObject*) {
  // Any answer but yes leaves the rows alone. After a yes, a deletion at the invoice level
  // continues in Q_InvoiceAfterDelete, which writes it to the database.
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, mbYesNo, 0) != mrYes) return;
  // The item level is read-only: an item is deleted in the container window.
  if (TcxCustomGridTableView* v = cxGrid1->FocusedTableView(); v != nullptr && v != DTVContainerProduto)
    v->DataController().DeleteSelection();
}

void OrdemVendaInvoices::Adiciona1Click(TObject*) {
  // The menu goes through the button, so a right withdrawn by IntegracaoNaExibicao also holds for
  // the menu entry and its shortcut. The other two entries work the same way.
  if (b_adiciona->Enabled()) b_adiciona->Click();
}

void OrdemVendaInvoices::Modifica1Click(TObject*) {
  if (b_modifica->Enabled()) b_modifica->Click();
}

void OrdemVendaInvoices::Exclui1Click(TObject*) {
  if (b_exclui->Enabled()) b_exclui->Click();
}

// The invoice grid's captions by the current invoice's transport mode.
void OrdemVendaInvoices::AjustaCaptionsModoTransporte() {
  // Set again each time, so the column returns to this width at every move between invoices, even
  // if the user has resized it.
  DTVInvoiceNOME_NAVIO->Width = 110;
  // With the query closed, or without the column, the mode becomes an empty text that matches no
  // entry below, and the captions stay as they are.
  TField* f = Q_Invoice->Active() ? Q_Invoice->FindField("MODO_TRANSPORTE") : nullptr;
  const std::string modo = f != nullptr ? f->AsString() : "";
  struct Titulos {
    const char *modo, *navio, *bl, *data;
    bool deadLine;
  };
  // One entry per code in MODO_TRANSPORTE. For "A" the ship's column reads "No. Vôo" and the bill
  // of lading becomes the AWB; for "R" the "Dead Line" column is hidden as well. A new mode needs
  // an entry here, in ModoDaDescricao, in the combo's items and in the DECODE of both invoice
  // queries.
  static const Titulos titulos[] = {
      {"M", "Navio", "Número BL", "Data BL", true},
      {"A", "No. Vôo", "Número AWB", "Data AWB", true},
      {"R", "No. Veículo", "Número Doc. Transporte", "Data Doc. Transporte", false}};
  for (const Titulos& t : titulos) {
    if (modo != t.modo) continue;
    DTVInvoiceNOME_NAVIO->SetCaption(t.navio);
    DTVInvoiceNUMERO_BL->SetCaption(t.bl);
    DTVInvoiceDATA_BL->SetCaption(t.data);
    // Written for each known mode, so the column comes back when the user moves from a road
    // invoice to one by sea or air.
    DTVInvoiceDEAD_LINE_CARGA->SetVisible(t.deadLine);
  }
}
