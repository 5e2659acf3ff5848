/*
 * Shows a container's items in a banded grid and opens the item window to add, change or delete
 * them. The tab has no item query of its own: it works on the list the window hands over through
 * janela.Itens() and asks the window to read it again after adding or changing. Monta has to run
 * first, because it fills the control pointers the other methods use. After that, the window's
 * export parameters, the stuffing type and the container's notes decide which columns show and
 * which buttons are enabled.
 */
#include "export_orders/container/ContainerAbaProdutos.h"

#include "export_orders/container/ContainerAbas.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainerProduto.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using A = TAbaProdutos;
using namespace leiaute;

// Two fixed rows, so no table has to be kept for them. 'L' and 'A' are the values stored in
// LOCAL_EXPEDICAO, while the grid shows the descriptions.
const Consulta<A> kConsultas[] = {
    {em<&A::Q_DescricaoLocal>, "Q_DescricaoLocal",
     "SELECT 'L' CODIGO, 'Local' DESCRICAO FROM DUAL\n"
     "UNION ALL\n"
     "SELECT 'A' CODIGO, 'Armazem' DESCRICAO FROM DUAL",
     "Data_Base", kDireta, em<&A::DS_DescricaoLocal>, "DS_DescricaoLocal"},
};

const Controle<A> kControles[] = {
    {em<&A::b_adiciona>, "b_adiciona", "TabSheet1", "", "", "Inclui Item"},
    {em<&A::b_altera>, "b_altera", "TabSheet1", "", "", "Altera Item"},
    {em<&A::b_exclui>, "b_exclui", "TabSheet1", "", "", "Exclui Item"},
    {em<&A::cxGrid1>, "cxGrid1", "TabSheet1", "", "", "", kCliente},
};

// The grid on the window's item list.
const Visao<A> kVisoes[] = {
    {.membro = em<&A::DBTVContainerProdutoDetalhe>,
     .nome = "DBTVContainerProdutoDetalhe",
     .grade = "cxGrid1",
     .fonte = "DS_ContainerProduto",
     .marcas = kSemIncluir | kSemExcluir | kRodape | kSemAgrupar,
     .bandas = {"", "Estufado", "Venda", "Venda (Descontos Transferência)", ""}},
};

// The item grid's columns, read-only but "Expedir", band by band: the item, "Estufado",
// "Venda", "Venda (Descontos Transferência)" and its criteria. The FOB columns show with
// the FOB basis of the export parameters.
constexpr const char* kItensGrade = "DBTVContainerProdutoDetalhe";
constexpr unsigned kLeitura = kSemEdicao;

