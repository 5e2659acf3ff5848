/*
 * Lists the bank observations of export orders and opens a record window to add, change or delete
 * one. That window has no data of its own: it is created with this one, bound to DS_MainTable, and
 * works on the current row of this list's query. It is also destroyed with this window, so its
 * global pointer is valid only between FormCreate and FormDestroy.
 */
#include "export_orders/satelites/U_OrdemVendaExportacaoObservacaoBanco.h"

#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoObservacaoBancoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"

TF_OrdemVendaExportacaoObservacaoBanco* F_OrdemVendaExportacaoObservacaoBanco = nullptr;

namespace {

// A sub-query, so that the base's filter and sort work on its output columns.
const char* const kConsulta =
    "SELECT /*PRG# 8212*/ V.*\n"
    "  FROM (SELECT OB.*, B.NOME NOME_BANCO\n"
    "          FROM KORVA_VEN.ORDEM_VENDA_OBS_BANCO OB, KORVA_FIN.BANCO B\n"
    "         WHERE B.CODIGO_BANCO = OB.CODIGO_BANCO) V";

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaExportacaoObservacaoBanco;
using namespace leiaute;

// The grid is read-only, so a row's texts change only through the record window.
const Controle<W> kControles[] = {
    {em<&W::DBGrid1>, "DBGrid1", "", "", "", "", kCliente | kTab | kSoLeitura, "DS_MainTable"},
};

const Coluna<W> kColunas[] = {
    {{}, "DBGrid1", "CODIGO_BANCO", "Banco", 64, kTituloCentrado},
    {{}, "DBGrid1", "NOME_BANCO", "Nome", 400, kTituloCentrado},
};

const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Altera", Clique<&W::B_AlteraClick>},
    {"B_Exclui", Clique<&W::B_ExcluiClick>},
    {"MainTable", ao<&TDataSet::AfterInsert, &W::MainTableAfterInsert>},
    {"DBGrid1", ao<&TCustomDBGrid::OnTitleClick, &W::CliqueTitulo>},
    {"DBGrid1", DuploClique<&W::DBGrid1DblClick>},
};

}  // namespace

// Hides the search and print commands, which this list does not offer, and builds its query before
// the layout is mounted.
TF_OrdemVendaExportacaoObservacaoBanco::TF_OrdemVendaExportacaoObservacaoBanco(TComponent* AOwner)
    : TF_EntryGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoObservacaoBanco");
  SetCaption("Observação Banco Exportação");
  B_Localiza->SetVisible(false);
  B_Print->SetVisible(false);
  Imprime1->SetVisible(false);
  MainTable->SQL()->SetText(kConsulta);
  // The filter and sort clauses are added as separate lines after the outer SELECT, WHERE before
  // ORDER BY as SQL demands. They can name NOME_BANCO because the sub-query already exposes it as
  // a column.
  MainTable->SQL()->Add(kClausulaWhere);
  MainTable->SQL()->Add(kClausulaOrderBy);
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::ObservacaoBanco());
  leiaute::Monta(this, {.controles = kControles, .colunas = kColunas, .eventos = kEventos});
}

// Through the button, so that a user without the change right cannot change by it.
void TF_OrdemVendaExportacaoObservacaoBanco::DBGrid1DblClick(TObject*) {
  if (B_Altera->Enabled()) B_Altera->Click();
}

void TF_OrdemVendaExportacaoObservacaoBanco::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  // Created without an owner, so nothing else frees it: FormDestroy has to.
  F_OrdemVendaExportacaoObservacaoBancoDetalhe =
      CreateForm<TF_OrdemVendaExportacaoObservacaoBancoDetalhe>(nullptr);
  F_OrdemVendaExportacaoObservacaoBancoDetalhe->Liga(DS_MainTable);
}

void TF_OrdemVendaExportacaoObservacaoBanco::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_OrdemVendaExportacaoObservacaoBancoDetalhe != nullptr) {
    TF_OrdemVendaExportacaoObservacaoBancoDetalhe* d = F_OrdemVendaExportacaoObservacaoBancoDetalhe;
    // The global is cleared before Free, so code that runs during the destruction finds null and
    // not a half-destroyed window.
    F_OrdemVendaExportacaoObservacaoBancoDetalhe = nullptr;
    d->Free();
  }
  // Cleared only when it points to this instance; another one that has taken its place keeps its
  // pointer.
  if (F_OrdemVendaExportacaoObservacaoBanco == this) F_OrdemVendaExportacaoObservacaoBanco = nullptr;
}

void TF_OrdemVendaExportacaoObservacaoBanco::FormShow(TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  // Closing first forces the query to run again, so each show reads the current rows from the
  // database.
  MainTable->Close();
  MainTable->Open();
}

void TF_OrdemVendaExportacaoObservacaoBanco::B_NovoClick(TObject*) {
  // Unlike the change and delete buttons, this one does not call the base handler first; the
  // record window does the whole insert on the list's query.
  F_OrdemVendaExportacaoObservacaoBancoDetalhe->NovoRegistro(MainTable);
}

void TF_OrdemVendaExportacaoObservacaoBanco::B_AlteraClick(TObject* Sender) {
  // The base handler runs first, and an exception from it keeps the record window from opening.
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_OrdemVendaExportacaoObservacaoBancoDetalhe->AlteraRegistro(MainTable);
}

void TF_OrdemVendaExportacaoObservacaoBanco::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  F_OrdemVendaExportacaoObservacaoBancoDetalhe->ExcluiRegistro(MainTable, true, 0);
}

// Gives the new row its key at once, before the user fills in anything, so it is there when the
// row is posted. Giving up the insert leaves a gap in the sequence.
void TF_OrdemVendaExportacaoObservacaoBanco::MainTableAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_ORDEM_VENDA_OBS_BANCO")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_ORDEM_VENDA_OBS_BANCO"));
}
