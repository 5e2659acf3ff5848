/*
 * Shows, for consultation only, the divergences between an incoming invoice and the purchase order
 * or the goods, together with their log. Monta builds two grids, each on its own query, and leaves
 * the queries closed. Abre then fills both for the window's current order, so it must come after
 * Monta and be called again when the order changes. Both queries name the occurrence's id and
 * situation alike, which lets the two grids group their rows the same way.
 */
#include "export_finance/compra_direta/OrdemCompraDiretaDivergencias.h"

#include "framework/U_MontaJanela.h"

namespace {

using P = OrdemCompraDiretaDivergencias;
using namespace leiaute;

// An item with no resolution chosen yet is still listed, with an empty description, thanks to the
// outer join on ocorrencias_compras. A divergence type or item situation outside the listed codes
// shows as empty, unlike the occurrence's own situation. The items' dates arrive as day-first
// text, so sorting on them compares characters: 05/12 comes before 20/01. The log keeps its date
// as the table holds it and lists the newest entry first.
const Consulta<P> kConsultas[] = {
    // The occurrence's situation as its group shows it; any other value counts as pending.
    {em<&P::Q_ItensOcorencias>, "Q_ItensOcorencias",
     R"SQL(select oc.id_nota_entrada_ocorrencia id_ocorrencias,
       DECODE(oc.situacao, 'A', 'Aguardando Aprovação', 'R', 'Resolvida', 'Pendente') situacao_ocorrencia,
       d.descricao divergencia,
       DECODE(d.tipo, 'NO', 'Nota Entrada x Ordem Compra', 'NF', 'Nota Entrada x Físico') tipo,
       i.id_ocorrencia ocorrencia,
       o.descricao descricao_ocorrencia,
       i.justificativa,
       DECODE(i.situacao, 'P', 'Pendente', 'N', 'Aguardando Aprovação', 'A', 'Aprovada', 'R', 'Reprovada') situacao,
       i.usuario_criacao,
       TO_CHAR(i.data_criacao, 'dd/mm/yyyy') data_criacao,
       i.usuario_aprovacao,
       TO_CHAR(i.data_aprovacao, 'dd/mm/yyyy') data_aprovacao
  from korva_mat.nota_entrada_ocorr_item i,
       korva_mat.nota_entrada_divergencia d,
       korva_mat.ocorrencias_compras o,
       korva_mat.nota_entrada_ocorrencia oc
 where d.id_divergencia = i.id_divergencia
   and o.id_ocorrencia(+) = i.id_ocorrencia
   and oc.id_nota_entrada_ocorrencia = i.id_nota_entrada_ocorrencia
   and oc.ano_ordem_compra = :ano_ordem_compra
   and oc.numero_ordem_compra = :numero_ordem_compra
 order by oc.id_nota_entrada_ocorrencia, i.id_nota_entrada_ocorr_item)SQL",
     "", kDireta, em<&P::DS_ItensOcorencias>, "DS_ItensOcorencias"},
    {em<&P::Q_Historico>, "Q_Historico", R"SQL(select l.id_nota_entrada_ocorrencia id_ocorrencias,
       DECODE(oc.situacao, 'A', 'Aguardando Aprovação', 'R', 'Resolvida', 'Pendente') situacao_ocorrencia,
       l.descricao,
       l.data,
       l.usuario,
       l.nome
  from korva_mat.nota_entrada_ocorr_log l,
       korva_mat.nota_entrada_ocorrencia oc
 where oc.id_nota_entrada_ocorrencia = l.id_nota_entrada_ocorrencia
   and oc.ano_ordem_compra = :ano_ordem_compra
   and oc.numero_ordem_compra = :numero_ordem_compra
 order by data DESC)SQL",
     "", kDireta, em<&P::DS_Historico>, "DS_Historico"},
};

// Each grid fills a group box of its own, and none of these controls is bound to a field of the
// order.
const Controle<P> kControles[] = {
    // "Ocorrências de Divergências"
    {em<&P::gbDetalhesDivergencias>, "gbDetalhesDivergencias", "tabOcorrenciasDivergencias",
     " Detalhes das Divergências "},
    {em<&P::cxGridItensOcorrencias>, "cxGridItensOcorrencias", "gbDetalhesDivergencias", "", "", "",
     kCliente},
    {em<&P::gbHistorico>, "gbHistorico", "tabOcorrenciasDivergencias", " Histórico "},
    {em<&P::cxGridConsultaLog>, "cxGridConsultaLog", "gbHistorico", "", "", "", kCliente},
};