// The .banda numbers are positions in the .bandas list of kVisoes: 1 is "Estufado", 2 "Venda", 3
// the transfer discounts and 4 the untitled last band, so inserting a band in between shifts them.
// Columns marked kOculta start hidden. MostraColunasParametros can show the FOB, freight and
// sequence ones, while no method here shows ID_CONTAINER.
const Coluna<A> kColunas[] = {
    {.membro = em<&A::DBTVContainerProdutoDetalheCODIGO_EMPRESA>,
     .visao = kItensGrade,
     .campo = "CODIGO_EMPRESA",
     .titulo = "Empresa",
     .marcas = kLeitura},
    {.membro = em<&A::DBTVContainerProdutoDetalheSEQUENCIA_EMBARQUE>,
     .visao = kItensGrade,
     .campo = "SEQUENCIA_EMBARQUE",
     .titulo = "Seq.",
     .marcas = kLeitura | kOculta},
    {.membro = em<&A::DBTVContainerProdutoDetalheCODIGO_PRODUTO>,
     .visao = kItensGrade,
     .campo = "CODIGO_PRODUTO",
     .titulo = "Produto",
     .marcas = kLeitura},
    {.membro = em<&A::DBTVContainerProdutoDetalheDESCRICAO_PRODUTO>,
     .visao = kItensGrade,
     .campo = "DESCRICAO_PRODUTO",
     .titulo = "Descrição",
     .largura = 200,
     .marcas = kLeitura},
    {.membro = em<&A::DBTVContainerProdutoDetalheDESCRICAO_TIPO_UNIDADE>,
     .visao = kItensGrade,
     .campo = "DESCRICAO_TIPO_UNIDADE",
     .titulo = "Und",
     .marcas = kLeitura},
    {.membro = em<&A::DBTVContainerProdutoDetalheQUANTIDADE>,
     .visao = kItensGrade,
     .campo = "QUANTIDADE",
     .titulo = "Quantidade",
     .marcas = kLeitura | kSoma,
     .rodape = ",0.000"},
    {.membro = em<&A::DBTVContainerProdutoDetalheID_CONTAINER>,
     .visao = kItensGrade,
     .campo = "ID_CONTAINER",
     .titulo = "ID_CONTAINER",
     .marcas = kLeitura | kOculta},
    {.membro = em<&A::DBTVContainerProdutoDetalheLOCAL_EXPEDICAO>,
     .visao = kItensGrade,
     .campo = "LOCAL_EXPEDICAO",
     .titulo = "Expedir",
     .marcas = kImediato,
     .editor = kLista,
     .lista = "DS_DescricaoLocal",
     .chave = "CODIGO",
     .exibe = "DESCRICAO"},
    {.membro = em<&A::DBTVContainerProdutoDetalheQUANTIDADE_EXPEDIDO>,
     .visao = kItensGrade,
     .campo = "QUANTIDADE_EXPEDIDO",
     .titulo = "Und",
     .marcas = kLeitura | kSoma,
     .rodape = ",0.000",
     .banda = 1},
    {.membro = em<&A::DBTVContainerProdutoDetalhePESO_EXPEDIDO>,
     .visao = kItensGrade,
     .campo = "PESO_EXPEDIDO",
     .titulo = "Peso Liq.",
     .marcas = kLeitura | kSoma,
     .rodape = ",0.000",
     .banda = 1},
    {.membro = em<&A::DBTVContainerProdutoDetalhePESO_BRUTO_EXPEDIDO>,
     .visao = kItensGrade,
     .campo = "PESO_BRUTO_EXPEDIDO",
     .titulo = "Peso Bruto",
     .marcas = kLeitura | kSoma,
     .rodape = ",0.000",
     .banda = 1},
    {.membro = em<&A::DBTVContainerProdutoDetalheVALOR_UNITARIO_FOB>,
     .visao = kItensGrade,
     .campo = "VALOR_UNITARIO_FOB",
     .titulo = "Vlr Unitário FOB",
     .marcas = kLeitura | kOculta,
     .editor = kMoeda,
     .formato = ",0.00000",
     .banda = 2},
    {.membro = em<&A::DBTVContainerProdutoDetalheVALOR>,
     .visao = kItensGrade,
     .campo = "VALOR",
     .titulo = "Vlr Unitário",
     .marcas = kLeitura,
     .editor = kMoeda,
     .formato = ",0.00000",
     .banda = 2},
    {.membro = em<&A::DBTVContainerProdutoDetalheVALOR_TOTAL_FOB>,
     .visao = kItensGrade,
     .campo = "VALOR_TOTAL_FOB",
     .titulo = "Vlr Total FOB",
     .marcas = kLeitura | kOculta | kSoma,
     .rodape = ",0.00",
     .banda = 2},
    {.membro = em<&A::DBTVContainerProdutoDetalheVALOR_FRETE>,
     .visao = kItensGrade,
     .campo = "VALOR_FRETE",
     .titulo = "Vlr Frete",
     .marcas = kLeitura | kOculta,
     .banda = 2},
    {.membro = em<&A::DBTVContainerProdutoDetalheVALOR_TOTAL>,
     .visao = kItensGrade,
     .campo = "VALOR_TOTAL",
     .titulo = "Vlr Total Venda",
     .marcas = kLeitura | kSoma,
     .rodape = ",0.00",
     .banda = 2},
    {.membro = em<&A::DBTVContainerProdutoDetalheVALOR_DESCONTO_TRANSFERENCIA>,
     .visao = kItensGrade,
     .campo = "VALOR_DESCONTO_TRANSFERENCIA",
     .titulo = "Vlr Desconto",
     .marcas = kLeitura,
     .editor = kMoeda,
     .formato = ",0.00000",
     .banda = 3},
    {.membro = em<&A::DBTVContainerProdutoDetalheVALOR_TOTAL_FOB_TRANSFERENCIA>,
     .visao = kItensGrade,
     .campo = "VALOR_TOTAL_FOB_TRANSFERENCIA",
     .titulo = "Vlr  Total Fob",
     .marcas = kLeitura | kOculta | kSoma,
     .rodape = ",0.00",
     .banda = 3},
    {.membro = em<&A::DBTVContainerProdutoDetalheVALOR_TOTAL_TRANSFERENCIA>,
     .visao = kItensGrade,
     .campo = "VALOR_TOTAL_TRANSFERENCIA",
     .titulo = "Vlr Total",
     .marcas = kLeitura | kSoma,
     .rodape = ",0.00",
     .banda = 3},
    {.membro = em<&A::DBTVContainerProdutoDetalheCRITERIOS>,
     .visao = kItensGrade,
     .campo = "CRITERIOS",
     .titulo = "Critérios",
     .marcas = kLeitura,
     .banda = 4},
};

