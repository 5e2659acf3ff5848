// The tab "Produção" of the order detail window: the companies with an active production
// line, each released for the order by a tick written at once, and the labelled boxes made
// for the order and still in stock, ticked line by line for their transfer.
#include "export_orders/detalhe/OrdemVendaDetalheProducao.h"
#include <memory>
#include <string>
#include "framework/U_Dados.h"

#include "export_orders/etiquetas/U_OrdemVendaExportacaoTransferenciaEtq.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using namespace leiaute;
using W = OrdemVendaProducao;

// Every company with an active line, with the order's release when it has one.
const char* const kConsultaLinhaOP =
    "SELECT /*PRG #7313*/ L.*, E.CODIGO_EMPRESA EMPRESA, E.RAZAO_SOCIAL, E.SIF,\n"
    "       DECODE(L.ID_ORDEM_VENDA_LINHA_PRODUCAO, NULL, 0, 1) LIBERADO\n"
    "  FROM KORVA_FIS.EMPRESA E\n"
    "  LEFT JOIN KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO L\n"
    "    ON L.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND L.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
    " WHERE EXISTS (SELECT 1 FROM KORVA_PCP.LINHA_PRODUCAO LP\n"
    "                WHERE LP.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND LP.ATIVA = 1)\n"
    " ORDER BY E.CODIGO_EMPRESA";

// The columns every kind of box shows, from the box L, its product P and the line LP.
std::string ColunasEtiqueta(const std::string& tipo, const std::string& empresa, const std::string& linha,
                            const std::string& descricaoLinha) {
  // Builds the select list shared by all branches of the union, which must agree in number and
  // order of columns. The arguments go into the text as SQL expressions, so a fixed text needs its
  // own quotes, as in "'SEM LINHA PRODUCAO'". For the gross weight a box with a tare adds it, so
  // 20 and 0.8 give 20.8; with no tare or zero the database function works it out. SELECIONADO
  // starts at 0, so reopening the query clears the ticks.
  return "SELECT '" + tipo + "' TIPO, :ID_ORDEM_VENDA ID_ORDEM_VENDA, " + empresa + " CODIGO_EMPRESA,\n" +
         "       " + linha + " ID_LINHA_PRODUCAO, " + descricaoLinha + " DESCRICAO_LINHA_PRODUCAO,\n" +
         "       " + linha + " || ' - ' || " + descricaoLinha +
         " LINHA_PRODUCAO,\n"
         "       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,\n"
         "       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO PRODUTO, L.ID_LOTE_ENTRADA, L.DATA_PRODUCAO,\n"
         "       L.NUMERO_CAIXA, L.DATA_ETIQUETA, L.USUARIO_CRIACAO, L.QUANTIDADE PECAS,\n"
         "       L.PESO PESO_LIQUIDO,\n"
         "       CASE WHEN NVL(L.TARA_TOTAL, 0) = 0\n"
         "            THEN KORVA_VEN.PESO_BRUTO_PRODUTO(L.SEQUENCIAL_PRODUTO, L.PESO, L.QUANTIDADE)\n"
         "            ELSE L.PESO + L.TARA_TOTAL END PESO_BRUTO,\n"
         "       0 SELECIONADO\n";
}

// Boxes in stock: not shipped, not cancelled, not tied to a batch order item.
const char* const kEmEstoque =
    "   AND NVL(L.EXPEDIDO, 0) = 0 AND NVL(L.CANCELADO, 0) = 0 AND L.ID_ITEM_PEDIDO_LOTE IS NULL\n"
    "   AND P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n";

