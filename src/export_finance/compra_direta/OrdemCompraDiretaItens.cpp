/*
 * Lists the order's items with their totals and sends each change of an item to a separate item
 * window, as the grid itself edits nothing. The three buttons and a double click on the grid all
 * meet in OperacaoItem, which first stores an order still being edited, then opens the item window
 * on the window's item query, and at the end has the totals worked out again. Monta has to run
 * first, since it creates the buttons and texts that the other methods use.
 */
#include "export_finance/compra_direta/OrdemCompraDiretaItens.h"

#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalheItem.h"
#include "framework/U_MontaJanela.h"

namespace {

using P = OrdemCompraDiretaItens;
using namespace leiaute;

// The totals show the window's item list, whose rows all carry them.
const Controle<P> kControles[] = {
    {em<&P::cxGridItem>, "cxGridItem", "tabItensComprados", "", "", "", kCliente},
    {em<&P::B_Adiciona>, "B_Adiciona", "tabItensComprados", "", "", "Inclui Itens Compra"},
    {em<&P::B_Altera>, "B_Altera", "tabItensComprados", "", "", "Altera Itens Compra"},
    {em<&P::B_Exclui>, "B_Exclui", "tabItensComprados", "", "", "Exclui Itens Compra"},
    {so<TLabel>, "lblTotSubTotal", "tabItensComprados", "SubTotal"},
    {em<&P::txtSubTotal>, "txtSubTotal", "tabItensComprados", "", "SUBTOTAL", "", kNenhuma, "DS_ItemCompra"},
    {so<TLabel>, "lblTotValorFrete", "tabItensComprados", "Valor Frete"},
    {em<&P::txtValorFrete>, "txtValorFrete", "tabItensComprados", "", "TOTAL_FRETE", "", kNenhuma,
     "DS_ItemCompra"},
    {so<TLabel>, "lblTotDesconto", "tabItensComprados", "Desconto"},
    {em<&P::txtDesconto>, "txtDesconto", "tabItensComprados", "", "TOTAL_DESCONTO", "", kNenhuma,
     "DS_ItemCompra"},
    {so<TLabel>, "lblTotAcrescimo", "tabItensComprados", "Acréscimo"},
    {em<&P::txtAcrescimo>, "txtAcrescimo", "tabItensComprados", "", "TOTAL_ACRESCIMO", "", kNenhuma,
     "DS_ItemCompra"},
    {so<TLabel>, "lblTotIPI", "tabItensComprados", "IPI"},
    {em<&P::txtIPI>, "txtIPI", "tabItensComprados", "", "TOTAL_IPI", "", kNenhuma, "DS_ItemCompra"},
    {so<TLabel>, "lblTotST", "tabItensComprados", "ST"},
    {em<&P::txtST>, "txtST", "tabItensComprados", "", "TOTAL_ST", "", kNenhuma, "DS_ItemCompra"},
    {so<TLabel>, "lblTotTotalCompra", "tabItensComprados", "Total Compra"},
    {em<&P::txtTotalCompra>, "txtTotalCompra", "tabItensComprados", "", "TOTAL_GERAL", "", kNenhuma,
     "DS_ItemCompra"},
};

// Editing, inserting and deleting are switched off in the view, which leaves OperacaoItem as the
// tab's way to change an item.
const Visao<P> kVisoes[] = {
    {em<&P::cxGridItemDBTV>, "cxGridItemDBTV", "cxGridItem", "DS_ItemCompra",
     kSemEditar | kSemIncluir | kSemExcluir},
};

const Coluna<P> kColunas[] = {
    {.visao = "cxGridItemDBTV", .campo = "CODIGO_MATERIAL", .titulo = "Material", .marcas = kSemEdicao},
    {.visao = "cxGridItemDBTV", .campo = "DESCRICAO_MATERIAL", .titulo = "Descrição", .marcas = kSemEdicao},
    {.visao = "cxGridItemDBTV", .campo = "MARCA", .titulo = "Marca", .marcas = kSemEdicao},
    {.visao = "cxGridItemDBTV", .campo = "QUANTIDADE", .titulo = "Qtde", .marcas = kSemEdicao},
    {.visao = "cxGridItemDBTV", .campo = "CODIGO_UNIDADE_MEDIDA", .titulo = "Und", .marcas = kSemEdicao},
    {.visao = "cxGridItemDBTV", .campo = "VALOR_UNITARIO", .titulo = "Vlr. Unit.", .marcas = kSemEdicao},
    {.visao = "cxGridItemDBTV", .campo = "PERCENTUAL_IPI", .titulo = "% IPI", .marcas = kSemEdicao},
    {.visao = "cxGridItemDBTV", .campo = "VALOR_ICMS_ST", .titulo = "ST", .marcas = kSemEdicao},
    {.visao = "cxGridItemDBTV", .campo = "TOTAL_ITEM", .titulo = "Valor Total", .marcas = kSemEdicao},
};

// A double click on a row runs the same handler as B_Altera, so it also obeys that button's
// enabled state.
const Evento<P> kEventos[] = {
    {"cxGridItemDBTV", ao<&TcxCustomGridView::OnDblClick, &P::B_AlteraClick>},
    {"B_Adiciona", Clique<&P::B_AdicionaClick>},
    {"B_Altera", Clique<&P::B_AlteraClick>},
    {"B_Exclui", Clique<&P::B_ExcluiClick>},
};

}  // namespace

void OrdemCompraDiretaItens::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte = janela.FonteOrdem()});
  // Right alignment keeps the amounts lined up under one another whatever their number of digits.
  for (TDBText* t : {txtSubTotal, txtValorFrete, txtDesconto, txtAcrescimo, txtIPI, txtST, txtTotalCompra})
    t->Alignment = taRightJustify;
}

void OrdemCompraDiretaItens::Habilita(bool pode) {
  // B_Altera is not in this list, so Habilita(false) leaves the item window reachable for the
  // current item through the button or a double click.
  for (TSpeedButton* b : {B_Adiciona, B_Exclui}) b->SetEnabled(pode);
}

// The order is stored before its items refer to it; the totals follow every outcome.
void OrdemCompraDiretaItens::OperacaoItem(TSpeedButton* Botao, int Operacao) {
  // The grid's double click arrives here without passing through the button, so the button's state
  // has to be tested.
  if (!Botao->Enabled()) return;
  try {
    // Storing takes the order out of editing, and AlteraOrdem puts it back so the user can go on
    // with the header fields. If GravaOrdem throws, the item window does not open.
    if (janela.EmEdicaoOrdem()) {
      janela.GravaOrdem();
      janela.AlteraOrdem();
    }
    TFDQuery* itens = janela.Itens();
    if (Operacao == 0)
      F_OrdemCompraDiretaDetalheItem->NovoRegistro(itens);
    else if (Operacao == 1)
      F_OrdemCompraDiretaDetalheItem->AlteraRegistro(itens);
    else
      F_OrdemCompraDiretaDetalheItem->ExcluiRegistro(itens, true, 0);
  } catch (...) {
    // A failed operation may already have changed items, so the totals are worked out before the
    // exception goes on. There is no finally in C++, hence one call here and one on the normal
    // path.
    janela.CalculaTotais();
    throw;
  }
  janela.CalculaTotais();
}

void OrdemCompraDiretaItens::B_AdicionaClick(TObject*) {
  OperacaoItem(B_Adiciona, 0);
}

void OrdemCompraDiretaItens::B_AlteraClick(TObject*) {
  OperacaoItem(B_Altera, 1);
}

void OrdemCompraDiretaItens::B_ExcluiClick(TObject*) {
  OperacaoItem(B_Exclui, 2);
}
