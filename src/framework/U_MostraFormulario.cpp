/*
 * Shows a window; a modal one is freed however the call ends, which is why the exception path
 * frees it too.
 */
#include "framework/U_MostraFormulario.h"

#include "framework/U_KORVA.h"
#include "platform/ui/dialogs.h"

bool MostraFormularioLibera(TForm* Form, bool Modal) {
  try {
    // Both clocks are read before the flag is looked at.
    TDateTime servidor = DataHoraServidor();
    TDateTime local = Now();
    if (!Modal) {
      Form->Show();
      return false;
    }
    // 0.125 day is three hours; a difference of exactly that still passes.
    if (servidor - 0.125 > local || servidor + 0.125 < local)
      MessageDlg("Data/hora do servidor é muito diferente do computador local.", mtWarning, {mbOK}, 0);
    else
      Form->ShowModal();
  } catch (...) {
    if (Modal) Form->Free();
    throw;
  }
  Form->Free();
  return true;
}