// The last list names the view's bands. Columns refer to them by position from 0, so inserting or
// moving a name here means renumbering the columns below.
const Visao<P> kVisoes[] = {
    {em<&P::view_ItensOcorrencias>,
     "view_ItensOcorrencias",
     "cxGridItensOcorrencias",
     "DS_ItensOcorencias",
     kSemEditar | kSemIncluir | kSemExcluir,
     "",
     "",
     "",
     {"Divergência", "Ocorrência de Resolução", "Criação", "Aprovação"}},
    {em<&P::view_ConsultaLog>,
     "view_ConsultaLog",
     "cxGridConsultaLog",
     "DS_Historico",
     kSemEditar | kSemIncluir | kSemExcluir,
     "",
     "",
     "",
     {"Ocorrência", "Estação de Trabalho"}},
};

// The divergence grids' columns: read-only, each in its band, the first two grouping.
constexpr Coluna<P> Banda(const char* visao, const char* campo, const char* titulo, int banda, int grupo = -1,
                          Editor editor = kTexto) {
  // `banda` is a position in the view's band list: 1 in view_ItensOcorrencias is "Ocorrência de
  // Resolução". `grupo` is the grouping level, 0 being the outer one, and -1 leaves the column
  // ungrouped.
  return {.visao = visao,
          .campo = campo,
          .titulo = titulo,
          .marcas = kSemEdicao,
          .editor = editor,
          .banda = banda,
          .grupo = grupo};
}

// Fields are in capitals because Oracle returns unquoted aliases that way. Titles repeat on
// purpose: the first "Situação" is the whole occurrence's and groups the rows, the second is the
// single item's, while "Usuário" and "Data" mean creation in band 2 and approval in band 3.
const Coluna<P> kColunas[] = {
    Banda("view_ItensOcorrencias", "ID_OCORRENCIAS", "ID Ocorrências", 0, 0),
    Banda("view_ItensOcorrencias", "SITUACAO_OCORRENCIA", "Situação", 0, 1),
    Banda("view_ItensOcorrencias", "DIVERGENCIA", "Divergência", 0),
    Banda("view_ItensOcorrencias", "TIPO", "Tipo", 0),
    Banda("view_ItensOcorrencias", "OCORRENCIA", "Ocorrência", 1, -1, kBotao),
    Banda("view_ItensOcorrencias", "DESCRICAO_OCORRENCIA", "Descrição", 1),
    Banda("view_ItensOcorrencias", "JUSTIFICATIVA", "Justificativa", 1),
    Banda("view_ItensOcorrencias", "SITUACAO", "Situação", 1),
    Banda("view_ItensOcorrencias", "USUARIO_CRIACAO", "Usuário", 2),
    Banda("view_ItensOcorrencias", "DATA_CRIACAO", "Data", 2),
    Banda("view_ItensOcorrencias", "USUARIO_APROVACAO", "Usuário", 3),
    Banda("view_ItensOcorrencias", "DATA_APROVACAO", "Data", 3),
    Banda("view_ConsultaLog", "ID_OCORRENCIAS", "ID Ocorrências", 0, 0),
    Banda("view_ConsultaLog", "SITUACAO_OCORRENCIA", "Situação", 0, 1),
    Banda("view_ConsultaLog", "DESCRICAO", "Descrição", 0),
    Banda("view_ConsultaLog", "DATA", "Data", 0),
    Banda("view_ConsultaLog", "USUARIO", "Usuário", 0),
    Banda("view_ConsultaLog", "NOME", "Nome", 1),
};

}  // namespace

// Takes the connection from the order's query when there is one. No event table is passed, as the
// grids only display.
void OrdemCompraDiretaDivergencias::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .fonte = janela.FonteOrdem(),
                  .conexao = janela.Ordem() != nullptr ? janela.Ordem()->Connection() : nullptr});
}

// Reads both queries for the order row the window stands on, which must therefore be loaded. An
// order without divergences leaves both grids empty.
void OrdemCompraDiretaDivergencias::Abre() {
  TFDQuery* ordem = janela.Ordem();
  for (TFDQuery* q : {Q_ItensOcorencias, Q_Historico}) {
    // Closed first because opening an open query would keep the previous order's rows.
    q->Close();
    q->ParamByName("ano_ordem_compra")->SetAsFloat(ordem->FieldByName("ANO_ORDEM_COMPRA")->AsFloat());
    q->ParamByName("numero_ordem_compra")->SetAsFloat(ordem->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat());
    q->Open();
  }
  // Done after the queries are open, since the widths are measured on the rows shown.
  view_ItensOcorrencias->ApplyBestFit();
  // The groups are formed from the rows, so they can be expanded only once these are loaded.
  // Otherwise the user would see just the occurrence headings.
  view_ItensOcorrencias->DataController().Groups().FullExpand();
  view_ConsultaLog->DataController().Groups().FullExpand();
}
