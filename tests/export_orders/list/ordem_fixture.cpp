#include "ordem_fixture.h"

#include "ordem_linhas.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"

namespace {

const char* const kBanco = kLinhasOrdens;

}  // namespace

TF_DetalheOrdemTeste::TF_DetalheOrdemTeste(TComponent* AOwner, TDataSource* Ordem) : TF_DetailGrid5(AOwner) {
  SetName("F_DetalheOrdemTeste");
  SetCaption("Ordem");
  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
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
  Q_Invoice->SQL()->SetText("SELECT * FROM KORVA_VEN.INVOICE WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
  PageControl1->SetActivePage(TabDados);
}

void OrdemVenda::SetUp() {
  ScriptedUser().Reset();
  db = std::make_unique<suite::db::TempDatabase>(kBanco);
  db->Sess().ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
  CreateLibraryApplication();
  scope = std::make_unique<TApplicationScope>(LibraryApplication);
  LibraryApplication->CreateForm(F_Erro);
  LibraryApplication->CreateForm(DataModule_Library);
  DataModule_Library->Database1->SetHandle(&db->Sess());
  LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
  LibraryApplication->CreateForm(F_OrdemVendaExportacao);
  lista = F_OrdemVendaExportacao;
  detalhe = CreateForm<TF_DetalheOrdemTeste>(LibraryApplication, lista->DS_MainTable);
  lista->Detalhe = detalhe;
}

void OrdemVenda::TearDown() {
  if (F_OrdemVendaExportacao != nullptr) F_OrdemVendaExportacao->Free();
  lista = nullptr;
  FreeLibraryApplication();
  F_Erro = nullptr;
  DataModule_Library = nullptr;
  scope.reset();
  db.reset();
  EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
}

void OrdemVenda::Sql(const std::string& script) {
  db->Run(script);
}

std::string OrdemVenda::Valor(const std::string& query) {
  return db->FirstValue(query);
}

int64_t OrdemVenda::Conta(const std::string& tableWhere) {
  return std::stoll(Valor("SELECT COUNT(*) FROM " + tableWhere));
}

TUser OrdemVenda::AbreLista() {
  lista->Show();
  return TUser(lista);
}

std::vector<std::string> OrdemVenda::Caixas() const {
  std::vector<std::string> out;
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Kind == "MessageDlg" || e.Kind.rfind("MessageBox", 0) == 0 || e.Kind == "ShowMessage")
      out.push_back(e.Kind + "|" + e.Title + "|" + e.Text);
  return out;
}
