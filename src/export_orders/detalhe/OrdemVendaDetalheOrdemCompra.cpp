// The tab "Ordem Compra" of the export order detail window: the direct purchase orders
// tied to the order, listed from the suite's view on the host's session and added,
// changed and deleted through the purchase-order windows, each action on a second
// connection of its own.
#include "export_orders/detalhe/OrdemVendaDetalheOrdemCompra.h"

#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalhe.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_MontaJanela.h"

namespace {

using namespace leiaute;
using W = OrdemVendaOrdemCompra;

// Takes every column of the view and adds two display texts: company 12 becomes "12 - " followed
// by its name, and the currency its symbol in brackets followed by its description. The newest
// purchase orders come first, by year and then number.
const char* const kSqlOrdemCompra =
    "SELECT V.*,\n"
    "       V.CODIGO_EMPRESA || ' - ' || V.RAZAO_SOCIAL_EMPRESA DESCRICAO_EMPRESA,\n"
    "       '(' || V.CIFRA || ') ' || V.DESCRICAO_MOEDA DESCRICAO_MOEDA_CIFRA\n"
    "  FROM KORVA_MAT.V_ORDEM_COMPRA_DIRETA V\n"
    " WHERE V.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
    " ORDER BY V.ANO_ORDEM_COMPRA DESC, V.NUMERO_ORDEM_COMPRA DESC";

// For display: the purchase-order windows do all the writing.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_OrdemCompra>,
     .nome = "Q_OrdemCompra",
     .sql = kSqlOrdemCompra,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_OrdemCompra>,
     .fonte = "DS_OrdemCompra",
     .atualizacao = "up_OrdemCompra",
     .membro_atualizacao = em<&W::up_OrdemCompra>},
};

const Controle<W> kControles[] = {
    {em<&W::b_IncluirOrdemCompra>, "b_IncluirOrdemCompra", "tabOrdemCompra", "Incluir Ordem Compra", "", "",
     kRotuloEDica},
    {em<&W::b_AlteraOrdemCompra>, "b_AlteraOrdemCompra", "tabOrdemCompra", "Altera Ordem Compra", "", "",
     kRotuloEDica},
    {em<&W::B_ExcluirOrdemCompra>, "B_ExcluirOrdemCompra", "tabOrdemCompra", "Exclui Ordem Compra", "", "",
     kRotuloEDica},
    {em<&W::cxgOrdemCompra>, "cxgOrdemCompra", "tabOrdemCompra", "", "", "", kCliente},
};

const Visao<W> kVisoes[] = {
    {em<&W::cxgOrdemCompraTB>, "cxgOrdemCompraTB", "cxgOrdemCompra", "DS_OrdemCompra",
     kSemEditar | kSemIncluir | kSemExcluir},
};

const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "ANO_ORDEM_COMPRA", "Ano", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "NUMERO_ORDEM_COMPRA", "Número", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "NUMERO_ORDEM", "Documento", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "REDESPACHO", "Redespacho", 0, kSemEdicao, kCaixaCx},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "DATA_EMISSAO", "Emissão", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "USUARIO_CRIACAO", "Usuário", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "SITUACAO_COMPRA", "Situação", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "PREVISAO_ENTREGA", "Previsão Entrega", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "LOCAL_ENTREGA", "Local Entrega", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "FRETE", "Frete", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxgOrdemCompraTB", "VALOR_TOTAL", "Valor Total", 0, kSemEdicao},
};

const Evento<W> kEventos[] = {
    {"Q_OrdemCompra", ao<&TDataSet::AfterOpen, &W::Q_OrdemCompraAfterOpen>},
    {"Q_OrdemCompra", ao<&TDataSet::AfterInsert, &W::Q_OrdemCompraAfterInsert>},
    {"b_IncluirOrdemCompra", Clique<&W::b_IncluirOrdemCompraClick>},
    {"b_AlteraOrdemCompra", Clique<&W::b_AlteraOrdemCompraClick>},
    {"B_ExcluirOrdemCompra", Clique<&W::B_ExcluirOrdemCompraClick>},
};

}  // namespace

void OrdemVendaOrdemCompra::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
}

// A new row's parent is the order; its key is the purchase order's year and number.
void OrdemVendaOrdemCompra::Q_OrdemCompraAfterInsert(TDataSet* DataSet) {
  janela.NovoFilho(DataSet, nullptr, nullptr, "ID_ORDEM_VENDA", janela.Ordem(), "ID_ORDEM_VENDA");
}

