#pragma once
// Holder of the second database connection, on which the second window family and the
// direct purchase order windows work. A window class used only as a holder, never shown.
#include <string>

#include "platform/data/firedac.h"
#include "platform/ui/forms.h"

class TGlobal_Library : public TForm {
  KORVA_CLASS(TGlobal_Library)
 public:
  explicit TGlobal_Library(TComponent* Owner);

  TFDConnection* DBXConnection;
  // Connection for worker threads: closed at creation, opened by nothing here.
  TFDConnection* SQLconectionThreads;
  // When set, the second connection skips its session set-up. Nothing here sets it.
  bool ePDVOFFLine = false;

  void FormCreate(TObject* Sender);
  void DBXConnectionAfterConnect(TObject* Sender);
  // Selects the company of the second connection's session (no window calls it).
  void SetEmpresa(double codigo_empresa);
  // Appends one entry to the text log beside the host's executable (LogPDV/).
  void SaveLog(const std::string& msg, const std::string& Nome);
};

// Makes Global_Library (owned by Owner) when there is none and opens its connection with
// the host's values (a connection that fails to open frees the holder again); reuses the
// holder that exists. The second family's lookup dialog gets the connection when its
// query has none. Returns the holder.
TGlobal_Library* AbreGlobalLibrary(TComponent* Owner, const std::string& Servidor, const std::string& Usuario,
                                   const std::string& Senha, const std::string& Empresa);
// Closes the connection, takes it from the lookup dialog, sets Global_Library to nil and
// frees the holder.
void FechaGlobalLibrary();