// Joins four disjoint sets of boxes: those of a plan without an order whose item for the product
// names this order; those of this order's plan where no item for the product names any order;
// those that carry the order themselves and have a line; and those that carry it without a line,
// whose company comes from the warehouse. As no box meets two of these conditions, UNION ALL needs
// no removal of duplicates.
std::string ConsultaEtiquetas() {
  const std::string comLinha = "LP.ID_LINHA_PRODUCAO", descricao = "LP.DESCRICAO";
  // Left open on purpose: the text ends at the column name, and each use adds its own test and the
  // closing bracket, "= :ID_ORDEM_VENDA)" in the first branch and "IS NOT NULL)" in the second.
  const std::string item =
      "EXISTS (SELECT 1 FROM KORVA_PCP.ITEM_TABELA_PCP I WHERE I.ID_TABELA_PCP = L.ID_TABELA_PCP\n"
      "               AND I.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND I.ID_ORDEM_VENDA ";
  return ColunasEtiqueta("ITEM", "LP.CODIGO_EMPRESA", comLinha, descricao) +
         "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP,\n"
         "       KORVA_VEN.PRODUTO P\n"
         " WHERE T.ID_TABELA_PCP = L.ID_TABELA_PCP AND LP.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO\n"
         "   AND " +
         item +
         "= :ID_ORDEM_VENDA)\n"
         "   AND T.ID_ORDEM_VENDA IS NULL AND L.ID_ORDEM_VENDA IS NULL\n" +
         kEmEstoque + "UNION ALL\n" + ColunasEtiqueta("OP", "LP.CODIGO_EMPRESA", comLinha, descricao) +
         "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP,\n"
         "       KORVA_VEN.PRODUTO P\n"
         " WHERE T.ID_TABELA_PCP = L.ID_TABELA_PCP AND LP.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO\n"
         "   AND T.ID_ORDEM_VENDA = :ID_ORDEM_VENDA AND NOT " +
         item + "IS NOT NULL)\n   AND L.ID_ORDEM_VENDA IS NULL\n" + kEmEstoque + "UNION ALL\n" +
         ColunasEtiqueta("OP", "LP.CODIGO_EMPRESA", comLinha, descricao) +
         "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_PCP.LINHA_PRODUCAO LP, KORVA_VEN.PRODUTO P\n"
         " WHERE L.ID_ORDEM_VENDA = :ID_ORDEM_VENDA AND LP.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO\n" +
         kEmEstoque + "UNION ALL\n" + ColunasEtiqueta("OP", "A.CODIGO_EMPRESA", "0", "'SEM LINHA PRODUCAO'") +
         "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_MAT.ALMOXARIFADO A, KORVA_VEN.PRODUTO P\n"
         " WHERE L.ID_ORDEM_VENDA = :ID_ORDEM_VENDA AND L.ID_LINHA_PRODUCAO IS NULL\n"
         "   AND A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO\n" +
         kEmEstoque + " ORDER BY LINHA_PRODUCAO, DATA_PRODUCAO";
}

// Kept as a string for the whole run because the query table below holds only a pointer to its
// characters. It must stay above that table, so that it is built first.
const std::string kSqlEtiquetas = ConsultaEtiquetas();

const Consulta<W> kConsultas[] = {
    // Editable (the release tick); its own before-post handler writes the release.
    {.membro = em<&W::Q_OrdemLinhaOP>,
     .nome = "Q_OrdemLinhaOP",
     .sql = kConsultaLinhaOP,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_OrdemLinhaOP>,
     .fonte = "DS_OrdemLinhaOP"},
    {.membro = em<&W::Q_EtqOv>,
     .nome = "Q_EtqOv",
     .sql = kSqlEtiquetas.c_str(),
     .marcas = kCache,
     .membro_fonte = em<&W::DS_EtqOv>,
     .fonte = "DS_EtqOv",
     .atualizacao = "Upd_EtqOv",
     .membro_atualizacao = em<&W::Upd_EtqOv>},
};

// The companies above, the labels below; both grids share the items tab's menu.
const Controle<W> kControles[] = {
    {.membro = em<&W::cxGrdProducao>,
     .nome = "cxGrdProducao",
     .pai = "TabLinhaProducao",
     .marcas = kTopo | kTab,
     .menu = "PopupMenu4"},
    {.membro = em<&W::cxGrdEtiquetas>,
     .nome = "cxGrdEtiquetas",
     .pai = "TabLinhaProducao",
     .marcas = kCliente | kTab,
     .menu = "PopupMenu4"},
    {em<&W::b_SelecionarTodosEtqOV>, "b_SelecionarTodosEtqOV", "TabLinhaProducao",
     "Marcar todas etiquetas da Linha de Produção", "", "", kRotuloEDica},
    {em<&W::b_DesmarcarTodosEtqOv>, "b_DesmarcarTodosEtqOv", "TabLinhaProducao",
     "Desmarcar todas etiquetas da Linha de Produção", "", "", kRotuloEDica},
    {em<&W::b_InverterSelecaoEtqOV>, "b_InverterSelecaoEtqOV", "TabLinhaProducao",
     "Inverter marcação das etiquetas da Linha de Produção", "", "", kRotuloEDica},
    {em<&W::btnTransfEtqOV>, "btnTransfEtqOV", "TabLinhaProducao", "Transferir", "", "", kRotuloEDica},
};

