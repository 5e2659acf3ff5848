/*
 * Lays out a report viewer with a toolbar, a page field, a zoom list and a popup menu, and routes
 * their events to the viewer. Execute hands over a report and shows the form modally; the page
 * field, first in the tab order, then triggers the generation when it takes the focus. The viewer
 * reports back through its page and status events, which refresh the page field and the footer
 * label. The page field also serves as the keyboard hub: scrolling and paging keys are handled
 * there, and choosing a zoom sends the focus back to it.
 */
#include "framework/U_Preview.h"

#include <cmath>

TF_Preview* F_Preview = nullptr;

namespace {

// The zoom list's entries: a setting or a percentage.
struct Zoom {
  const char* texto;
  TppZoomSettingType setting;
  int percentual;
};
// The order matters: Build adds the texts to the combo box in this sequence and
// AdrockComboBox1Change uses the item index to look up the row here. The percentage is applied
// just for zsPercentage rows; in the others it has no effect.
constexpr Zoom kZooms[] = {{"Largura da Página", zsPageWidth, 0},
                           {"Página Inteira", zsWholePage, 0},
                           {"Tamanho Normal", zs100Percent, 100},
                           {"10%", zsPercentage, 10},
                           {"25%", zsPercentage, 25},
                           {"50%", zsPercentage, 50},
                           {"75%", zsPercentage, 75},
                           {"100%", zsPercentage, 100},
                           {"150%", zsPercentage, 150}};

TSpeedButton* Botao(TForm* f, TWinControl* pai, const char* nome, const char* caption, const char* hint) {
  auto* b = NewControl<TSpeedButton>(f, pai, nome);
  b->SetCaption(caption);
  b->Hint = hint;
  b->ShowHint = true;
  return b;
}

}  // namespace

TF_Preview::TF_Preview(TComponent* Owner) : TForm(Owner) {
  SetName("F_Preview");
  Build(this);
}

