/*
 * Defines the library's shared pointers and makes its application object at most once.
 */
#include "framework/U_GlobaisBiblioteca.h"

TApplication* LibraryApplication = nullptr;
TF_Erro* F_Erro = nullptr;
TDataModule_Library* DataModule_Library = nullptr;
TGlobal_Library* Global_Library = nullptr;

void CreateLibraryApplication() {
  if (LibraryApplication == nullptr) {
    LibraryApplication = new TApplication(nullptr);
    LibraryApplication->Title = "Korva";
  }
}

void FreeLibraryApplication() {
  TApplication* app = LibraryApplication;
  // Cleared first, so code running during the destruction finds null.
  LibraryApplication = nullptr;
  delete app;
}
