/*
 * Builds a small record window in code and puts it behind the export order list on a seeded
 * database. The base fixture starts first, then the application creates the list, and the window
 * comes last because its edits bind to the list's DS_MainTable. Tests therefore type straight into
 * the list's current row. Teardown frees the list before the base fixture ends.
 */
#include "ordem_fixture.h"

#include "ordem_linhas.h"

namespace {

const char* const kBanco = kLinhasOrdens;

}  // namespace

TF_DetalheOrdemTeste::TF_DetalheOrdemTeste(TComponent* AOwner, TDataSource* Ordem) : TF_DetailGrid5(AOwner) {
  SetName("F_DetalheOrdemTeste");
  SetCaption("Ordem");
  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
  // Counts from construction on, so a test compares the value before and after the step it checks.
  PageControl1->OnChange = [this](TObject*) { ++MudancasAba; };
  TabDados = NewControl<TTabSheet>(this, nullptr, "TabDados");
  TabDados->SetPageControl(PageControl1);
  TabLinhaProducao = NewControl<TTabSheet>(this, nullptr, "TabLinhaProducao");
  TabLinhaProducao->SetPageControl(PageControl1);
  TabLinhaProducao->SetTabVisible(false);
  cxGrdProducao = NewControl<TPanel>(this, TabLinhaProducao, "cxGrdProducao");
  auto edit = [&](TWinControl* parent, const char* nome, const char* campo) {
    auto* e = NewControl<TDBEdit>(this, parent, nome);
    e->SetDataSource(Ordem);
    e->SetDataField(campo);
    e->TabStop = true;
    return e;
  };
  DBEdit1 = edit(TabDados, "DBEdit1", "DESCRICAO");
  DBEdit4 = edit(TabDados, "DBEdit4", "CODIGO_CLIENTE");
  DBEdit6 = edit(TabDados, "DBEdit6", "CODIGO_PAIS");
  DBEdit8 = edit(TabDados, "DBEdit8", "CODIGO_INCOTERMS");
  dbedtDestinoAbate = edit(TabDados, "dbedtDestinoAbate", "ID_DESTINO_ABATE");
  dbeComprador = edit(TabDados, "dbeComprador", "CODIGO_COMPRADOR");
  Q_Invoice = new TQuery(this);
  Q_Invoice->SetName("Q_Invoice");
  Q_Invoice->SetDatabaseName("Data_Base");
  // Stays closed here: a case that needs invoices binds ID_ORDEM_VENDA first and then opens it.
  Q_Invoice->SQL()->SetText("SELECT * FROM KORVA_VEN.INVOICE WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
  PageControl1->SetActivePage(TabDados);
}

OrdemVenda::OrdemVenda() : AppFixture({.rows = kBanco, .company = 1}) {}

void OrdemVenda::SetUp() {
  AppFixture::SetUp();
  LibraryApplication->CreateForm(F_OrdemVendaExportacao);
  lista = F_OrdemVendaExportacao;
  detalhe = CreateForm<TF_DetalheOrdemTeste>(LibraryApplication, lista->DS_MainTable);
  lista->Detalhe = detalhe;
}

void OrdemVenda::TearDown() {
  // The check covers a SetUp that stopped before the list was created.
  if (F_OrdemVendaExportacao != nullptr) F_OrdemVendaExportacao->Free();
  lista = nullptr;
  AppFixture::TearDown();
}

int64_t OrdemVenda::Conta(const std::string& tableWhere) {
  // COUNT(*) returns one row even for an empty table, so stoll gets digits.
  return std::stoll(Valor("SELECT COUNT(*) FROM " + tableWhere));
}

TUser OrdemVenda::AbreLista() {
  lista->Show();
  return TUser(lista);
}
