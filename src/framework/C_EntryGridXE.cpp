/*
 * Builds the list window from constant tables and keeps its buttons and menu in step with the rows
 * of MainTable. Monta receives the queries, controls, menu items and event bindings, so a new
 * control takes a member in the class and a row in a table. After an open, post or delete,
 * MainTable's handlers call Ativa_Desativa_Botoes, which works out the buttons first and then
 * copies their state to the menu.
 */
#include "framework/C_EntryGridXE.h"

#include "framework/C_EntryGrid5.h"
#include "framework/C_Global_Form5.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_MontaJanela.h"

namespace {

using W = TCF_EntryGridXE;
using namespace leiaute;

// clang-format off
const Consulta<W> kConsultas[] = {
    {em<&W::MainTable>, "MainTable", "", "", kDireta, em<&W::dsMainTable>, "dsMainTable"},
    {em<&W::qryEmpresa>, "qryEmpresa",
     "select codigo_empresa, uf, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social,\n"
     "       desc_empresa_faturamento, nome_fantasia\n"
     "  from korva_fis.empresa\n"
     " where korva.permissao_empresa(codigo_empresa) = 1\n"
     " order by razao_social",
     "", kDireta, em<&W::dsEmpresa>, "dsEmpresa"},
};
// The descendant binds every button but Exit.
const Controle<W> kControles[] = {
    {em<&W::btnNovo>, "btnNovo", "ToolBar1", "&Novo", "", "Cria um novo registro", kBarra},
    {em<&W::btnAltera>, "btnAltera", "ToolBar1", "&Altera", "", "Altera o registro corrente", kBarra},
    {em<&W::btnExclui>, "btnExclui", "ToolBar1", "&Exclui", "", "Exclui o registro corrente", kBarra},
    {em<&W::Template_Separator2>, "Template_Separator2", "ToolBar1", "", "", "", kSeparador},
    {em<&W::btnLocaliza>, "btnLocaliza", "ToolBar1", "&Localiza", "", "Localiza um registro", kBarra},
    {em<&W::btnPesquisa>, "btnPesquisa", "ToolBar1", "&Pesquisa", "", "", kBarra | kOculto},
    {em<&W::btnFiltro>, "btnFiltro", "ToolBar1", "&Filtro", "", "Filtra os dados", kBarra},
    {em<&W::btnImprime>, "btnImprime", "ToolBar1", "&Imprime", "", "Imprime relatório de conferência", kBarra},
    {em<&W::Template_Separator3>, "Template_Separator3", "ToolBar1", "", "", "", kSeparador},
    {em<&W::btnSair>, "btnSair", "ToolBar1", "&Sair", "", "Fechar a janela", kBarra},
    {em<&W::cxButton1>, "cxButton1", "", "", "", "", kOculto},
    {em<&W::Main_PopupMenu>, "Main_PopupMenu"},
    {em<&W::PrintGrid>, "PrintGrid"},
};
// An item captioned "-" is drawn as a separator line; the letter after & is the item's access key.
const Item<W> kItens[] = {
    {em<&W::Novo1>, "Novo1", "Main_PopupMenu", "&Novo", "Ins"},
    {em<&W::Altera1>, "Altera1", "Main_PopupMenu", "&Altera", "Alt+Enter"},
    {em<&W::Exclui1>, "Exclui1", "Main_PopupMenu", "&Exclui", "Ctrl+Del"},
    {em<&W::N3>, "N3", "Main_PopupMenu", "-"},
    {em<&W::Localizar>, "Localizar", "Main_PopupMenu", "Localizar", "F9"},
    {em<&W::LimparFiltro>, "LimparFiltro", "Main_PopupMenu", "Limpar Filtro", "F10"},
    {em<&W::N1>, "N1", "Main_PopupMenu", "-"},
    {em<&W::Imprime1>, "Imprime1", "Main_PopupMenu", "&Imprime", "Ctrl+P"},
    {em<&W::N2>, "N2", "Main_PopupMenu", "-"},
    {em<&W::Sair1>, "Sair1", "Main_PopupMenu", "&Sair", "Ctrl+F4"},
};
// The empty name in the last row stands for the window itself, which is how FormCreate gets bound
// to the form's OnCreate.
const Evento<W> kEventos[] = {
    {"btnSair", Clique<&W::btnSairClick>},
    {"MainTable", ao<&TDataSet::AfterOpen, &W::MainTableAfterOpen>},
    {"MainTable", ao<&TDataSet::AfterPost, &W::MainTableAfterPost>},
    {"MainTable", ao<&TDataSet::AfterDelete, &W::MainTableAfterDelete>},
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
};
// clang-format on

}  // namespace

TCF_EntryGridXE::TCF_EntryGridXE(TComponent* AOwner) : TCF_Global_FormXE(AOwner) {
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .itens = kItens,
                        .eventos = kEventos,
                        .conexao = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr});
  // Has to follow Monta, which creates PrintGrid from its row in kControles; before that the
  // pointer is not set.
  PrintGrid->PreviewOptions.WindowState = wsMaximized;
}

void TCF_EntryGridXE::FormCreate(TObject*) {
  JanelaListaCriada = true;
  // Decided once, at creation: a later change in what LocalizaFiltro answers does not reach the
  // menu.
  Localizar->SetVisible(LocalizaFiltro());
  LimparFiltro->SetVisible(Localizar->Visible());
}

void TCF_EntryGridXE::MainTableAfterOpen(TDataSet*) {
  Ativa_Desativa_Botoes();
}

void TCF_EntryGridXE::MainTableAfterPost(TDataSet*) {
  Ativa_Desativa_Botoes();
}

void TCF_EntryGridXE::MainTableAfterDelete(TDataSet*) {
  Ativa_Desativa_Botoes();
}

// Reads notInsert and notDelete at the moment of the call, so a descendant must set them before
// MainTable opens or call this again afterwards.
void TCF_EntryGridXE::Ativa_Desativa_Botoes() {
  btnNovo->SetEnabled(!notInsert);
  // Active is tested first, so a closed table counts as having no row and IsEmpty is not asked of
  // it.
  const bool linha = MainTable->Active() && !MainTable->IsEmpty();
  // A button the descendant hid keeps its state.
  if (btnAltera->Visible()) btnAltera->SetEnabled(linha);
  // Needs both a row and the right: with three rows and notDelete true the button is disabled, and
  // with no rows it is disabled whatever the right.
  if (btnExclui->Visible()) btnExclui->SetEnabled(linha && !notDelete);
  if (btnImprime->Visible()) btnImprime->SetEnabled(linha);
  // The menu copies the buttons, so this block must stay after them. An item whose button is
  // hidden takes the state that button kept.
  Novo1->SetEnabled(btnNovo->Enabled());
  Altera1->SetEnabled(btnAltera->Enabled());
  Exclui1->SetEnabled(btnExclui->Enabled());
  Imprime1->SetEnabled(btnImprime->Enabled());
}

void TCF_EntryGridXE::btnSairClick(TObject*) {
  Close();
}

// Passes this window to the shared routine; FormCreate uses the answer to show or hide Localizar
// and LimparFiltro together.
bool TCF_EntryGridXE::LocalizaFiltro() {
  return LocalizaFiltroXE(this);
}
