/*
 * Shows the rows of a main query in a list window and offers filtering, finding, sorting and
 * printing on them. Showing the window opens the criteria query, reads the user's rights and opens
 * MainTable; its open, post and delete events then bring buttons and menu items up to date. The
 * filter and print clicks each build a helper window, use it and free it again, also on failure.
 * The grids are reached through pointers that may be null, and printing takes the first one that
 * is set. The change and delete clicks do nothing at this level.
 */
#include "framework/C_EntryGrid5.h"

#include <algorithm>

#include "framework/C_FiltroGlobal2.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Listagem5.h"
#include "framework/U_MontaJanela.h"

// Becomes true when a list window's FormCreate runs; nothing here sets it back.
bool JanelaListaCriada = false;
// Holds the Name of the list window shown last, and keeps it after that window closes.
std::string UltimaJanelaLista;

namespace {

// Plain and banded columns each keep the field name in their own DataBinding, so both kinds are
// tried. A column of any other kind gives an empty name.
std::string NomeCampoColuna(const TcxCustomGridColumn* c) {
  if (auto* db = dynamic_cast<const TcxGridDBColumn*>(c)) return db->DataBinding.FieldName;
  if (auto* db = dynamic_cast<const TcxGridDBBandedColumn*>(c)) return db->DataBinding.FieldName;
  return "";
}

using W = TF_EntryGrid5;
using namespace leiaute;

// The criteria of the filter dialog, kept in memory between its uses.
const char* const kCriterios =
    "SELECT RPAD(' ', 2) CONECTOR, RPAD(' ', 30) CAMPO, RPAD(' ', 15) OPERADOR, RPAD(' ', 40) VALOR1, "
    "RPAD(' ', 40) VALOR2 FROM DUAL WHERE 1 = 0";

// clang-format off
const Consulta<W> kConsultas[] = {
    {em<&W::MainTable>, "MainTable", "", "Data_Base", kCache, em<&W::DS_MainTable>, "DS_MainTable",
     "UPD_MainTable", em<&W::UPD_MainTable>},
    {em<&W::Q_Criterio_Filtro2>, "Q_Criterio_Filtro2", kCriterios, "Data_base", kCache, {}, "",
     "Upd_Criterio", em<&W::Upd_Criterio>},
};
// Each parent stands before the controls it holds. B_Pesquisa_Principal is the only one that
// starts hidden.
const Controle<W> kControles[] = {
    {em<&W::Template_Panel1>, "Template_Panel1", "", "", "", "", kTopo},
    {em<&W::Panel_ToolBar>, "Panel_ToolBar", "Template_Panel1", "", "", "", kCliente},
    {em<&W::ToolBar1>, "ToolBar1", "Panel_ToolBar", "", "", "", kCliente},
    {em<&W::B_Novo>, "B_Novo", "ToolBar1", "&Novo", "", "Cria um novo registro", kBarra},
    {em<&W::B_Altera>, "B_Altera", "ToolBar1", "&Altera", "", "Altera o registro corrente", kBarra},
    {em<&W::B_Exclui>, "B_Exclui", "ToolBar1", "&Exclui", "", "Exclui o registro corrente", kBarra},
    {em<&W::Template_Separator1>, "Template_Separator1", "ToolBar1", "", "", "", kSeparador},
    {em<&W::B_Localiza>, "B_Localiza", "ToolBar1", "&Localiza", "", "Localiza um registro", kBarra},
    {em<&W::B_Pesquisa_Principal>, "B_Pesquisa_Principal", "ToolBar1", "&Pesquisa", "", "Localiza um registro",
     kBarra | kOculto},
    {em<&W::B_Filtro>, "B_Filtro", "ToolBar1", "&Filtro", "", "Filtra os dados", kBarra},
    {em<&W::Template_Separator2>, "Template_Separator2", "ToolBar1", "", "", "", kSeparador},
    {em<&W::B_Print>, "B_Print", "ToolBar1", "&Imprime", "", "Imprime relatório de conferência", kBarra},
    {em<&W::Template_Separator3>, "Template_Separator3", "ToolBar1", "", "", "", kSeparador},
    {em<&W::B_Sair>, "B_Sair", "ToolBar1", "&Sair", "", "Fechar a janela", kBarra},
    {em<&W::PopupMenu1>, "PopupMenu1"},
};
const Item<W> kItens[] = {
    {em<&W::Novo1>, "Novo1", "PopupMenu1", "&Novo", "Ins"},
    {em<&W::Altera1>, "Altera1", "PopupMenu1", "&Altera", "Alt+Enter"},
    {em<&W::Exclui1>, "Exclui1", "PopupMenu1", "&Exclui", "Ctrl+Del"},
    {em<&W::N1>, "N1", "PopupMenu1", "-"},
    {em<&W::Filtro1>, "Filtro1", "PopupMenu1", "&Filtro", "Ctrl+F"},
    {em<&W::Imprime1>, "Imprime1", "PopupMenu1", "&Imprime", "Ctrl+P"},
    {em<&W::N2>, "N2", "PopupMenu1", "-"},
    {em<&W::Sair1>, "Sair1", "PopupMenu1", "&Sair", "Alt+F4"},
};
// New has no click of its own: each list binds it.
const Evento<W> kEventos[] = {
    {"B_Altera", Clique<&W::B_AlteraClick>},
    {"B_Exclui", Clique<&W::B_ExcluiClick>},
    {"B_Localiza", Clique<&W::B_LocalizaClick>},
    {"B_Filtro", Clique<&W::B_FiltroClick>},
    {"B_Print", Clique<&W::B_PrintClick>},
    {"B_Sair", Clique<&W::B_SairClick>},
    {"Novo1", CliqueMenu<&W::Novo1Click>},
    {"Altera1", CliqueMenu<&W::Altera1Click>},
    {"Exclui1", CliqueMenu<&W::Exclui1Click>},
    {"Filtro1", CliqueMenu<&W::Filtro1Click>},
    {"Imprime1", CliqueMenu<&W::Imprime1Click>},
    {"Sair1", CliqueMenu<&W::Sair1Click>},
    {"MainTable", ao<&TDataSet::AfterOpen, &W::MainTableAfterOpen>},
    {"MainTable", ao<&TDataSet::AfterPost, &W::MainTableAfterPost>},
    {"MainTable", ao<&TDataSet::AfterDelete, &W::MainTableAfterDelete>},
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"", TeclaPressionada<&W::FormKeyPress>},
};
// clang-format on