using VisaoGrade = TcxCustomGridTableView;

const Evento<A> kEventos[] = {
    {"b_adiciona", Clique<&A::b_adicionaClick>},
    {"b_altera", Clique<&A::b_alteraClick>},
    {"b_exclui", Clique<&A::b_excluiClick>},
    {"DBTVContainerProdutoDetalhe", ao<&VisaoGrade::OnDblClick, &A::DBTVContainerProdutoDetalheDblClick>},
};

}  // namespace

void TAbaProdutos::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos});
  // The grid's level takes the grid's name.
  cxGrid1->Levels(0)->SetName(cxGrid1->Name() + "Level1");
  // The level is not listed in the tables above, so its pointer is taken from the grid once that
  // is built.
  cxGrid1Level1 = cxGrid1->Levels(0);
  // Needs the columns in place; this first pass counts those that start visible.
  AjustaLarguraBandas();
}

// The plain unit value shows with either basis; the FOB columns come in addition to it. Band
// widths are not touched here, so AjustaLarguraBandas has to run afterwards for the bands to fit
// the new set of columns.
void TAbaProdutos::MostraColunasParametros(bool fob, bool sequencia) {
  DBTVContainerProdutoDetalheVALOR->SetVisible(true);
  for (TcxGridDBBandedColumn* c :
       {DBTVContainerProdutoDetalheVALOR_UNITARIO_FOB, DBTVContainerProdutoDetalheVALOR_TOTAL_FOB,
        DBTVContainerProdutoDetalheVALOR_FRETE, DBTVContainerProdutoDetalheVALOR_TOTAL_FOB_TRANSFERENCIA})
    c->SetVisible(fob);
  DBTVContainerProdutoDetalheSEQUENCIA_EMBARQUE->SetVisible(sequencia);
}

void TAbaProdutos::MostraColunasEstufagem(int escolha) {
  const std::string nota = janela.Container()->FieldByName("NUMERO_NOTA")->AsString();
  // Choice 0 shows the quantity, while 1 and 2 hide it. With no choice (-1) the note number
  // decides: 123 shows the column, NULL or 0 hides it.
  DBTVContainerProdutoDetalheQUANTIDADE->SetVisible(
      escolha == 0 ||
      (escolha < 0 && !janela.Container()->FieldByName("NUMERO_NOTA")->IsNull() && nota != "0"));
  // This goes by the description in the container row, not by escolha, so the row must already
  // carry the new type when the method is called.
  DBTVContainerProdutoDetalheLOCAL_EXPEDICAO->SetVisible(
      janela.Container()->FieldByName("DESC_TIPO_ESTUFAGEM")->AsString() == "Ambos");
  // Both visibilities have to be settled first, since the widths are summed over visible columns.
  AjustaLarguraBandas();
}

void TAbaProdutos::AbreLocais() {
  // The same rule stands in MostraColunasEstufagem; the two have to change together.
  DBTVContainerProdutoDetalheLOCAL_EXPEDICAO->SetVisible(
      janela.Container()->FieldByName("DESC_TIPO_ESTUFAGEM")->AsString() == "Ambos");
  // Opening an already open query would not read it again, hence the Close.
  Q_DescricaoLocal->Close();
  Q_DescricaoLocal->Open();
}

void TAbaProdutos::AjustaLarguraBandas() {
  TcxGridDBBandedTableView* v = DBTVContainerProdutoDetalhe;
  // The loop below adds to these widths, so without the reset every call would widen the bands
  // further.
  for (TcxGridBand& b : v->Bands) b.Width = 0;
  for (int i = 0; i < v->ColumnCount(); ++i) {
    auto* c = static_cast<TcxGridBandedColumn*>(v->Columns(i));
    // A negative band index turns into a very large size_t, so the single upper bound test below
    // also turns away columns that belong to no band.
    const auto banda = static_cast<size_t>(c->Position.BandIndex);
    // Visible columns of 60, 80 and 100 in one band make it 240 wide; hiding the 80 brings it to
    // 160 at the next call. A band whose columns are all hidden stays at 0.
    if (c->Visible() && banda < v->Bands.size()) v->Bands[banda].Width += c->Width;
  }
}

