#pragma once
// How the window entry points show the window they made.
#include "platform/ui/forms.h"

// Modal: refuses the window with a warning when the server's clock and the local one
// differ by more than 0.125 day, otherwise shows it modally; the window is freed in both
// cases. Not modal: shows it, without the comparison, and leaves it alive.
// Returns true when the window was freed.
bool MostraFormularioLibera(TForm* Form, bool Modal);

// The same for a window held in a variable (the entry points' globals): the variable is
// cleared once the window is freed, so nothing refers to a dead window.
template <class T>
void MostraFormulario(T*& Form, bool Modal) {
  T* f = Form;
  try {
    if (MostraFormularioLibera(static_cast<TForm*>(f), Modal) && Form == f) Form = nullptr;
  } catch (...) {
    if (Modal && Form == f) Form = nullptr;
    throw;
  }
}