// Set on each opening, when the fields are there to be formatted. All five names must be in the
// view's columns, also those the grid does not show, because FieldByName raises for an unknown
// field. A value of 1234.5 shows with a thousands separator and two decimals.
void OrdemVendaOrdemCompra::Q_OrdemCompraAfterOpen(TDataSet* DataSet) {
  for (const char* campo : {"FRETE", "VALOR_TOTAL", "ACRESCIMOS", "DESCONTO", "DESCONTO2"})
    DataSet->FieldByName(campo)->SetDisplayFormat("###,###,##0.00");
}

void OrdemVendaOrdemCompra::b_IncluirOrdemCompraClick(TObject*) {
  AcaoOrdemCompra(TAcaoOrdemCompra::Inclui, b_IncluirOrdemCompra);
}

void OrdemVendaOrdemCompra::b_AlteraOrdemCompraClick(TObject*) {
  AcaoOrdemCompra(TAcaoOrdemCompra::Altera, b_AlteraOrdemCompra);
}

void OrdemVendaOrdemCompra::B_ExcluirOrdemCompraClick(TObject*) {
  AcaoOrdemCompra(TAcaoOrdemCompra::Exclui, B_ExcluirOrdemCompra);
}

// Runs all three actions the same way: check, store the order if it is being edited, open a hidden
// list window on its own connection, find the purchase order there, hand that dataset to the
// detail window, then release the list and refresh the tab. Passing the button in lets the enabled
// test stand in one place.
void OrdemVendaOrdemCompra::AcaoOrdemCompra(TAcaoOrdemCompra Acao, TSpeedButton* Botao) {
  if (!Botao->Enabled() || !janela.OrdemAberta()) return;
  TQuery* ordem = janela.Ordem();
  const bool escolhida = Acao != TAcaoOrdemCompra::Inclui;
  // Changing and deleting need a chosen row; including works on an empty or closed list.
  if (escolhida && (!Q_OrdemCompra->Active() || Q_OrdemCompra->IsEmpty())) return;
  // The purchase order refers to a stored export order.
  if (ordem->State() == dsEdit || ordem->State() == dsInsert) {
    // Done only when the order is in edit or insertion; an order merely being viewed is left as it
    // is.
    janela.GravaOrdem();
    janela.AlteraOrdem();
  }
  // The chosen key is copied as values because the row is looked up again in the other window's
  // dataset, which has its own cursor.
  Variant ano, numero;
  if (escolhida) {
    ano = Q_OrdemCompra->FieldByName("ANO_ORDEM_COMPRA")->Value();
    numero = Q_OrdemCompra->FieldByName("NUMERO_ORDEM_COMPRA")->Value();
  }
  // The second connection uses the server, user, password and company of the session already open,
  // so the user is not asked to log in again.
  const TStringList* parametros = DataModule_Library->Database1->Params();
  auto* lista = CreateForm<TF_OrdemCompraDireta>(
      janela.Dono(), parametros->Values("SERVER NAME"), parametros->Values("USER NAME"),
      parametros->Values("PASSWORD"), parametros->Values("DEFAULT COMPANY"));
  // Released whatever happens: that closes the second connection.
  try {
    // The origin, order and company have to be set before FormShow, which is called directly
    // because the list window itself is never displayed here. MainTable is used only after it.
    lista->OrigemOrdemCompra.assign(1, 'O');
    lista->IdOrdemVenda = ordem->FieldByName("ID_ORDEM_VENDA")->AsFloat();
    lista->vCodEmpresa = ordem->FieldByName("CODIGO_EMPRESA")->AsInteger();
    lista->FormShow(lista);
    TFDQuery* ordens = lista->MainTable;
    // Only the order chosen in the tab: another one must never be changed or deleted.
    const bool localizada = !escolhida || ordens->Locate("ANO_ORDEM_COMPRA;NUMERO_ORDEM_COMPRA",
                                                         std::vector<Variant>{ano, numero});
    // If the purchase order is not found, for instance because someone else has deleted it, no
    // action is run. The code still goes on to release the list and reopen the tab, where the row
    // then disappears.
    if (localizada) {
      switch (Acao) {
        case TAcaoOrdemCompra::Inclui:
          // The detail window is a global one that works on the dataset it is given, so it must be
          // finished with that dataset before the list is freed.
          F_OrdemCompraDiretaDetalhe->NovoRegistro(ordens);
          break;
        case TAcaoOrdemCompra::Altera:
          F_OrdemCompraDiretaDetalhe->AlteraRegistro(ordens);
          break;
        case TAcaoOrdemCompra::Exclui:
          F_OrdemCompraDiretaDetalhe->ExcluiRegistro(ordens, true, 0);
          break;
      }
    }
  } catch (...) {
    // Frees the list before passing the error on; the refresh at the end is then skipped.
    lista->Free();
    throw;
  }
  lista->Free();
  // The changes were made on another connection, so the tab sees them only by querying again. This
  // happens also when the user gave up in the detail window.
  janela.Reabre(Q_OrdemCompra, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}