// The captions the translator gives in Portuguese, Spanish and English.
struct Traducao {
  // An initializer_list only refers to its array. The table sits at namespace scope, so these
  // arrays live as long as the program.
  std::initializer_list<const char*> componentes;
  TLanguageTexts textos;
};
// A button and its menu item share a row, which keeps their captions alike in every language.
const Traducao kTraducoes[] = {
    {{"B_Novo", "Novo1"}, {"&Novo", "&Nuevo", "&New"}},
    {{"B_Altera", "Altera1"}, {"&Altera", "&Edita", "&Edit"}},
    {{"B_Exclui", "Exclui1"}, {"&Exclui", "&Borra", "&Delete"}},
    {{"B_Filtro", "Filtro1"}, {"&Filtro", "&Filtro", "&Filter"}},
    {{"B_Localiza"}, {"&Localiza", "En&contra", "&Find"}},
    {{"B_Print", "Imprime1"}, {"&Imprime", "&Imprime", "&Print"}},
    {{"B_Sair", "Sair1"}, {"&Sair", "&Salir", "E&xit"}},
};

}  // namespace

// Copies every row by field position, not by name, so both datasets need the same column order.
// The source must be open and is left at its end.
void CopiaRegistros(TDataSet* source, TDataSet* target) {
  target->Close();
  // Reopening empties the target only if its query returns no rows of its own, as the criteria
  // query does; otherwise the copies are added to what it returns.
  target->Open();
  source->First();
  while (!source->Eof()) {
    target->Append();
    // With unequal datasets only the common leading fields are copied: 5 in the source and 4 in
    // the target give the first 4.
    const int n = std::min(source->FieldCount(), target->FieldCount());
    for (int i = 0; i < n; ++i) target->Fields()->Fields(i)->SetValue(source->Fields()->Fields(i)->Value());
    target->Post();
    source->Next();
  }
}