// Needs a constructed form, so the owning classes call it from their constructor bodies. It must
// run before Execute or any handler, since it fills form_ and every control pointer they use.
void PreviewParts::Build(TForm* f) {
  form_ = f;
  f->SetCaption("Visualização");
  f->WindowState = wsMaximized;
  f->Position = poScreenCenter;
  f->KeyPreview = true;
  Panel1 = NewControl<TPanel>(f, f, "Panel1");
  Panel1->Align = alTop;
  B_Sair = Botao(f, Panel1, "B_Sair", "&Sair", "Fechar a janela");
  B_Imprime = Botao(f, Panel1, "B_Imprime", "&Imprime", "Imprimir o relatório");
  SpeedButton3 = Botao(f, Panel1, "SpeedButton3", "", "Primeira página");
  SpeedButton4 = Botao(f, Panel1, "SpeedButton4", "", "Página anterior");
  SpeedButton5 = Botao(f, Panel1, "SpeedButton5", "", "Próxima página");
  SpeedButton6 = Botao(f, Panel1, "SpeedButton6", "", "Última página");
  Label1 = NewControl<TLabel>(f, Panel1, "Label1");
  Label1->SetCaption("Paginação");
  NumEdit1 = NewControl<TNumEdit>(f, Panel1, "NumEdit1");
  NumEdit1->Decimals = 0;
  NumEdit1->Alignment = taCenter;
  NumEdit1->SetValue(1);
  NumEdit1->Hint = "Ir para a página ...";
  NumEdit1->ShowHint = true;
  // First in the tab order, so that showing the form brings the focus here and NumEdit1Enter
  // generates the report.
  NumEdit1->SetTabOrder(0);
  Label2 = NewControl<TLabel>(f, Panel1, "Label2");
  Label2->SetCaption("Zoom");
  AdrockComboBox1 = NewControl<TComboBox>(f, Panel1, "AdrockComboBox1");
  AdrockComboBox1->Style = csDropDownList;
  AdrockComboBox1->Hint = "Zoom";
  AdrockComboBox1->ShowHint = true;
  for (const Zoom& z : kZooms) AdrockComboBox1->Items().Add(z.texto);
  ppViewer1 = NewControl<TppViewer>(f, f, "ppViewer1");
  ppViewer1->Align = alClient;
  ppViewer1->SetZoomSetting(zsPageWidth);
  ppViewer1->SetZoomPercentage(100);
  // The last call decides the setting: the viewer starts at page width, which is entry 0 of kZooms
  // and the one FormShow selects.
  ppViewer1->SetZoomSetting(zsPageWidth);
  ppViewer1->DeadSpace = 30;
  ppViewer1->TabStop = false;
  auto* rodape = NewControl<TPanel>(f, f, "Panel2");
  rodape->Align = alBottom;
  L_Status = NewControl<TLabel>(f, rodape, "L_Status");

  PopupMenu1 = new TPopupMenu(f);
  PopupMenu1->SetName("PopupMenu1");
  f->PopupMenu = PopupMenu1;
  Imprime1 = NewMenuItem(f, PopupMenu1->Items(), "Imprime1", "Imprime", "Ctrl+P",
                         [this](TObject* s) { B_ImprimeClick(s); });
  Irparapgina1 = NewMenuItem(f, PopupMenu1->Items(), "Irparapgina1", "Ir para página ...", "Ctrl+G",
                             [this](TObject*) { NumEdit1->SetFocus(); });
  Zoom1 = NewMenuItem(f, PopupMenu1->Items(), "Zoom1", "Zoom", "Ctrl+Z",
                      [this](TObject*) { AdrockComboBox1->SetFocus(); });
  // Goes through the button's own click, so the menu and the button share one way of closing.
  Sair1 = NewMenuItem(f, PopupMenu1->Items(), "Sair1", "Sair", "Esc", [this](TObject*) { B_Sair->Click(); });

  f->OnShow = [this](TObject* s) { FormShow(s); };
  NumEdit1->OnEnter = [this](TObject* s) { NumEdit1Enter(s); };
  NumEdit1->OnExit = [this](TObject* s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { NumEdit1KeyDown(s, k, sh); };
  AdrockComboBox1->OnChange = [this](TObject* s) { AdrockComboBox1Change(s); };
  ppViewer1->OnPageChange = [this](TObject* s) { ppViewer1PageChange(s); };
  ppViewer1->OnStatusChange = [this](TObject* s) { ppViewer1StatusChange(s); };
  B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  SpeedButton3->OnClick = [this](TObject*) { ppViewer1->FirstPage(); };
  SpeedButton4->OnClick = [this](TObject*) { ppViewer1->PriorPage(); };
  SpeedButton5->OnClick = [this](TObject*) { ppViewer1->NextPage(); };
  SpeedButton6->OnClick = [this](TObject*) { ppViewer1->LastPage(); };
}

// The report must stay alive while the dialog is open. The viewer still holds the pointer
// afterwards, until the next Execute replaces it.
void PreviewParts::Execute(TppReport* Report) {
  ppViewer1->Report = Report;
  form_->ShowModal();
}

void PreviewParts::FormShow(TObject*) {
  // Clearing the flag on each showing makes the next entry into the page field generate afresh, so
  // a form used again does not keep the previous report's pages.
  Executed = false;
  AdrockComboBox1->SetItemIndex(0);
}

void PreviewParts::NumEdit1Enter(TObject*) {
  // The focus comes back here often, for instance after each zoom choice; without this test every
  // return would generate the report again.
  if (Executed) return;
  ppViewer1->RegenerateReport();
  // Set after the call, so a generation that throws leaves the flag false and the next entry tries
  // once more.
  Executed = true;
}

void PreviewParts::NumEdit1Exit(TObject*) {
  // The field holds a floating value, rounded to the nearest whole page: 2.6 goes to page 3.
  ppViewer1->GotoPage(static_cast<int>(std::lround(NumEdit1->Value())));
}

// Key is read but never changed, so the edit field may still act on the same key.
void PreviewParts::NumEdit1KeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  TppScrollBar& v = ppViewer1->VertScrollBar;
  TppScrollBar& h = ppViewer1->HorzScrollBar;
  // Ctrl must be held without Shift or Alt; any other combination makes Home and End move within
  // the page instead of across the report.
  const bool soCtrl = Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
  switch (Key) {
    case VK_DOWN:
      ppViewer1->ScrollTo(v.Position + v.Increment);
      break;
    case VK_UP:
      ppViewer1->ScrollTo(v.Position - v.Increment);
      break;
    case VK_RIGHT:
      // The limit is the part of the page that does not fit. With Range 1200 and Width 800 it is
      // 400, so 390 plus an increment of 20 stops at 400. A page narrower than the viewer gives a
      // limit of 0.
      h.Position = std::min(h.Position + h.Increment, std::max(0, h.Range - ppViewer1->Width));
      break;
    case VK_LEFT:
      h.Position = std::max(0, h.Position - h.Increment);
      break;
    case VK_NEXT:
      // The page turns when the position is exactly at the bottom, and reading resumes at the top
      // of the next one; anywhere else the key moves ten increments down.
      if (v.Position == ppViewer1->MaxScroll()) {
        ppViewer1->NextPage();
        ppViewer1->ScrollTo(0);
      } else {
        ppViewer1->ScrollTo(v.Position + 10 * v.Increment);
      }
      break;
    case VK_PRIOR:
      if (v.Position == 0) {
        // The number is compared because there may be no earlier page. On the first page it stays
        // the same, and the view must then remain at the top rather than jump to the bottom.
        const int antes = ppViewer1->AbsolutePageNo();
        ppViewer1->PriorPage();
        if (ppViewer1->AbsolutePageNo() != antes) ppViewer1->ScrollTo(ppViewer1->MaxScroll());
      } else {
        ppViewer1->ScrollTo(v.Position - 10 * v.Increment);
      }
      break;
    case VK_HOME:
      if (soCtrl)
        ppViewer1->FirstPage();
      else
        ppViewer1->ScrollTo(0);
      break;
    case VK_END:
      if (soCtrl)
        ppViewer1->LastPage();
      else
        ppViewer1->ScrollTo(ppViewer1->MaxScroll());
      break;
    case VK_RETURN:
      // Goes to the typed page without the focus having to leave the field.
      ppViewer1->GotoPage(static_cast<int>(std::lround(NumEdit1->Value())));
      break;
    default:
      break;
  }
}

void PreviewParts::AdrockComboBox1Change(TObject*) {
  const int i = AdrockComboBox1->ItemIndex();
  // An index of -1, with nothing selected, changes no zoom, but the focus still moves on.
  if (i >= 0 && i < static_cast<int>(std::size(kZooms))) {
    const Zoom& z = kZooms[i];
    if (z.setting == zsPercentage)
      ppViewer1->SetZoomPercentage(z.percentual);
    else
      ppViewer1->SetZoomSetting(z.setting);
  }
  // Puts the scrolling keys back to work, as they are handled by the page field and not by the
  // list.
  NumEdit1->SetFocus();
}

void PreviewParts::ppViewer1PageChange(TObject*) {
  // Keeps the field in step with the viewer. NumEdit1Exit goes to whatever number the field holds,
  // so a stale 3 after moving to page 4 would pull the viewer back.
  NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void PreviewParts::ppViewer1StatusChange(TObject*) {
  L_Status->SetCaption(ppViewer1->Status());
}

void PreviewParts::B_ImprimeClick(TObject*) {
  ppViewer1->Print();
}

void PreviewParts::B_SairClick(TObject*) {
  form_->Close();
}
