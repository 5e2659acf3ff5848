/*
 * Turns an exception into something the user can read. Translate sends online-accounting errors to
 * a window listing the inconsistencies; for other errors it asks the database for a friendlier
 * text, falls back to the raw message and shows this form modally. The raw message is kept apart
 * from the displayed one, so the popup menu can copy both. A flag held while the form is up drops
 * further ordinary errors.
 */
#include "framework/U_Erro.h"

#include <memory>

#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/data/bde.h"
#include "platform/os/clipbrd.h"

TF_Erro::TF_Erro(TComponent* Owner) : TForm(Owner) {
  SetName("F_Erro");
  SetCaption("Mensagem");
  BorderStyle = bsNone;
  Color = clWhite;
  Position = poScreenCenter;

  Image1 = NewControl<TImage>(this, this, "Image1");
  Image2 = NewControl<TImage>(this, this, "Image2");

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Copiarinformaestcnicas1 =
      NewMenuItem(this, PopupMenu1->Items(), "Copiarinformaestcnicas1", "Copiar informações técnicas", "",
                  [this](TObject* s) { Copiarinformaestcnicas1Click(s); });
  Fechar1 = NewMenuItem(this, PopupMenu1->Items(), "Fechar1", "Fechar", "Enter",
                        [this](TObject* s) { SpeedButton1Click(s); });

  Memo1 = NewControl<TMemo>(this, this, "Memo1");
  Memo1->SetReadOnly(true);
  Memo1->Color = clWhite;
  Memo1->PopupMenu = PopupMenu1;
  Memo1->TabStop = true;

  SpeedButton1 = NewControl<TSpeedButton>(this, this, "SpeedButton1");
  SpeedButton1->SetCaption("&OK");
  SpeedButton1->Flat = true;
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
}

void TF_Erro::Translate(TObject* /*Sender*/, Exception& E) {
  // Tested before bMostrando, so accounting errors are handled even while this window is up; they
  // leave sMensagemTecnica as it was.
  if (Pos("CTB_ONLINE", E.Message) > 0) {
    TraduzContabilizacaoOnline();
    return;
  }
  // What this window's own closing sets off (the window under it coming back) and fails in
  // turn is not one more error window: with the database gone, each close would open another.
  if (bMostrando) return;
  // Kept before the query runs, so the copy holds the original message even when the lookup fails.
  sMensagemTecnica = E.Message;
  std::string texto;
  try {
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL()->Add("select KORVA.pkg_erro.mensagem_erro(:1) mensagem from dual");
    q.Params()->Items(0)->SetAsString(E.Message);
    q.Open();
    texto = q.FieldByName("mensagem")->AsString();
  } catch (const Exception&) {
    // Without the database's text (a lost session, say) the user still sees what failed.
    texto = E.Message;
  }
  Memo1->SetText(texto);
  bMostrando = true;
  // Resets the flag on leaving the scope, also when ShowModal throws; were it left true, each
  // later ordinary error would be dropped without a window.
  struct Fim {
    bool& b;
    ~Fim() { b = false; }
  } fim{bMostrando};
  ShowModal();
}

void TF_Erro::TraduzContabilizacaoOnline() {
  auto bloco = [](std::initializer_list<const char*> linhas) {
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    for (const char* l : linhas) q.SQL()->Add(l);
    q.ExecSQL();
  };
  // Runs outside the try: if recording fails, no window exists yet and libera is not called.
  bloco({"BEGIN", "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;", "END;"});
  // Shared by the normal and the failing path. The global is cleared before Free, so nothing can
  // reach the window through it during destruction, and the recorded inconsistencies are then
  // removed.
  auto libera = [&] {
    if (TF_ProcessarContabilizacaoInconsistencia* f = F_ProcessarContabilizacaoInconsistencia) {
      F_ProcessarContabilizacaoInconsistencia = nullptr;
      f->Free();
    }
    bloco({"BEGIN", "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;",
           "  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;", "END;"});
  };
  try {
    TApplication* app = LibraryApplication != nullptr ? LibraryApplication : Application;
    app->CreateForm(F_ProcessarContabilizacaoInconsistencia);
    // Closing first makes Open run the statement again, even if creating the window had already
    // opened the query.
    F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->Close();
    F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->Open();
    if (!F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->IsEmpty())
      F_ProcessarContabilizacaoInconsistencia->ShowModal();
  } catch (...) {
    libera();
    throw;
  }
  libera();
}

void TF_Erro::SpeedButton1Click(TObject* /*Sender*/) {
  SetModalResult(mrOk);
}

std::string TF_Erro::InformacoesTecnicas() const {
  TStringList l;
  l.Add("****** Mensagem Exibida ******");
  l.Add(Memo1->Text());
  l.Add("");
  l.Add("****** Mensagem Técnica ******");
  l.Add(sMensagemTecnica);
  return l.Text();
}

void TF_Erro::Copiarinformaestcnicas1Click(TObject* /*Sender*/) {
  Clipboard()->SetAsText(InformacoesTecnicas());
}
