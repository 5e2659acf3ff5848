#include "framework/C_EntryGridXE.h"

#include "framework/C_EntryGrid5.h"
#include "framework/C_Global_Form5.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"

TCF_EntryGridXE::TCF_EntryGridXE(TComponent* AOwner) : TCF_Global_FormXE(AOwner) {
  btnNovo = NovoBotaoBarra(this, ToolBar1, "btnNovo", "&Novo", "Cria um novo registro");
  btnAltera = NovoBotaoBarra(this, ToolBar1, "btnAltera", "&Altera", "Altera o registro corrente");
  btnExclui = NovoBotaoBarra(this, ToolBar1, "btnExclui", "&Exclui", "Exclui o registro corrente");
  Template_Separator2 = NewControl<TToolButton>(this, ToolBar1, "Template_Separator2");
  Template_Separator2->Style = tbsSeparator;
  btnLocaliza = NovoBotaoBarra(this, ToolBar1, "btnLocaliza", "&Localiza", "Localiza um registro");
  btnPesquisa = NovoBotaoBarra(this, ToolBar1, "btnPesquisa", "&Pesquisa", "");
  btnPesquisa->SetVisible(false);
  btnFiltro = NovoBotaoBarra(this, ToolBar1, "btnFiltro", "&Filtro", "Filtra os dados");
  btnImprime = NovoBotaoBarra(this, ToolBar1, "btnImprime", "&Imprime", "Imprime relatório de conferência");
  Template_Separator3 = NewControl<TToolButton>(this, ToolBar1, "Template_Separator3");
  Template_Separator3->Style = tbsSeparator;
  btnSair = NovoBotaoBarra(this, ToolBar1, "btnSair", "&Sair", "Fechar a janela",
                           [this](TObject* s) { btnSairClick(s); });
  cxButton1 = NewControl<TcxButton>(this, this, "cxButton1");
  cxButton1->SetVisible(false);

  TFDConnection* conexao = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
  MainTable = new TFDQuery(this);
  MainTable->SetName("MainTable");
  MainTable->SetConnection(conexao);
  MainTable->AfterOpen = [this](TDataSet* d) { MainTableAfterOpen(d); };
  MainTable->AfterPost = [this](TDataSet* d) { MainTableAfterPost(d); };
  MainTable->AfterDelete = [this](TDataSet* d) { MainTableAfterDelete(d); };
  dsMainTable = new TDataSource(this);
  dsMainTable->SetName("dsMainTable");
  dsMainTable->SetDataSet(MainTable);

  qryEmpresa = new TFDQuery(this);
  qryEmpresa->SetName("qryEmpresa");
  qryEmpresa->SetConnection(conexao);
  qryEmpresa->SQL()->Add(
      "select codigo_empresa, uf, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social,");
  qryEmpresa->SQL()->Add("       desc_empresa_faturamento, nome_fantasia");
  qryEmpresa->SQL()->Add("  from korva_fis.empresa");
  qryEmpresa->SQL()->Add(" where korva.permissao_empresa(codigo_empresa) = 1");
  qryEmpresa->SQL()->Add(" order by razao_social");
  dsEmpresa = new TDataSource(this);
  dsEmpresa->SetName("dsEmpresa");
  dsEmpresa->SetDataSet(qryEmpresa);

  Main_PopupMenu = new TPopupMenu(this);
  Main_PopupMenu->SetName("Main_PopupMenu");
  TMenuItem* raiz = Main_PopupMenu->Items();
  Novo1 = NewMenuItem(this, raiz, "Novo1", "&Novo", "Ins");
  Altera1 = NewMenuItem(this, raiz, "Altera1", "&Altera", "Alt+Enter");
  Exclui1 = NewMenuItem(this, raiz, "Exclui1", "&Exclui", "Ctrl+Del");
  N3 = NewMenuItem(this, raiz, "N3", "-");
  Localizar = NewMenuItem(this, raiz, "Localizar", "Localizar", "F9");
  LimparFiltro = NewMenuItem(this, raiz, "LimparFiltro", "Limpar Filtro", "F10");
  N1 = NewMenuItem(this, raiz, "N1", "-");
  Imprime1 = NewMenuItem(this, raiz, "Imprime1", "&Imprime", "Ctrl+P");
  N2 = NewMenuItem(this, raiz, "N2", "-");
  Sair1 = NewMenuItem(this, raiz, "Sair1", "&Sair", "Ctrl+F4");

  PrintGrid = new TdxComponentPrinter(this);
  PrintGrid->SetName("PrintGrid");
  PrintGrid->PreviewOptions.WindowState = wsMaximized;

  OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TCF_EntryGridXE::FormCreate(TObject*) {
  JanelaListaCriada = true;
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

void TCF_EntryGridXE::Ativa_Desativa_Botoes() {
  btnNovo->SetEnabled(!notInsert);
  const bool linha = MainTable->Active() && !MainTable->IsEmpty();
  // A button the descendant hid keeps its state.
  if (btnAltera->Visible()) btnAltera->SetEnabled(linha);
  if (btnExclui->Visible()) btnExclui->SetEnabled(linha && !notDelete);
  if (btnImprime->Visible()) btnImprime->SetEnabled(linha);
  Novo1->SetEnabled(btnNovo->Enabled());
  Altera1->SetEnabled(btnAltera->Enabled());
  Exclui1->SetEnabled(btnExclui->Enabled());
  Imprime1->SetEnabled(btnImprime->Enabled());
}

void TCF_EntryGridXE::btnSairClick(TObject*) {
  Close();
}

bool TCF_EntryGridXE::LocalizaFiltro() {
  return LocalizaFiltroXE(this);
}
