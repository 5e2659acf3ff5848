/*
 * Builds an A4 portrait page with a header band for logo and title and a footer band for issue
 * time and page number. Bands and items are made by two helpers that name, place and attach them.
 * The logo is not read during construction but when printing starts, through two BeforePrint hooks
 * that lead to one guarded loader. A report derived from this frame can therefore change the title
 * or switch the logo off before it prints.
 */
#include "framework/U_Relatorio_Default5.h"

#include "framework/U_KORVA.h"

namespace {

template <class T>
T* NovoItem(TQuickRep* rep, TQRCustomBand* band, const std::string& name, int left, int top, int width,
            int height) {
  // The report owns the item, while the band is the parent on which it is placed; Left and Top are
  // given within that band.
  auto* it = new T(rep);
  it->SetName(name);
  it->SetParent(band);
  it->Left = left;
  it->Top = top;
  it->Width = width;
  it->Height = height;
  return it;
}

TQRBand* NovaFaixa(TQuickRep* rep, const std::string& name, TQRBandType type, int height) {
  auto* b = new TQRBand(rep);
  b->SetName(name);
  b->BandType = type;
  b->Height = height;
  b->SetParentReport(rep);
  return b;
}

}  // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5(TComponent* AOwner) : TQuickRep(AOwner) {
  SetName("F_Relatorio_Default5");
  Page.PaperSize = A4;
  Page.SetOrientation(poPortrait);
  // Lengths are in tenths of a millimetre: 2970 is 297.0 mm, 2100 is 210.0 mm, and the margins of
  // 100 are 10 mm each.
  Page.SetLength(2970);
  Page.SetWidth(2100);
  Page.TopMargin = 100;
  Page.BottomMargin = 100;
  Page.LeftMargin = 100;
  Page.RightMargin = 100;
  Page.Columns = 1;
  Units = MM;
  Font.Name = "Arial";
  Options = FirstPageHeader | LastPageFooter;
  PrintIfEmpty = true;
  ReportTitle = "Visualização";
  PreviewInitialState = wsMaximized;
  PrevInitialZoom = qrZoomToFit;
  PreviewDefaultSaveType = stPDF;
  BeforePrint = [this](TCustomQuickRep* s, bool& p) { QuickRepBeforePrint(s, p); };

  QRBand2 = NovaFaixa(this, "QRBand2", rbPageHeader, 60);
  QRBand2->BeforePrint = [this](TQRCustomBand* s, bool& p) { QRBand2BeforePrint(s, p); };
  // Taken once from the header band and used for both horizontal lines, so header and footer rules
  // have equal length.
  const int largura = QRBand2->Width();
  QRImage1 = NovoItem<TQRImage>(this, QRBand2, "QRImage1", 1, 1, 120, 48);
  QRImage1->Stretch = true;
  QRLabel1 = NovoItem<TQRLabel>(this, QRBand2, "QRLabel1", 400, 10, 317, 24);
  QRLabel1->Caption = "Título do Relatório";
  QRLabel1->AlignToBand = true;
  QRLabel1->Alignment = taRightJustify;
  QRLabel1->Font.Size = 14;
  QRShape2 = NovoItem<TQRShape>(this, QRBand2, "QRShape2", 0, 52, largura, 6);
  QRShape2->Shape = qrsHorLine;

  QRBand4 = NovaFaixa(this, "QRBand4", rbPageFooter, 24);
  ShapeRodape = NovoItem<TQRShape>(this, QRBand4, "ShapeRodape", 0, 0, largura, 4);
  ShapeRodape->Shape = qrsHorLine;
  QRLabel4 = NovoItem<TQRLabel>(this, QRBand4, "QRLabel4", 1, 6, 200, 17);
  QRLabel4->Caption = " KORVA - Sistemas Corporativos";
  QRLabel5 = NovoItem<TQRLabel>(this, QRBand4, "QRLabel5", 420, 6, 60, 17);
  QRLabel5->Caption = "Emissão:";
  QRSysData1 = NovoItem<TQRSysData>(this, QRBand4, "QRSysData1", 488, 6, 140, 17);
  QRSysData1->Data = qrsDateTime;
  QRLabel6 = NovoItem<TQRLabel>(this, QRBand4, "QRLabel6", 648, 6, 52, 17);
  QRLabel6->Caption = "Página:";
  QRSysData2 = NovoItem<TQRSysData>(this, QRBand4, "QRSysData2", 704, 6, 14, 17);
  QRSysData2->Data = qrsPageNumber;
  QRSysData2->AlignToBand = true;
  QRSysData2->Alignment = taRightJustify;
  // The casts are needed because the items have three different classes, and a braced list in a
  // range loop must have a single element type.
  for (TQRPrintable* it : {static_cast<TQRPrintable*>(QRLabel4), static_cast<TQRPrintable*>(QRLabel5),
                           static_cast<TQRPrintable*>(QRSysData1), static_cast<TQRPrintable*>(QRLabel6),
                           static_cast<TQRPrintable*>(QRSysData2)})
    it->Font.Size = 10;
}

void TF_Relatorio_Default5::CarregaLogotipo() {
  // Tag serves as the "already tried" mark. A disabled image returns without being marked, so
  // enabling it later still allows the load.
  if (!QRImage1->Enabled || QRImage1->Tag != 0) return;
  // Marked before the attempt, so a missing or failing logo is tried once and not again for every
  // page header.
  QRImage1->Tag = 1;
  try {
    // A null result leaves the picture as it was; otherwise the loaded one is released when this
    // statement ends.
    if (std::unique_ptr<TPicture> logo = LogotipoEmpresa()) QRImage1->Picture.Assign(*logo);
  } catch (const Exception&) {
    // The listing prints without the logo.
  }
}

void TF_Relatorio_Default5::QuickRepBeforePrint(TCustomQuickRep*, bool&) {
  // Whichever hook fires first loads the logo, and the other finds Tag set and returns at once.
  CarregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint(TQRCustomBand*, bool&) {
  CarregaLogotipo();
}
