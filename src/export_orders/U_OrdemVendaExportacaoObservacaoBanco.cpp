/*
 * Builds the list window of bank observations for export sales orders and hands all editing to a
 * separate detail window. The constructor assembles the query, the read-only grid and the
 * handlers. FormCreate then makes the detail window and binds it to this list's data source, so
 * both windows work on the same current row of MainTable. The buttons pass MainTable to the detail
 * window, and a double click on the grid goes through the change button. The detail window has to
 * exist before a button is used, and it lives until FormDestroy.
 */
#include "export_orders/U_OrdemVendaExportacaoObservacaoBanco.h"

#include "export_orders/AtualizacoesOrdem.h"
#include "export_orders/U_OrdemVendaExportacaoObservacaoBancoDetalhe.h"
#include "framework/U_KORVA.h"

TF_OrdemVendaExportacaoObservacaoBanco* F_OrdemVendaExportacaoObservacaoBanco = nullptr;

namespace {

// A sub-query, so that the base's filter and sort work on its output columns.
const char* const kConsulta =
    "SELECT /*PRG# 8212*/ V.*\n"
    "  FROM (SELECT OB.*, B.NOME NOME_BANCO\n"
    "          FROM KORVA_VEN.ORDEM_VENDA_OBS_BANCO OB, KORVA_FIN.BANCO B\n"
    "         WHERE B.CODIGO_BANCO = OB.CODIGO_BANCO) V";

void NovaColuna(TDBGrid* grade, const std::string& campo, const std::string& titulo, int largura) {
  TColumn* c = grade->Columns().Add();
  c->Width = largura;
  c->SetFieldName(campo);
  c->Title.Caption = titulo;
  c->Title.Alignment = taCenter;
}

}  // namespace

TF_OrdemVendaExportacaoObservacaoBanco::TF_OrdemVendaExportacaoObservacaoBanco(TComponent* AOwner)
    : TF_EntryGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoObservacaoBanco");
  SetCaption("Observação Banco Exportação");
  B_Localiza->SetVisible(false);
  B_Print->SetVisible(false);
  Imprime1->SetVisible(false);

  // The text is built in order: the sub-query, then the filter clause, then the sort clause. The
  // inner join means that an observation whose CODIGO_BANCO has no row in BANCO does not appear in
  // the list.
  MainTable->SQL()->SetText(kConsulta);
  MainTable->SQL()->Add(kClausulaWhere);
  MainTable->SQL()->Add(kClausulaOrderBy);
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::ObservacaoBanco());
  MainTable->AfterInsert = [this](TDataSet* d) { MainTableAfterInsert(d); };

  DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1");
  DBGrid1->Align = alClient;
  DBGrid1->TabStop = true;
  DBGrid1->SetDataSource(DS_MainTable);
  DBGrid1->SetReadOnly(true);
  NovaColuna(DBGrid1, "CODIGO_BANCO", "Banco", 64);
  NovaColuna(DBGrid1, "NOME_BANCO", "Nome", 400);
  DBGrid1->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
  // Through the button, so that a user without the change right cannot change by it.
  DBGrid1->OnDblClick = [this](TObject*) {
    if (B_Altera->Enabled()) B_Altera->Click();
  };

  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_OrdemVendaExportacaoObservacaoBanco::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  // Created with no owner, so nothing else frees it; FormDestroy has to.
  F_OrdemVendaExportacaoObservacaoBancoDetalhe =
      CreateForm<TF_OrdemVendaExportacaoObservacaoBancoDetalhe>(nullptr);
  // Without this binding the detail window's fields have no row, and its Linha() throws.
  F_OrdemVendaExportacaoObservacaoBancoDetalhe->Liga(DS_MainTable);
}

void TF_OrdemVendaExportacaoObservacaoBanco::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_OrdemVendaExportacaoObservacaoBancoDetalhe != nullptr) {
    TF_OrdemVendaExportacaoObservacaoBancoDetalhe* d = F_OrdemVendaExportacaoObservacaoBancoDetalhe;
    // The global is cleared before the Free, so code that runs during the destruction finds null
    // and not a half-destroyed window.
    F_OrdemVendaExportacaoObservacaoBancoDetalhe = nullptr;
    d->Free();
  }
  // Cleared only if it still points to this window, so that closing one instance does not wipe the
  // pointer to another.
  if (F_OrdemVendaExportacaoObservacaoBanco == this) F_OrdemVendaExportacaoObservacaoBanco = nullptr;
}

void TF_OrdemVendaExportacaoObservacaoBanco::FormShow(TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  // Closing first makes Open run the query again, so a window shown a second time lists the
  // current rows.
  MainTable->Close();
  MainTable->Open();
}

void TF_OrdemVendaExportacaoObservacaoBanco::B_NovoClick(TObject*) {
  F_OrdemVendaExportacaoObservacaoBancoDetalhe->NovoRegistro(MainTable);
}

void TF_OrdemVendaExportacaoObservacaoBanco::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_OrdemVendaExportacaoObservacaoBancoDetalhe->AlteraRegistro(MainTable);
}

void TF_OrdemVendaExportacaoObservacaoBanco::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  F_OrdemVendaExportacaoObservacaoBancoDetalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_OrdemVendaExportacaoObservacaoBanco::MainTableAfterInsert(TDataSet* DataSet) {
  // The key is filled as soon as the row is inserted, so it is already there when the row is
  // posted.
  DataSet->FieldByName("ID_ORDEM_VENDA_OBS_BANCO")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_ORDEM_VENDA_OBS_BANCO"));
}