// The company view does not forbid insertion by its flags; Q_OrdemLinhaOPBeforeInsert refuses it
// instead.
const Visao<W> kVisoes[] = {
    {em<&W::DbtvProducao>, "DbtvProducao", "cxGrdProducao", "DS_OrdemLinhaOP", kSemAgrupar},
    // Grouped by line, then by production date.
    {em<&W::DbtvEtiquetas>, "DbtvEtiquetas", "cxGrdEtiquetas", "DS_EtqOv",
     kSemIncluir | kSemExcluir | kSemAgrupar | kRodape | kRodapeGrupos},
};

// LIBERADO and SELECIONADO are the two columns open to editing. The line and date columns are
// hidden as columns because they serve as grouping levels 0 and 1.
const Coluna<W> kColunas[] = {
    {em<&W::DbtvProducaoEMPRESA>, "DbtvProducao", "EMPRESA", "Empresa", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "DbtvProducao", "RAZAO_SOCIAL", "Razão Social", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "DbtvProducao", "SIF", "SIF", 0, kSemEdicao},
    {em<&W::DbtvProducaoLIBERADO>, "DbtvProducao", "LIBERADO", "Liberado", 0, kColunaNormal, kCaixaCx},
    {.membro = em<&W::DbtvEtiquetasLINHA_PRODUCAO>,
     .visao = "DbtvEtiquetas",
     .campo = "LINHA_PRODUCAO",
     .titulo = "Linha Produção",
     .marcas = kSemEdicao | kOculta,
     .grupo = 0},
    {.membro = em<&W::DbtvEtiquetasDATA_PRODUCAO>,
     .visao = "DbtvEtiquetas",
     .campo = "DATA_PRODUCAO",
     .titulo = "Data Produção",
     .marcas = kSemEdicao | kOculta,
     .grupo = 1},
    {em<&W::DbtvEtiquetasSELECIONADO>, "DbtvEtiquetas", "SELECIONADO", "...", 0, kImediato, kCaixaCx},
    {so<TcxGridDBColumn>, "DbtvEtiquetas", "CODIGO_PRODUTO", "Cód. Produto", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "DbtvEtiquetas", "DESCRICAO_PRODUTO", "Descrição Produto", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "DbtvEtiquetas", "NUMERO_CAIXA", "N° Etiqueta", 0, kSemEdicao},
    {.membro = em<&W::DbtvEtiquetasPECAS>,
     .visao = "DbtvEtiquetas",
     .campo = "PECAS",
     .titulo = "Peças",
     .marcas = kSemEdicao | kSoma,
     .rodape = ",0"},
    {.membro = em<&W::DbtvEtiquetasPESO_LIQUIDO>,
     .visao = "DbtvEtiquetas",
     .campo = "PESO_LIQUIDO",
     .titulo = "Peso Líq.",
     .marcas = kSemEdicao | kSoma,
     .rodape = ",0.000"},
    {.membro = em<&W::DbtvEtiquetasPESO_BRUTO>,
     .visao = "DbtvEtiquetas",
     .campo = "PESO_BRUTO",
     .titulo = "Peso Bruto",
     .marcas = kSemEdicao | kSoma,
     .rodape = ",0.000"},
    {so<TcxGridDBColumn>, "DbtvEtiquetas", "DATA_ETIQUETA", "Data Criação", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "DbtvEtiquetas", "USUARIO_CRIACAO", "Usuário Criação", 0, kSemEdicao},
};

