#include "framework/C_EntryGrid5.h"

#include <algorithm>

#include "framework/C_FiltroGlobal2.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Listagem5.h"

bool JanelaListaCriada = false;
std::string UltimaJanelaLista;

namespace {

std::string NomeCampoColuna(const TcxCustomGridColumn* c) {
  if (auto* db = dynamic_cast<const TcxGridDBColumn*>(c)) return db->DataBinding.FieldName;
  if (auto* db = dynamic_cast<const TcxGridDBBandedColumn*>(c)) return db->DataBinding.FieldName;
  return "";
}

}  // namespace

void CopiaRegistros(TDataSet* source, TDataSet* target) {
  target->Close();
  target->Open();
  source->First();
  while (!source->Eof()) {
    target->Append();
    const int n = std::min(source->FieldCount(), target->FieldCount());
    for (int i = 0; i < n; ++i) target->Fields()->Fields(i)->SetValue(source->Fields()->Fields(i)->Value());
    target->Post();
    source->Next();
  }
}

TF_EntryGrid5::TF_EntryGrid5(TComponent* AOwner) : TForm(AOwner) {
  Position = poScreenCenter;
  KeyPreview = false;

  Template_Panel1 = NewControl<TPanel>(this, this, "Template_Panel1");
  Template_Panel1->Align = alTop;
  Template_Panel1->BevelOuter = bvNone;
  Panel_ToolBar = NewControl<TPanel>(this, Template_Panel1, "Panel_ToolBar");
  Panel_ToolBar->Align = alClient;
  Panel_ToolBar->Color = clWhite;
  Panel_ToolBar->BevelOuter = bvNone;
  ToolBar1 = NewControl<TToolBar>(this, Panel_ToolBar, "ToolBar1");
  ToolBar1->Align = alClient;
  ToolBar1->Color = clWhite;
  ToolBar1->ShowCaptions = true;

  B_Novo = NovoBotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
  B_Altera = NovoBotaoBarra(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente",
                            [this](TObject* s) { B_AlteraClick(s); });
  B_Exclui = NovoBotaoBarra(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente",
                            [this](TObject* s) { B_ExcluiClick(s); });
  Template_Separator1 = NewControl<TToolButton>(this, ToolBar1, "Template_Separator1");
  Template_Separator1->Style = tbsSeparator;
  B_Localiza = NovoBotaoBarra(this, ToolBar1, "B_Localiza", "&Localiza", "Localiza um registro",
                              [this](TObject* s) { B_LocalizaClick(s); });
  B_Pesquisa_Principal =
      NovoBotaoBarra(this, ToolBar1, "B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro");
  B_Pesquisa_Principal->SetVisible(false);
  B_Filtro = NovoBotaoBarra(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados",
                            [this](TObject* s) { B_FiltroClick(s); });
  Template_Separator2 = NewControl<TToolButton>(this, ToolBar1, "Template_Separator2");
  Template_Separator2->Style = tbsSeparator;
  B_Print = NovoBotaoBarra(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência",
                           [this](TObject* s) { B_PrintClick(s); });
  Template_Separator3 = NewControl<TToolButton>(this, ToolBar1, "Template_Separator3");
  Template_Separator3->Style = tbsSeparator;
  B_Sair = NovoBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela",
                          [this](TObject* s) { B_SairClick(s); });

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  TMenuItem* raiz = PopupMenu1->Items();
  Novo1 = NewMenuItem(this, raiz, "Novo1", "&Novo", "Ins", [this](TObject* s) { Novo1Click(s); });
  Altera1 =
      NewMenuItem(this, raiz, "Altera1", "&Altera", "Alt+Enter", [this](TObject* s) { Altera1Click(s); });
  Exclui1 =
      NewMenuItem(this, raiz, "Exclui1", "&Exclui", "Ctrl+Del", [this](TObject* s) { Exclui1Click(s); });
  N1 = NewMenuItem(this, raiz, "N1", "-");
  Filtro1 = NewMenuItem(this, raiz, "Filtro1", "&Filtro", "Ctrl+F", [this](TObject* s) { Filtro1Click(s); });
  Imprime1 =
      NewMenuItem(this, raiz, "Imprime1", "&Imprime", "Ctrl+P", [this](TObject* s) { Imprime1Click(s); });
  N2 = NewMenuItem(this, raiz, "N2", "-");
  Sair1 = NewMenuItem(this, raiz, "Sair1", "&Sair", "Alt+F4", [this](TObject* s) { Sair1Click(s); });
  PopupMenu = PopupMenu1;

  MainTable = new TQuery(this);
  MainTable->SetName("MainTable");
  MainTable->SetDatabaseName("Data_Base");
  UPD_MainTable = new TUpdateSQL(this);
  UPD_MainTable->SetName("UPD_MainTable");
  MainTable->SetCachedUpdates(true);
  MainTable->SetUpdateObject(UPD_MainTable);
  MainTable->AfterOpen = [this](TDataSet* d) { MainTableAfterOpen(d); };
  MainTable->AfterPost = [this](TDataSet* d) { MainTableAfterPost(d); };
  MainTable->AfterDelete = [this](TDataSet* d) { MainTableAfterDelete(d); };
  DS_MainTable = new TDataSource(this);
  DS_MainTable->SetName("DS_MainTable");
  DS_MainTable->SetDataSet(MainTable);

  Q_Criterio_Filtro2 = new TQuery(this);
  Q_Criterio_Filtro2->SetName("Q_Criterio_Filtro2");
  Q_Criterio_Filtro2->SetDatabaseName("Data_base");
  Q_Criterio_Filtro2->SQL()->Add(
      "SELECT RPAD(' ', 2) CONECTOR, RPAD(' ', 30) CAMPO, RPAD(' ', 15) OPERADOR, RPAD(' ', 40) VALOR1, "
      "RPAD(' ', 40) VALOR2 FROM DUAL WHERE 1 = 0");
  Upd_Criterio = new TUpdateSQL(this);
  Upd_Criterio->SetName("Upd_Criterio");
  Upd_Criterio->ModifySQL()->Add("/* inserido para permitir alterar */");
  Upd_Criterio->InsertSQL()->Add("/* inserido para permitir inserir */");
  Upd_Criterio->DeleteSQL()->Add("/* inserido para permitir excluir */");
  Q_Criterio_Filtro2->SetCachedUpdates(true);
  Q_Criterio_Filtro2->SetUpdateObject(Upd_Criterio);

  siLang_F_EntryGrid5 = new TsiLang(this);
  siLang_F_EntryGrid5->SetName("siLang_F_EntryGrid5");
  TsiLang* t = siLang_F_EntryGrid5;
  for (const char* c : {"B_Novo", "Novo1"}) t->AddProperty(c, "Caption", {"&Novo", "&Nuevo", "&New"});
  for (const char* c : {"B_Altera", "Altera1"}) t->AddProperty(c, "Caption", {"&Altera", "&Edita", "&Edit"});
  for (const char* c : {"B_Exclui", "Exclui1"})
    t->AddProperty(c, "Caption", {"&Exclui", "&Borra", "&Delete"});
  for (const char* c : {"B_Filtro", "Filtro1"})
    t->AddProperty(c, "Caption", {"&Filtro", "&Filtro", "&Filter"});
  t->AddProperty("B_Localiza", "Caption", {"&Localiza", "En&contra", "&Find"});
  for (const char* c : {"B_Print", "Imprime1"})
    t->AddProperty(c, "Caption", {"&Imprime", "&Imprime", "&Print"});
  for (const char* c : {"B_Sair", "Sair1"}) t->AddProperty(c, "Caption", {"&Sair", "&Salir", "E&xit"});
  t->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
  AdicionaTextosCaixas(t);
  if (DataModule_Library != nullptr) t->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
}

