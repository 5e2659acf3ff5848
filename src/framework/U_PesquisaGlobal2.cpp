/*
 * Ties the column lookup base to a single TQuery, which supplies the rows, the statement and the
 * parameters alike. Searches go to Busca, title clicks to Ordena and Open to Lista, all working on
 * what Liga registered. The builders run in a fixed order because later controls sit on parents
 * made earlier, as B_Pesquisa does on ToolBar1.
 */
#include "framework/U_PesquisaGlobal2.h"

#include "platform/data/bde.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {
const char* const kOperadores2[] = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent* owner) : TPesquisaColuna(owner) {
  Identifica("F_PesquisaGlobal2");
  Position = poScreenCenter;
  KeyPreview = true;
  OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };

  Query = new TQuery(this);
  Query->SetName("Query");
  Query->SetDatabaseName("Data_Base");
  CriaFonte(Query);
  Liga(Query, Query->SQL(), Query->Params(), {Query});

  CriaMenus("&Localizar", [this](TObject* s) { B_PesquisaClick(s); });
  CriaLocalizar([this](TObject* s) { Localizar1Click(s); });
  PopupMenu = PopupMenu1;

  CriaBarra();
  B_Pesquisa = NewControl<TToolButton>(this, ToolBar1, "B_Pesquisa");
  B_Pesquisa->SetCaption("&Pesquisar");
  B_Pesquisa->OnClick = [this](TObject* s) { B_PesquisaClick(s); };
  CriaTabela();

  CriaPainel();
  CriaBusca();
  Word_Search->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  CriaFiltros(kOperadores2);

  CriaGrade([this](TColumn* c) { DBGrid1TitleClick(c); });
  OnShow = [this](TObject* s) { FormShow(s); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
  DestroyComponents();
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField_, int DefaultField,
                                 int DefaultOperator, pgStyle Style) {
  // no sort of the caller's, and a ROWID column stays searchable
  return Lista(SQL, ResultField_, DefaultField, DefaultOperator, Style, "", B_Pesquisa, false);
}

void TF_PesquisaGlobal2::FormShow(TObject*) {
  // Making a hidden or disabled control active would raise an exception.
  if (Word_Search->CanFocus()) {
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  }
}

void TF_PesquisaGlobal2::FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  // KeyPreview lets the form see keys first. Enter on the grid counts as OK, and zeroing Key keeps
  // it from the grid; elsewhere Key stays intact, so Enter in Word_Search still runs the search.
  if (Key == VK_RETURN && ActiveControl() == DBGrid1) {
    Key = 0;
    B_OKClick(Sender);
  }
}

void TF_PesquisaGlobal2::B_PesquisaClick(TObject*) {
  pesquisa::CursorAmpulheta ampulheta;
  Busca();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(TColumn* Column) {
  Ordena(Column);
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == VK_RETURN) B_PesquisaClick(Sender);
}

void TF_PesquisaGlobal2::Localizar1Click(TObject* Sender) {
  B_PesquisaClick(Sender);
  // With the grid focused, the next Enter accepts the row through FormKeyDown.
  DBGrid1->SetFocus();
}
