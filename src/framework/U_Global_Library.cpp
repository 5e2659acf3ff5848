/*
 * Opens, prepares and closes the second database connection, held by a form that is never shown.
 * AbreGlobalLibrary creates the holder, fills in the host's values and connects; the connect event
 * then sets role, NLS settings and company. It also lends the connection to the lookup dialog's
 * query, and FechaGlobalLibrary takes it back before the holder is freed. Global_Library is set
 * only between those two calls.
 */
#include "framework/U_Global_Library.h"

#include <fstream>

#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/core/settings.h"
#include "platform/core/sysutils.h"

TGlobal_Library::TGlobal_Library(TComponent* Owner) : TForm(Owner) {
  SetName("Global_Library");
  DBXConnection = new TFDConnection(this);
  DBXConnection->SetName("DBXConnection");
  DBXConnection->SetConnectionName("OracleConnection");
  DBXConnection->Params()->SetDriverID("Ora");
  DBXConnection->LoginPrompt = false;
  // Stored values are settings; the opener overwrites them before it connects.
  DBXConnection->Params()->SetDatabase(KorvaSetting(kSettingServer));
  DBXConnection->Params()->SetUserName(KorvaSetting(kSettingUser));
  DBXConnection->Params()->SetPassword(KorvaSetting(kSettingPassword));
  DBXConnection->AfterConnect = [this](TObject* Sender) { DBXConnectionAfterConnect(Sender); };

  SQLconectionThreads = new TFDConnection(this);
  SQLconectionThreads->SetName("SQLconectionThreads");
  SQLconectionThreads->SetConnectionName("OracleConnectionThreads");
  SQLconectionThreads->Params()->SetDriverID("Ora");
  SQLconectionThreads->LoginPrompt = false;

  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

void TGlobal_Library::FormCreate(TObject* /*Sender*/) {
  SQLconectionThreads->SetConnected(false);
}

void TGlobal_Library::DBXConnectionAfterConnect(TObject* Sender) {
  // Leaves before any statement is sent, so such a session gets neither role nor company.
  if (ePDVOFFLine) return;
  auto* conn = static_cast<TFDConnection*>(Sender);
  conn->ExecSQL(ComandoSetRole());
  conn->ExecSQL("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
  // A company that is missing or not a number becomes 0 here, where Database1 falls back to 1.
  double empresa = StrToFloatDef(conn->Params()->Values("DEFAULT COMPANY"), 0);
  conn->ExecSQL("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {Variant(empresa)});
}

void TGlobal_Library::SetEmpresa(double codigo_empresa) {
  DBXConnection->ExecSQL("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {Variant(codigo_empresa)});
}

void TGlobal_Library::SaveLog(const std::string& msg, const std::string& Nome) {
  std::string pasta = PastaExecutavel() + "LogPDV/";
  // A folder that cannot be made drops the entry silently, while a file that cannot be opened
  // raises an error.
  if (!DirectoryExists(pasta) && !ForceDirectories(pasta)) return;
  std::string data = FormatDateTime("yymmdd", Now());
  // One file per name and day, always appended to; an empty Nome uses the prefix "Notificacoes_".
  std::string arquivo = pasta + (Nome.empty() ? "Notificacoes_" + data : Nome + data) + ".txt";
  std::ofstream out(arquivo, std::ios::app);
  if (!out) throw EInOutError("Cannot open file \"" + arquivo + "\"");
  // The marks count anywhere in the message. Marked entries are written without the time, "FIM"
  // adds a blank line after itself, and a message with both is treated as "INICIO".
  if (Pos("INICIO", msg) > 0)
    out << msg << "\n";
  else if (Pos("FIM", msg) > 0)
    out << msg << "\n\n";
  else
    out << FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()) << " - " << msg << "\n";
}

TGlobal_Library* AbreGlobalLibrary(TComponent* Owner, const std::string& Servidor, const std::string& Usuario,
                                   const std::string& Senha, const std::string& Empresa) {
  // An existing holder is returned as it is; the server, user, password and company passed in are
  // then ignored.
  if (Global_Library != nullptr) return Global_Library;
  TGlobal_Library* g = CreateForm<TGlobal_Library>(Owner);
  Global_Library = g;
  try {
    TFDConnection* c = g->DBXConnection;
    // Only server and user are compared, not the password or the company.
    bool mesmo = c->Connected() && c->Params()->Database() == Servidor && c->Params()->UserName() == Usuario;
    if (!mesmo) {
      c->Close();
      c->Params()->SetDatabase(Servidor);
      c->Params()->SetUserName(Usuario);
      c->Params()->SetPassword(Senha);
      // Must be in place before Open, because the connect event reads the company from these
      // parameters.
      c->Params()->SetValues("DEFAULT COMPANY", Empresa);
      c->Open();
    }
    // The second family's lookup dialog works on this connection while it exists.
    if (F_PesquisaGlobalXE != nullptr && F_PesquisaGlobalXE->query != nullptr &&
        F_PesquisaGlobalXE->query->Connection() == nullptr)
      F_PesquisaGlobalXE->query->SetConnection(c);
  } catch (...) {
    // The global was set before connecting, so it has to be cleared here or it would point at a
    // freed holder.
    Global_Library = nullptr;
    g->Free();
    throw;
  }
  return g;
}

void FechaGlobalLibrary() {
  TGlobal_Library* g = Global_Library;
  if (g == nullptr) return;
  g->DBXConnection->Close();
  if (F_PesquisaGlobalXE != nullptr && F_PesquisaGlobalXE->query != nullptr &&
      F_PesquisaGlobalXE->query->Connection() == g->DBXConnection) {
    // The query must let go of the connection before g is freed, since g owns DBXConnection and
    // destroys it. A query working on some other connection is left alone.
    F_PesquisaGlobalXE->query->Close();
    F_PesquisaGlobalXE->query->SetConnection(nullptr);
  }
  Global_Library = nullptr;
  g->Free();
}