TF_EntryGrid5::TF_EntryGrid5(TComponent* AOwner) : TForm(AOwner) {
  Position = poScreenCenter;
  KeyPreview = false;
  // Has to come first, as the panels, menu and queries used below are created by it.
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .itens = kItens,
                        .eventos = kEventos});
  for (TPanel* p : {Template_Panel1, Panel_ToolBar}) p->BevelOuter = bvNone;
  Panel_ToolBar->Color = clWhite;
  ToolBar1->Color = clWhite;
  ToolBar1->ShowCaptions = true;
  PopupMenu = PopupMenu1;
  // These statements hold nothing but an SQL comment. The criteria are selected from DUAL and live
  // in the query's cache, so there is no table to write to, yet rows can be inserted, changed and
  // deleted.
  Upd_Criterio->ModifySQL()->Add("/* inserido para permitir alterar */");
  Upd_Criterio->InsertSQL()->Add("/* inserido para permitir inserir */");
  Upd_Criterio->DeleteSQL()->Add("/* inserido para permitir excluir */");

  siLang_F_EntryGrid5 = new TsiLang(this);
  siLang_F_EntryGrid5->SetName("siLang_F_EntryGrid5");
  for (const Traducao& t : kTraducoes)
    for (const char* c : t.componentes) siLang_F_EntryGrid5->AddProperty(c, "Caption", t.textos);
  siLang_F_EntryGrid5->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
  AdicionaTextosCaixas(siLang_F_EntryGrid5);
  if (DataModule_Library != nullptr)
    siLang_F_EntryGrid5->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
}

// ---- handlers -----------------------------------------------------------------------------

void TF_EntryGrid5::FormCreate(TObject*) {
  JanelaListaCriada = true;
}