// Both grids share one exit handler, which posts the company row only, so leaving either of them
// writes a release still pending.
const Evento<W> kEventos[] = {
    {"Q_OrdemLinhaOP", ao<&TDataSet::BeforeInsert, &W::Q_OrdemLinhaOPBeforeInsert>},
    {"Q_OrdemLinhaOP", ao<&TDataSet::BeforePost, &W::Q_OrdemLinhaOPBeforePost>},
    {"cxGrdProducao", Saida<&W::cxGrdProducaoExit>},
    {"cxGrdEtiquetas", Saida<&W::cxGrdProducaoExit>},
    {"DbtvProducaoLIBERADO",
     ao<&TcxCustomEditProperties::OnEditValueChanged, &W::DbtvProducaoLIBERADOPropertiesEditValueChanged>},
    {"DbtvProducao", ao<&TcxCustomGridView::OnDblClick, &W::DbtvProducaoDblClick>},
    {"DbtvProducao", ao<&TcxCustomGridView::OnKeyDown, &W::DbtvProducaoKeyDown>},
    {"b_SelecionarTodosEtqOV", Clique<&W::b_SelecionarTodosEtqOVClick>},
    {"b_DesmarcarTodosEtqOv", Clique<&W::b_DesmarcarTodosEtqOvClick>},
    {"b_InverterSelecaoEtqOV", Clique<&W::b_InverterSelecaoEtqOVClick>},
    {"btnTransfEtqOV", Clique<&W::btnTransfEtqOVClick>},
};

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void OrdemVendaProducao::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // Group rows count the labels; group footers sum what the footer sums.
  TcxDataSummary& soma = DbtvEtiquetas->DataController().Summary;
  // Added after Monta, which creates the view and its columns. PECAS only carries the item:
  // skCount counts rows, not pieces. The lambda keeps this, so the object must live as long as the
  // grid.
  soma.AddDefaultGroupSummaryItem(DbtvEtiquetasPECAS, skCount, "", spGroup)->OnGetText =
      [this](TcxDataSummaryItem* s, const Variant& v, bool f, std::string& t) {
        DbtvEtiquetasTcxGridDBDataControllerTcxDataSummaryDefaultGroupSummaryItems0GetText(s, v, f, t);
      };
  // Reuses each column's footer format, so pieces show without decimals and weights with three in
  // the group footers too.
  for (TcxGridDBColumn* c : {DbtvEtiquetasPECAS, DbtvEtiquetasPESO_LIQUIDO, DbtvEtiquetasPESO_BRUTO})
    soma.AddDefaultGroupSummaryItem(c, skSum, c->Summary.FooterFormat, spFooter);
}

// ---- companies ----------------------------------------------------------------------------

void OrdemVendaProducao::Q_OrdemLinhaOPBeforeInsert(TDataSet*) {
  // The rows are the companies the query finds, and a release is a tick on one of them, never a
  // new row. Abort refuses the insertion without a message.
  Abort();
}