// ---- handlers -----------------------------------------------------------------------------

void TF_EntryGrid5::FormCreate(TObject*) {
  JanelaListaCriada = true;
}

void TF_EntryGrid5::FormShow(TObject*) {
  UltimaJanelaLista = Name();
  Q_Criterio_Filtro2->Open();
  Application->ProcessMessages();
  const TDireitosUsuario d = LeDireitosUsuario();
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
  MainTable->Open();
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) {
  Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormDestroy(TObject*) {
  MainTable->Close();
}

void TF_EntryGrid5::FormKeyPress(TObject*, char32_t& Key) {
  if (Key == 13) EnterKeyNavigation(Key, false);
}

void TF_EntryGrid5::MainTableAfterOpen(TDataSet*) {
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost(TDataSet*) {
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete(TDataSet*) {
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::B_AlteraClick(TObject*) {}

void TF_EntryGrid5::B_ExcluiClick(TObject*) {}

void TF_EntryGrid5::B_LocalizaClick(TObject*) {
  SetActiveControl(nullptr);
}

void TF_EntryGrid5::B_FiltroClick(TObject*) {
  F_FiltroGlobal2 = new TF_FiltroGlobal2(this);
  try {
    CopiaRegistros(Q_Criterio_Filtro2, F_FiltroGlobal2->Q_Criterio);
    F_FiltroGlobal2->Filtro(MainTable);
    // The criteria come back only with a filter that was applied.
    if (F_FiltroGlobal2->OK) CopiaRegistros(F_FiltroGlobal2->Q_Criterio, Q_Criterio_Filtro2);
  } catch (...) {
    F_FiltroGlobal2->Free();
    F_FiltroGlobal2 = nullptr;
    throw;
  }
  F_FiltroGlobal2->Free();
  F_FiltroGlobal2 = nullptr;
}

void TF_EntryGrid5::B_PrintClick(TObject*) {
  if (GradeImpressao() == nullptr) return;
  F_Listagem5 = new TF_Listagem5(Application);
  try {
    if (Grid != nullptr) {
      F_Listagem5->CriaRelatorio(Grid);
    } else if (cxGridTV != nullptr) {
      // The view's own kind decides which columns are listed.
      if (auto* bandas = dynamic_cast<TcxGridDBBandedTableView*>(cxGridTV))
        F_Listagem5->CriaRelatorio(bandas);
      else if (auto* tabela = dynamic_cast<TcxGridDBTableView*>(cxGridTV))
        F_Listagem5->CriaRelatorio(tabela);
    } else if (auto* bandas = dynamic_cast<TcxGridDBBandedTableView*>(cxGridBandTV)) {
      F_Listagem5->CriaRelatorio(bandas);
    }
    F_Listagem5->QRLabel1->Caption = TituloListagem();
    F_Listagem5->Preview();
  } catch (...) {
    delete F_Listagem5;
    F_Listagem5 = nullptr;
    throw;
  }
  delete F_Listagem5;
  F_Listagem5 = nullptr;
}

void TF_EntryGrid5::B_SairClick(TObject*) {
  Close();
}

void TF_EntryGrid5::Novo1Click(TObject*) {
  B_Novo->Click();
}
void TF_EntryGrid5::Altera1Click(TObject*) {
  B_Altera->Click();
}
void TF_EntryGrid5::Exclui1Click(TObject*) {
  B_Exclui->Click();
}
void TF_EntryGrid5::Filtro1Click(TObject*) {
  B_Filtro->Click();
}
void TF_EntryGrid5::Imprime1Click(TObject*) {
  B_Print->Click();
}
void TF_EntryGrid5::Sair1Click(TObject*) {
  B_Sair->Click();
}

// ---- operations ---------------------------------------------------------------------------

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  B_Novo->SetEnabled(!NO_Insert);
  const bool linha = MainTable->Active() && !MainTable->IsEmpty();
  // A button the descendant hid keeps its state.
  if (B_Altera->Visible()) B_Altera->SetEnabled(linha);
  if (B_Exclui->Visible()) B_Exclui->SetEnabled(linha && !NO_Delete);
  if (B_Print->Visible()) B_Print->SetEnabled(linha);
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::CliqueTitulo(TColumn* Column) {
  if (Column == nullptr || Column->Grid() == nullptr) return;
  OrdenaConsulta(Column->Grid()->DataSet(), "\"" + Column->FieldName() + "\"", true);
}

void TF_EntryGrid5::CliqueTituloCxGrid(TcxGridTableView* pGrid, TcxCustomGridColumn* Column) {
  if (pGrid == nullptr) return;
  auto* view = dynamic_cast<TcxCustomGridTableView*>(FindComponent(pGrid->Name()));
  if (view == nullptr || view->DataController().DataSource() == nullptr) return;
  TcxCustomGridColumn* clicada = view->Controller().ClickedColumn();
  if (clicada == nullptr) clicada = Column;
  if (clicada == nullptr) return;
  const std::string sentido = clicada->SortOrder() == soAscending ? " ASC" : " DESC";
  OrdenaConsulta(view->DataController().DataSource()->DataSet(),
                 "\"" + NomeCampoColuna(clicada) + "\"" + sentido, true);
}

TComponent* TF_EntryGrid5::GradeImpressao() const {
  if (Grid != nullptr) return Grid;
  if (cxGridTV != nullptr) return cxGridTV;
  return cxGridBandTV;
}

std::string TF_EntryGrid5::TituloListagem() const {
  return siLang_F_EntryGrid5->GetText("IDS_0") + Caption();
}
