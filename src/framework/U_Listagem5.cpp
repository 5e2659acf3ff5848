/*
 * Builds a printed listing at run time from a grid. Each CriaRelatorio overload takes the grid's
 * dataset, walks the columns and passes title, width, field and alignment to AdicionaColuna, which
 * puts a bold label on the header band and a data text below it on the detail band. Columns run
 * from left to right; the first that overflows a portrait page turns it to landscape. DataSet must
 * be set before columns are added, because each data text takes that pointer when it is created.
 */
#include "framework/U_Listagem5.h"

#include <algorithm>

TF_Listagem5* F_Listagem5 = nullptr;

namespace {

constexpr int kDeslocamentoRodape = 328;  // the footer items' move on a landscape page

bool Numerico(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftFloat || t == ftCurrency || t == ftBCD ||
         t == ftLargeint;
}

// The grid views also right-align text and date-and-time columns.
bool DireitaNaVisao(const TField* f) {
  // A column without a field counts as left-aligned.
  return f != nullptr &&
         (Numerico(f->DataType()) || f->DataType() == ftString || f->DataType() == ftDateTime);
}

// Ten pixels to the right of the rightmost item on the band; the first at one pixel.
int ProximaPosicao(const TQRCustomBand* band) {
  // -1 marks an empty band. With one label at 1 and 80 wide, the right edge is 81 and the next
  // label starts at 91.
  int direita = -1;
  for (int i = 0; i < band->ControlCount(); ++i)
    direita = std::max(direita, band->Controls(i)->Left + band->Controls(i)->Width);
  return direita < 0 ? 1 : direita + 10;
}

TDataSet* DadosDe(TDataSource* ds) {
  return ds ? ds->DataSet() : nullptr;
}

}  // namespace

TF_Listagem5::TF_Listagem5(TComponent* AOwner) : TF_Relatorio_Default5(AOwner) {
  SetName("F_Listagem5");
  QRShape2->Enabled = false;
  ShapeRodape->Enabled = false;
  QRBand4->Frame.DrawTop = true;
  ColumnHeaderBand1 = new TQRBand(this);
  ColumnHeaderBand1->SetName("ColumnHeaderBand1");
  ColumnHeaderBand1->BandType = rbColumnHeader;
  ColumnHeaderBand1->Color = clSilver;
  ColumnHeaderBand1->Height = 20;
  ColumnHeaderBand1->SetParentReport(this);
  DetailBand1 = new TQRBand(this);
  DetailBand1->SetName("DetailBand1");
  DetailBand1->BandType = rbDetail;
  DetailBand1->Color = clWhite;
  DetailBand1->Height = 17;
  DetailBand1->SetParentReport(this);
}

// Places label and text first and checks the fit afterwards, since the position comes from what
// the header band already holds. The text copies the label's left edge and width, which keeps
// title and data lined up.
void TF_Listagem5::AdicionaColuna(const std::string& titulo, int largura, const std::string& campo,
                                  bool direita) {
  auto* rotulo = new TQRLabel(this);
  rotulo->AutoSize = false;
  rotulo->Caption = titulo;
  rotulo->Width = largura;
  rotulo->Font.Style |= fsBold;
  rotulo->Transparent = true;
  rotulo->Left = ProximaPosicao(ColumnHeaderBand1);
  rotulo->Top = 2;
  rotulo->SetParent(ColumnHeaderBand1);
  auto* texto = new TQRDBText(this);
  texto->AutoSize = false;
  texto->DataSet = DataSet;
  texto->DataField = campo;
  texto->Width = rotulo->Width;
  texto->Left = rotulo->Left;
  texto->Top = 0;
  texto->SetParent(DetailBand1);
  rotulo->Alignment = texto->Alignment = direita ? taRightJustify : taLeftJustify;

  // On a band 700 wide, a column at 650 with width 80 ends at 730 and turns the page. The
  // orientation test lets the footer items move only on that change, not again for later wide
  // columns.
  if (texto->Left + texto->Width > DetailBand1->Width() && Page.Orientation() == poPortrait) {
    Page.SetOrientation(poLandscape);
    for (TQRPrintable* it : {static_cast<TQRPrintable*>(QRLabel5), static_cast<TQRPrintable*>(QRSysData1),
                             static_cast<TQRPrintable*>(QRLabel6), static_cast<TQRPrintable*>(QRSysData2)})
      it->Left += kDeslocamentoRodape;
  }
  // The band's width is read again here, after the possible change of orientation.
  if (texto->Left + texto->Width > DetailBand1->Width()) {
    // Does not fit even on a landscape page: the column is left out.
    delete rotulo;
    delete texto;
  }
}

void TF_Listagem5::CriaRelatorio(TDBGrid* Grid) {
  DataSet = Grid ? Grid->DataSet() : nullptr;
  // An early return adds no columns, but DataSet has already been replaced, possibly by null.
  if (DataSet == nullptr || Grid->Columns().Count() == 0) return;
  for (int i = 0; i < Grid->Columns().Count(); ++i) {
    TColumn* c = Grid->Columns()[i];
    const TField* f = c->Field();
    // Only numeric fields go to the right here; text stays on the left, unlike in the two view
    // overloads.
    AdicionaColuna(c->TitleCaption(), c->Width, c->FieldName(), f != nullptr && Numerico(f->DataType()));
  }
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView* cxGridTV) {
  DataSet = cxGridTV ? DadosDe(cxGridTV->DataController().DataSource()) : nullptr;
  if (DataSet == nullptr || cxGridTV->ColumnCount() == 0) return;
  // Every column of a table view, hidden ones included, each as wide as the grid shows it.
  for (int i = 0; i < cxGridTV->ColumnCount(); ++i) {
    auto* c = dynamic_cast<TcxGridDBColumn*>(cxGridTV->Columns(i));
    // A column of another class is still listed with its title, but with an empty field name.
    const std::string campo = c ? c->DataBinding.FieldName : "";
    AdicionaColuna(cxGridTV->Columns(i)->Caption(), cxGridTV->ShownWidth(cxGridTV->Columns(i)), campo,
                   DireitaNaVisao(DataSet->FindField(campo)));
  }
}

void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV) {
  DataSet = cxGridBDTV ? DadosDe(cxGridBDTV->DataController().DataSource()) : nullptr;
  if (DataSet == nullptr || cxGridBDTV->VisibleColumnCount() == 0) return;
  // Only the visible columns of a banded view.
  for (int i = 0; i < cxGridBDTV->VisibleColumnCount(); ++i) {
    TcxCustomGridColumn* coluna = cxGridBDTV->VisibleColumns(i);
    auto* c = dynamic_cast<TcxGridDBBandedColumn*>(coluna);
    const std::string campo = c ? c->DataBinding.FieldName : "";
    AdicionaColuna(coluna->Caption(), cxGridBDTV->ShownWidth(coluna), campo,
                   DireitaNaVisao(DataSet->FindField(campo)));
  }
}
