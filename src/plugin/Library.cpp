// The library's load, session hand-over and shut-down.
#include <cstdio>
#include <exception>

#include "framework/UDeDadosParaJSON.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/core/sysutils.h"
#include "plugin/entry_points.h"

namespace {

template <class T>
void Libera(T*& global) {
  T* obj = global;
  global = nullptr;
  if (obj != nullptr) obj->Free();
}

// The library's start-up block: the long-lived dialogs, the error window and the data
// module, owned by the library's application, then the date format.
void InicializaBiblioteca() {
  TLibraryScope scope;
  // The grid suite keeps no per-library state here, so it needs no set-up of its own.
  LibraryApplication->CreateForm(F_PesquisaGlobal);
  LibraryApplication->CreateForm(F_PesquisaGlobal2);
  LibraryApplication->CreateForm(F_PesquisaGlobal5);
  LibraryApplication->CreateForm(F_PesquisaGlobalXE);
  LibraryApplication->CreateForm(F_Erro);
  LibraryApplication->CreateForm(DataModule_Library);
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
}

// Run by the loader when the host loads the library: the units' initialization, then the
// start-up block. The library is linked so that every unit's own static initialization
// has run before this.
__attribute__((constructor)) void CarregaBiblioteca() {
  try {
    CreateLibraryApplication();
    UDeDadosParaJSON_Initialization();
    InicializaBiblioteca();
  } catch (const std::exception& e) {
    // A loader cannot be told that start-up failed; the host sees it on stderr.
    std::fprintf(stderr, "korva library: start-up failed: %s\n", e.what());
  }
}

// Run when the host unloads the library: the units' finalization.
__attribute__((destructor)) void DescarregaBiblioteca() {
  UDeDadosParaJSON_Finalization();
  FreeLibraryApplication();
}

}  // namespace

KORVA_EXPORT void DBSync(void* /*Reserved1*/, sql::Session* Handle, void* /*Reserved2*/) {
  // A start-up that failed left nothing to hand the session to (it was reported then).
  if (LibraryApplication == nullptr || DataModule_Library == nullptr || F_Erro == nullptr)
    throw Exception("A biblioteca não foi inicializada.");
  TLibraryScope scope;
  LibraryApplication->CreateHandle();
  LibraryApplication->OnException = [](TObject* Sender, Exception& E) {
    if (F_Erro != nullptr) F_Erro->Translate(Sender, E);
  };
  TDatabase* db = DataModule_Library->Database1;
  db->CloseDataSets();
  db->Close();
  db->SetHandle(Handle);
  std::string parametros = LeParametrosSessao();
  // Parameters may only change while the database has no handle.
  db->SetHandle(nullptr);
  db->Params()->Clear();
  db->Params()->SetText(parametros);
  db->SetHandle(Handle);
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
      StrToIntDef(db->Params()->Values("LANGUAGE"), 1));
}

KORVA_EXPORT void LibExit() {
  TLibraryScope scope;
  Libera(F_PesquisaGlobal);
  Libera(F_PesquisaGlobal2);
  Libera(F_PesquisaGlobal5);
  Libera(F_PesquisaGlobalXE);
  Libera(F_Erro);
  Libera(DataModule_Library);
  // The grid suite's finalization has nothing to undo (see the start-up block).
}
