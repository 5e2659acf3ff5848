/*
 * Extends its base window with toolbar buttons, a print dialog and sorting by title click. The
 * constructor gives a click handler to Find alone; details, print and chart are created without
 * one.
 */
#include "framework/C_Consult_Form5.h"

TF_Consult_Form5::TF_Consult_Form5(TComponent* AOwner) : TF_Single_Form5(AOwner) {
  BorderIcons = biSystemMenu | biMinimize | biMaximize;
  B_Sair->Hint = "Fechar a janela";

  ToolButton1 = NewControl<TToolButton>(this, ToolBar1, "ToolButton1");
  ToolButton1->Style = tbsDivider;
  B_Localiza = NovoBotaoBarra(this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro",
                              [this](TObject* s) { B_LocalizaClick(s); });
  b_detalhe = NovoBotaoBarra(this, ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
  b_imprime = NovoBotaoBarra(this, ToolBar1, "b_imprime", "&Imprime", "Imprimir os dados da consulta");
  b_grafico = NovoBotaoBarra(this, ToolBar1, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta");
  // The chart button starts hidden, so a window that offers a chart has to show it.
  b_grafico->SetVisible(false);
  PrintDialog1 = new TPrintDialog(this);
  PrintDialog1->SetName("PrintDialog1");
}

void TF_Consult_Form5::B_LocalizaClick(TObject*) {
  SetActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(TColumn* Column) {
  // A column outside a grid leads to no dataset, so the click is ignored.
  if (Column == nullptr || Column->Grid() == nullptr) return;
  // The field name is passed inside double quotes, which in SQL keep its exact spelling.
  OrdenaConsulta(Column->Grid()->DataSet(), "\"" + Column->FieldName() + "\"", false);
}