void TAbaProdutos::HabilitaBotoes() {
  TDataSet* container = janela.Container();
  // Either note number is enough to lock adding and deleting. Only NULL counts as no note here, so
  // a NUMERO_NOTA of 0 also locks them, whereas MostraColunasEstufagem treats 0 as none.
  const bool semNota =
      container->FieldByName("NUMERO_NOTA")->IsNull() && container->FieldByName("NOTA_SAIDA")->IsNull();
  b_adiciona->SetEnabled(semNota);
  b_exclui->SetEnabled(semNota);
  // A container without a sales order lets its items be changed again.
  b_altera->SetEnabled(true);
}

void TAbaProdutos::b_adicionaClick(TObject*) {
  // The container is written before its first item.
  container_abas::GravaSeNovo(janela);
  TQuery* itens = janela.Itens();
  F_OrdemVendaExportacaoDetalheContainerProduto->NovoRegistro(itens);
  // NovoRegistro's outcome is not looked at, so the list is read again whether or not an item was
  // added.
  janela.ReabreItens();
}

void TAbaProdutos::b_alteraClick(TObject*) {
  // The item is remembered by its key (by its place for a legacy row without one): the
  // list read again holds new records, where an old bookmark no longer points.
  const Variant chave = janela.Itens()->Active()
                            ? janela.Itens()->FieldByName("ID_CONTAINER_PRODUTO")->Value()
                            : Variant::Null();
  // Taken before the item window opens, because the reread moves the cursor. The value -1 stands
  // for a closed list and fails the posicao > 0 test below.
  const int posicao = janela.Itens()->Active() ? janela.Itens()->RecNo() : -1;
  TF_OrdemVendaExportacaoDetalheContainerProduto* f = F_OrdemVendaExportacaoDetalheContainerProduto;
  // Editing is barred for one pair of values only: integration 1 with permission 0. Pairs such as
  // 1 and 1, or 0 and 0, leave the item editable.
  const bool edita = !(container_abas::Parametro("UTILIZA_INTEGRACAO_DARA") == 1 &&
                       container_abas::Parametro("DARA_PERMITE_EDITAR_CONTAINER") == 0);
  // The item window is a shared global object, so its controls are set both ways at every call;
  // setting them just when editing is barred would leave them locked for the next container.
  f->DBEdit2->SetEnabled(edita);
  f->B_Grava->SetEnabled(edita);
  for (TPopupMenu* menu : {f->PopupMenu1, f->PopupMenu2}) {
    // The menus are held back in two ways: no popup on a right click, and a disabled root item.
    menu->AutoPopup = edita;
    menu->Items()->SetEnabled(edita);
  }
  // Has to be in place before AlteraRegistro, which puts the window to work on the item.
  f->Parametro_DARA = container_abas::Parametro("UTILIZA_INTEGRACAO_DARA");
  TQuery* itens = janela.Itens();
  f->AlteraRegistro(itens);
  janela.ReabreItens();
  // The guard covers only the return to the item; an error from AlteraRegistro or from the reread
  // still reaches the caller.
  try {
    // The key finds the item even if the order changed. The place is used only when there was no
    // key: place 5 is restored in a list of 5 or more, but with 4 rows left the cursor stays where
    // the reread put it. A key that is no longer found does not fall back to the place.
    if (!chave.IsNullOrEmpty())
      janela.Itens()->Locate("ID_CONTAINER_PRODUTO", chave);
    else if (posicao > 0 && posicao <= janela.Itens()->RecordCount())
      janela.Itens()->SetRecNo(posicao);
  } catch (const Exception&) {
    // Staying on the first item is enough.
  }
}

void TAbaProdutos::b_excluiClick(TObject*) {
  TQuery* itens = janela.Itens();
  // Works directly on the window's list and, unlike adding and changing, asks for no reread
  // afterwards.
  F_OrdemVendaExportacaoDetalheContainerProduto->ExcluiRegistro(itens, true, 0);
}

// Takes the button's route, so the editing lock applies to a double click as well.
void TAbaProdutos::DBTVContainerProdutoDetalheDblClick(TObject* Sender) {
  b_alteraClick(Sender);
}
