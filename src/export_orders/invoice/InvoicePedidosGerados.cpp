/*
 * Fills one tab of the invoice window with a read-only grid of order items reached through the
 * invoice's containers. The tables describe the query, grid, view, columns and event; Monta hands
 * them to leiaute::Monta, which sets this struct's pointers, so it must run before Abre or Fecha.
 * Abre binds the window's current ID_INVOICE and opens the query, whose open event sets the number
 * formats. An open query is left as it is, so Fecha has to run before another invoice can be read.
 */
#include "export_orders/invoice/InvoicePedidosGerados.h"

#include "framework/U_MontaJanela.h"

namespace {

using P = InvoicePedidosGerados;
using namespace leiaute;

// The orders generated from the invoice's containers: those their items name and the one each
// container names.
const char* const kSqlPedidosGerados =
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
    " ORDER BY DATA_EMISSAO, NUMERO_CONTAINER, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO";

// The statement's UNION drops a row only when every column is equal, so an item reached by both
// halves shows once. CODIGO_EMPRESA comes from the container's item in the first half and from the
// order in the second, so it must agree too. SEQUENCIAL_ITEM_PEDIDO has no grid column but keeps
// two like items of one order apart, and it ends the sort. The outer joins keep an item whose
// product, client, agent or exit note is missing.
const Consulta<P> kConsultas[] = {
    {em<&P::Q_PedidosGerados>, "Q_PedidosGerados", kSqlPedidosGerados, "Data_Base", kDireta,
     em<&P::DS_PedidosGerados>, "DS_PedidosGerados"},
};

// The parent page is found by name and belongs to the window, so the window's own layout must be
// built before this one.
const Controle<P> kControles[] = {
    {em<&P::cxGridPedidosGerados>, "cxGridPedidosGerados", "TabSheet4"},
};

constexpr unsigned kSomenteLeitura = kSemEditar | kSemIncluir | kSemExcluir;

// Bands are counted from 0: the first has no title and "Expedido" is 1, the number the shipped
// columns give in .banda. A band put before it would shift that number.
const Visao<P> kVisoes[] = {
    {.membro = em<&P::DBBTVPedidosGerados>,
     .nome = "DBBTVPedidosGerados",
     .grade = "cxGridPedidosGerados",
     .fonte = "DS_PedidosGerados",
     .marcas = kSomenteLeitura,
     .bandas = {"", "Expedido"}},
};

using Banda = TcxGridDBBandedColumn;

// The short rows rely on the field order membro, visao, campo, titulo. Two columns are titled
// "Qtd": the one in band 1 is the shipped quantity, the other the ordered one.
const Coluna<P> kColunas[] = {
    // Grouped by container, packing list and order; the shipped figures in their band.
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "NUMERO_CONTAINER",
     .titulo = "Container",
     .grupo = 0},
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "SEQUENCIAL_ROMANEIO",
     .titulo = "Romaneio",
     .grupo = 1},
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "SEQUENCIAL_PEDIDO",
     .titulo = "Pedido",
     .grupo = 2},
    {so<Banda>, "DBBTVPedidosGerados", "NOTA_SAIDA", "NF"},
    {so<Banda>, "DBBTVPedidosGerados", "DATA_EMISSAO", "Data Emissão Ped"},
    {so<Banda>, "DBBTVPedidosGerados", "CODIGO_EMPRESA", "Empresa"},
    {so<Banda>, "DBBTVPedidosGerados", "CODIGO_CLIENTE", "Cliente"},
    {so<Banda>, "DBBTVPedidosGerados", "RAZAO_SOCIAL_CLIENTE", "Razão Social Cliente"},
    {so<Banda>, "DBBTVPedidosGerados", "CODIGO_REPRESENTANTE", "Agente"},
    {so<Banda>, "DBBTVPedidosGerados", "RAZAO_SOCIAL_AGENTE", "Razão Social Agente"},
    {so<Banda>, "DBBTVPedidosGerados", "CODIGO_PRODUTO", "Produto"},
    {so<Banda>, "DBBTVPedidosGerados", "DESCRICAO_PRODUTO", "Descrição Produto"},
    {so<Banda>, "DBBTVPedidosGerados", "UNIDADE", "Und"},
    {so<Banda>, "DBBTVPedidosGerados", "QUANTIDADE", "Qtd"},
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "QUANTIDADE_EXPEDIDA",
     .titulo = "Qtd",
     .nome = "DBBTVPedidosGeradosQUANTIDADE_EXPEDIDA_EXP",
     .banda = 1},
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "PESO",
     .titulo = "Peso",
     .nome = "DBBTVPedidosGeradosPESO_EXP",
     .banda = 1},
};

const Evento<P> kEventos[] = {
    {"Q_PedidosGerados", ao<&TDataSet::AfterOpen, &P::Q_PedidosGeradosAfterOpen>},
};

}  // namespace

void InvoicePedidosGerados::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos});
  // The level comes into being with the grid, so it can be named only after the layout is built;
  // the result is "cxGridPedidosGeradosLevel1", the same as the member that keeps it.
  cxGridPedidosGerados->Levels(0)->SetName(cxGridPedidosGerados->Name() + "Level1");
  cxGridPedidosGeradosLevel1 = cxGridPedidosGerados->Levels(0);
}

void InvoicePedidosGerados::Abre() {
  // Coming back to the tab keeps the rows first read; they are read again only after Fecha, which
  // the window calls when it closes.
  if (Q_PedidosGerados->Active()) return;
  Q_PedidosGerados->ParamByName("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
  Q_PedidosGerados->Open();
}

void InvoicePedidosGerados::Fecha() {
  Q_PedidosGerados->Close();
}

void InvoicePedidosGerados::Q_PedidosGeradosAfterOpen(TDataSet* DataSet) {
  // Runs after each open, when the fields can be found by name. The format gives thousands
  // separators and three decimals, so 1234.5 shows as 1,234.500 with the separators of the locale.
  for (const char* c : {"QUANTIDADE_EXPEDIDA", "PESO"}) DataSet->FieldByName(c)->SetDisplayFormat(",0.000");
}
