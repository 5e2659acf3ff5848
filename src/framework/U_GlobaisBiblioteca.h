#pragma once
// The library's own application object and its long-lived singletons.
#include "platform/ui/forms.h"

class TF_Erro;
class TDataModule_Library;
class TGlobal_Library;

// The library's application object, separate from the host's: it owns the long-lived
// dialogs and the data module and handles the exceptions of the library's windows.
extern TApplication* LibraryApplication;

extern TF_Erro* F_Erro;
extern TDataModule_Library* DataModule_Library;
// Exists only while a direct purchase order list window exists.
extern TGlobal_Library* Global_Library;

// Made at load and freed at unload (the run time's own initialization and finalization).
void CreateLibraryApplication();
void FreeLibraryApplication();

// Makes the library's application the current one while the library's code runs (every
// entry point opens one).
class TLibraryScope {
 public:
  TLibraryScope() : scope_(LibraryApplication != nullptr ? LibraryApplication : Application) {}

 private:
  TApplicationScope scope_;
};