// Runs when the tick changes and reads the new value, so 0 means the company has just been
// unticked. If production has already been distributed to it for this order, the user must agree
// to lose that distribution; ticking needs no check.
void OrdemVendaProducao::DbtvProducaoLIBERADOPropertiesEditValueChanged(TObject*) {
  TField* liberado = Q_OrdemLinhaOP->FieldByName("LIBERADO");
  if (liberado->AsInteger() == 0) {
    // A released company's code: the row's company is the released one.
    const Variant empresa = Q_OrdemLinhaOP->FieldByName("EMPRESA")->Value();
    const Variant ordem = janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value();
    auto q = ConsultaAvulsa(
        "SELECT /*PRG #7313*/ COUNT(1) QTD FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO I\n"
        " WHERE I.CODIGO_EMPRESA = :CODIGO_EMPRESA AND I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
    q->ParamByName("CODIGO_EMPRESA")->SetValue(empresa);
    q->ParamByName("ID_ORDEM_VENDA")->SetValue(ordem);
    q->Open();
    // With a count of 0 nothing is asked and the untick stands.
    if (q->FieldByName("QTD")->AsInteger() > 0) {
      const std::string pergunta = "Existe Distribuição feita para a Empresa \"" +
                                   Q_OrdemLinhaOP->FieldByName("RAZAO_SOCIAL")->AsString() +
                                   "\"!\rDeseja desmarcá-la e excluir os itens distribuídos relativos a esta "
                                   "Empresa?";
      if (Application->MessageBox(pergunta, ".:: Confirmação ::.", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Abort only stops the handling and does not restore the field, so the tick is put back
        // first.
        liberado->SetAsInteger(1);
        Abort();
      }
      // The distribution goes at once, while the release row stays until the grid row is posted.
      ExcluiDistribuicaoProducao(ordem.AsFloat(), empresa.AsFloat());
    }
  }
  // The release itself is written when the row is posted, on leaving the grid.
}

// Deletes all distributed items of one company in one order. The result is always true; a failure
// comes out as an exception from ExecSQL.
bool OrdemVendaProducao::ExcluiDistribuicaoProducao(double IdOrdemVenda, double CodigoEmpresa) {
  auto q = ConsultaAvulsa(
      "DELETE /*PRG #7313*/ korva_ven.item_distribuicao_producao i  WHERE I.CODIGO_EMPRESA = :CODIGO_EMPRESA "
      "   AND I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA ");
  q->ParamByName("CODIGO_EMPRESA")->SetAsFloat(CodigoEmpresa);
  q->ParamByName("ID_ORDEM_VENDA")->SetAsFloat(IdOrdemVenda);
  q->ExecSQL();
  return true;
}

// Compares the tick with what is stored and writes the difference itself: ticked and already
// stored does nothing, ticked and not stored inserts, unticked deletes. As it runs before the
// post, an exception here stops the post.
void OrdemVendaProducao::Q_OrdemLinhaOPBeforePost(TDataSet* DataSet) {
  TField* chave = DataSet->FieldByName("ID_ORDEM_VENDA_LINHA_PRODUCAO");
  if (DataSet->FieldByName("LIBERADO")->AsInteger() != 0) {
    // A key in the row does not prove that the release exists, since the delete below leaves the
    // key in place. Say key 55 was unticked and posted: on the next tick 55 is no longer in the
    // table, so a new row with a new key is inserted.
    const bool existe = !chave->IsNull() &&
                        !BuscaValor("KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO", "ID_ORDEM_VENDA_LINHA_PRODUCAO",
                                    "ID_ORDEM_VENDA_LINHA_PRODUCAO", "", chave->Value())
                             .IsNull();
    if (existe) return;
    // A new order's release is written too, under the key the list gave the order: the
    // order's save counts its releases.
    chave->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_ORDEM_VENDA_LINHA_PRODUCAO"));
    DataSet->FieldByName("ID_ORDEM_VENDA")->SetValue(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value());
    // For a company not yet released the left join leaves CODIGO_EMPRESA null, so the code is
    // taken from EMPRESA, which is filled on every row.
    DataSet->FieldByName("CODIGO_EMPRESA")->SetValue(DataSet->FieldByName("EMPRESA")->Value());
    auto q = ConsultaAvulsa(
        "INSERT /*PROG #7313*/ INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO\n"
        "  (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA)\n"
        "VALUES (:ID_ORDEM_VENDA_LINHA_PRODUCAO, :ID_ORDEM_VENDA, :CODIGO_EMPRESA)");
    q->ParamByName("ID_ORDEM_VENDA_LINHA_PRODUCAO")->SetValue(chave->Value());
    q->ParamByName("ID_ORDEM_VENDA")->SetValue(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value());
    q->ParamByName("CODIGO_EMPRESA")->SetValue(DataSet->FieldByName("EMPRESA")->Value());
    try {
      q->ExecSQL();
    } catch (const Exception& e) {
      // Thrown again with the database's own text in front, so the post is stopped and the user
      // still sees the cause.
      throw Exception(e.Message + "Problemas ao inserir a Linha!");
    }
    return;
  }
  // A row that was never released has a null key; the comparison then matches nothing and the
  // delete has no effect.
  auto q = ConsultaAvulsa(
      "delete /*PRG #7313*/ KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO  where ID_ORDEM_VENDA_LINHA_PRODUCAO = "
      ":ID_ORDEM_VENDA_LINHA_PRODUCAO");
  q->ParamByName("ID_ORDEM_VENDA_LINHA_PRODUCAO")->SetValue(chave->Value());
  try {
    q->ExecSQL();
  } catch (const Exception& e) {
    throw Exception(e.Message + "Problemas ao eliminar a Empresa!");
  }
}

void OrdemVendaProducao::cxGrdProducaoExit(TObject*) {
  // Posting is what triggers the before-post handler. The test skips a list that is not being
  // edited, where Post would raise.
  if (EmEdicao(Q_OrdemLinhaOP)) Q_OrdemLinhaOP->Post();
}

// ---- labels -------------------------------------------------------------------------------

void OrdemVendaProducao::DbtvEtiquetasTcxGridDBDataControllerTcxDataSummaryDefaultGroupSummaryItems0GetText(
    TcxDataSummaryItem*, const Variant&, bool, std::string& AText) {
  // The text arrives with the count already formatted, so a group of 12 boxes reads "Etiquetas ->
  // 12".
  AText = "Etiquetas -> " + AText;
}

// Marks all boxes of the current row's production line, under every production date and not just
// the date group the cursor is in. Marca 1 ticks, 0 unticks and a negative value inverts each box.
// Boxes without a line share the number 0 and are therefore treated as one line.
void OrdemVendaProducao::MarcaEtiquetasDaLinha(int Marca) {
  if (!Q_EtqOv->Active() || Q_EtqOv->IsEmpty()) return;
  // A tick still being edited is stored first, so an inversion starts from what the user sees.
  if (EmEdicao(Q_EtqOv)) Q_EtqOv->Post();
  // Box and line are noted before the loop, because the loop moves the cursor through the whole
  // list.
  const Variant atual = Q_EtqOv->FieldByName("ID_LOTE_ENTRADA")->Value();
  const Variant linha = Q_EtqOv->FieldByName("ID_LINHA_PRODUCAO")->Value();
  // Holds back the grid and the bound controls while rows are posted one by one. Both must be
  // released again on each way out, or the screen would stay frozen; that is why the error path
  // repeats the two calls.
  DbtvEtiquetas->DataController().BeginUpdate();
  Q_EtqOv->DisableControls();
  try {
    for (Q_EtqOv->First(); !Q_EtqOv->Eof(); Q_EtqOv->Next()) {
      if (VarToStr(Q_EtqOv->FieldByName("ID_LINHA_PRODUCAO")->Value()) != VarToStr(linha)) continue;
      TField* tick = Q_EtqOv->FieldByName("SELECIONADO");
      // With -1 a ticked box becomes 0 and an unticked one 1; a null tick reads as 0 and so
      // becomes 1.
      const int valor = Marca >= 0 ? Marca : (tick->AsInteger() == 1 ? 0 : 1);
      Q_EtqOv->Edit();
      tick->SetAsInteger(valor);
      Q_EtqOv->Post();
    }
  } catch (...) {
    Q_EtqOv->EnableControls();
    DbtvEtiquetas->DataController().EndUpdate();
    throw;
  }
  Q_EtqOv->EnableControls();
  DbtvEtiquetas->DataController().EndUpdate();
  // Returns to the box the user was on, since the loop leaves the cursor at the end of the list.
  Q_EtqOv->Locate("ID_LOTE_ENTRADA", atual);
}

void OrdemVendaProducao::b_SelecionarTodosEtqOVClick(TObject*) {
  MarcaEtiquetasDaLinha(1);
}

void OrdemVendaProducao::b_DesmarcarTodosEtqOvClick(TObject*) {
  MarcaEtiquetasDaLinha(0);
}

void OrdemVendaProducao::b_InverterSelecaoEtqOVClick(TObject*) {
  // Any negative value inverts.
  MarcaEtiquetasDaLinha(-1);
}

void OrdemVendaProducao::btnTransfEtqOVClick(TObject*) {
  // Stores a tick still being edited, so the dataset holds every mark when the transfer window
  // opens.
  if (EmEdicao(Q_EtqOv)) Q_EtqOv->Post();
  // Released in every case, also when the transfer fails.
  std::unique_ptr<TF_OrdemVendaExportacaoTransferenciaEtq, void (*)(TF_OrdemVendaExportacaoTransferenciaEtq*)>
      transferencia(CreateForm<TF_OrdemVendaExportacaoTransferenciaEtq>(janela.Dono()),
                    [](TF_OrdemVendaExportacaoTransferenciaEtq* f) {
                      // Clears the global pointer before the window is freed, so it never points
                      // at a destroyed form. The owner runs this also when ShowModal raises.
                      F_OrdemVendaExportacaoTransferenciaEtq = nullptr;
                      f->Free();
                    });
  // The global pointer is valid only while this dialog is open, and both it and the source order
  // are set before the dialog is shown.
  F_OrdemVendaExportacaoTransferenciaEtq = transferencia.get();
  transferencia->vIdOrdemVendaOrigem = janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->AsFloat();
  transferencia->ShowModal();
}

// The production grid acts as the item grid: a double click changes the item, F3 and the
// item keys work as there.
void OrdemVendaProducao::DbtvProducaoDblClick(TObject* Sender) {
  janela.AlteraItem(Sender);
}

void OrdemVendaProducao::DbtvProducaoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  // Key goes on by reference, so a change the item handler makes to it reaches the grid.
  janela.TeclaNosItens(Sender, Key, Shift);
}
