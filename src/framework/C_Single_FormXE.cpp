/*
 * Gives the second family's frame its exit button and popup menu. The exit menu item clicks the
 * button, so both close the window by the same path. FormCreate decides whether the two filter
 * items are seen.
 */
#include "framework/C_Single_FormXE.h"

#include "framework/C_Global_Form5.h"

TCF_Single_FormXE::TCF_Single_FormXE(TComponent* AOwner) : TCF_Global_FormXE(AOwner) {
  SetCaption("<coloque um título aqui>");
  B_Sair = NovoBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela",
                          [this](TObject* s) { B_SairClick(s); });
  Main_PopupMenu = new TPopupMenu(this);
  Main_PopupMenu->SetName("Main_PopupMenu");
  TMenuItem* raiz = Main_PopupMenu->Items();
  Localizar = NewMenuItem(this, raiz, "Localizar", "Localizar", "F9");
  LimparFiltro = NewMenuItem(this, raiz, "LimparFiltro", "Limpar Filtro", "F10");
  N2 = NewMenuItem(this, raiz, "N2", "-");
  Sair1 = NewMenuItem(this, raiz, "Sair1", "&Sair", "Ctrl+F4", [this](TObject* s) { Sair1Click(s); });
  PopupMenu = Main_PopupMenu;
  OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TCF_Single_FormXE::FormCreate(TObject*) {
  // LocalizaFiltroXE answers false, so this hides the first item, and the second copies its
  // visibility; the two are shown or hidden together.
  Localizar->SetVisible(LocalizaFiltro());
  LimparFiltro->SetVisible(Localizar->Visible());
}

void TCF_Single_FormXE::B_SairClick(TObject*) {
  Close();
}

void TCF_Single_FormXE::Sair1Click(TObject*) {
  B_Sair->Click();
}

bool TCF_Single_FormXE::LocalizaFiltro() {
  return LocalizaFiltroXE(this);
}
