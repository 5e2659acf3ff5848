#pragma once
// How the library's exports are declared: C names, visible outside the library.
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_MostraFormulario.h"
#include "plugin/exports.h"

#define KORVA_EXPORT extern "C" __attribute__((visibility("default")))

// The window of a window entry point. Each window class has one instance, held in its
// global, so a call while the window of an earlier call still exists does not make a
// second one (its name is taken): a window that is shown is only brought forward, whatever
// the flag (a shown window cannot turn modal); one that is hidden (a modeless window the
// user closed) is shown again as the flag asks. Otherwise Make builds it into the global;
// a window whose building failed is freed before the failure travels on to the host.
template <class T, class Make>
void AbreJanela(T*& Form, bool Modal, Make make) {
  if (Form != nullptr && Form->Visible()) {
    Form->BringToFront();
    return;
  }
  if (Form == nullptr) {
    try {
      make();
    } catch (...) {
      if (T* feita = Form) {
        Form = nullptr;
        feita->Free();
      }
      throw;
    }
  }
  MostraFormulario(Form, Modal);
}