void TF_EntryGrid5::FormShow(TObject*) {
  UltimaJanelaLista = Name();
  // The condition 1 = 0 returns no row, so each showing starts with empty criteria. The RPAD calls
  // only fix the text widths: 2, 30, 15, 40 and 40 characters.
  Q_Criterio_Filtro2->Open();
  // Lets waiting messages run, painting among them, before the rights and the main query are
  // fetched.
  Application->ProcessMessages();
  const TDireitosUsuario d = LeDireitosUsuario();
  // The rights must be in place before MainTable opens, because its AfterOpen event already uses
  // them to set the buttons.
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
  MainTable->Open();
  // Opening a query that is already open fires no AfterOpen, so the buttons are set here as well
  // to follow the rights just read.
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) {
  // Drops the remembered criteria; they last from one showing to its close.
  Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormDestroy(TObject*) {
  // The main query stays open when the window merely closes, and is closed only when it is
  // destroyed.
  MainTable->Close();
}

void TF_EntryGrid5::FormKeyPress(TObject*, char32_t& Key) {
  if (Key == 13) EnterKeyNavigation(Key, false);
}

void TF_EntryGrid5::MainTableAfterOpen(TDataSet*) {
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost(TDataSet*) {
  // The first row posted to an empty list makes change and print possible.
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete(TDataSet*) {
  // Deleting the last row has to switch off the actions that need one.
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::B_AlteraClick(TObject*) {}

void TF_EntryGrid5::B_ExcluiClick(TObject*) {}

void TF_EntryGrid5::B_LocalizaClick(TObject*) {
  // Taking the focus away makes a value being typed reach its field before a descendant searches.
  SetActiveControl(nullptr);
}

void TF_EntryGrid5::B_FiltroClick(TObject*) {
  F_FiltroGlobal2 = new TF_FiltroGlobal2(this);
  try {
    // Seeds the dialog with the criteria of its last applied use, so the user can refine them.
    CopiaRegistros(Q_Criterio_Filtro2, F_FiltroGlobal2->Q_Criterio);
    F_FiltroGlobal2->Filtro(MainTable);
    // The criteria come back only with a filter that was applied.
    if (F_FiltroGlobal2->OK) CopiaRegistros(F_FiltroGlobal2->Q_Criterio, Q_Criterio_Filtro2);
  } catch (...) {
    F_FiltroGlobal2->Free();
    // The global pointer is cleared in both paths, so nobody is left holding a freed dialog.
    F_FiltroGlobal2 = nullptr;
    throw;
  }
  F_FiltroGlobal2->Free();
  F_FiltroGlobal2 = nullptr;
}

void TF_EntryGrid5::B_PrintClick(TObject*) {
  // With no grid set there is nothing to list, so the report window is not even created.
  if (GradeImpressao() == nullptr) return;
  F_Listagem5 = new TF_Listagem5(Application);
  try {
    // Follows the same order of preference as GradeImpressao: the plain grid, then the table view,
    // then the banded view.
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
    // The heading is set before the preview, which draws the report.
    F_Listagem5->QRLabel1->Caption = TituloListagem();
    F_Listagem5->Preview();
  } catch (...) {
    // The report belongs to Application, which would keep it until the program ends, so it is
    // deleted here explicitly.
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
  // Runs whatever click the list bound to the button, so the menu needs no binding of its own.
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
  // Active is tested first, so a closed query counts as having no row. Change depends on a row
  // alone, not on NO_Update: the record window locks itself for such users and still shows the
  // data. With 3 rows and both NO_Update and NO_Delete set, change and print are on and delete is
  // off.
  const bool linha = MainTable->Active() && !MainTable->IsEmpty();
  // A button the descendant hid keeps its state.
  if (B_Altera->Visible()) B_Altera->SetEnabled(linha);
  if (B_Exclui->Visible()) B_Exclui->SetEnabled(linha && !NO_Delete);
  if (B_Print->Visible()) B_Print->SetEnabled(linha);
  // The menu items copy the buttons' final states, so they must come last; this includes a hidden
  // button, whose state was left untouched above.
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::CliqueTitulo(TColumn* Column) {
  // A column that belongs to no grid gives no dataset to sort.
  if (Column == nullptr || Column->Grid() == nullptr) return;
  OrdenaConsulta(Column->Grid()->DataSet(), "\"" + Column->FieldName() + "\"", true);
}

void TF_EntryGrid5::CliqueTituloCxGrid(TcxGridTableView* pGrid, TcxCustomGridColumn* Column) {
  if (pGrid == nullptr) return;
  // The view is looked up again by name among this window's own components; one that belongs
  // elsewhere is not found, and the click is ignored.
  auto* view = dynamic_cast<TcxCustomGridTableView*>(FindComponent(pGrid->Name()));
  if (view == nullptr || view->DataController().DataSource() == nullptr) return;
  // The column the controller reports as clicked wins; the argument serves only when it reports
  // none.
  TcxCustomGridColumn* clicada = view->Controller().ClickedColumn();
  if (clicada == nullptr) clicada = Column;
  if (clicada == nullptr) return;
  // Any order other than ascending, a column without sorting included, asks for descending.
  const std::string sentido = clicada->SortOrder() == soAscending ? " ASC" : " DESC";
  // The quotes enclose the field alone and the direction follows them: an ascending column on NOME
  // gives "NOME" ASC.
  OrdenaConsulta(view->DataController().DataSource()->DataSet(),
                 "\"" + NomeCampoColuna(clicada) + "\"" + sentido, true);
}

// Returns null when no grid is set, which B_PrintClick takes as nothing to print.
TComponent* TF_EntryGrid5::GradeImpressao() const {
  if (Grid != nullptr) return Grid;
  if (cxGridTV != nullptr) return cxGridTV;
  return cxGridBandTV;
}

std::string TF_EntryGrid5::TituloListagem() const {
  // Joins the translated prefix and the window's caption: in Portuguese, a window titled Clientes
  // gives "Listagem Clientes".
  return siLang_F_EntryGrid5->GetText("IDS_0") + Caption();
}
