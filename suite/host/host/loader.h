#pragma once
// The host's side of the plug-in: loads the shared library, finds its entry points by
// name and calls them, as the suite's host application does.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sql/session.h"

namespace host {

class PluginLibrary {
 public:
  // dlopen with every symbol resolved now; the library's start-up block runs here.
  // Throws std::runtime_error with the loader's text when the file cannot be loaded.
  explicit PluginLibrary(const std::string& path);
  // Runs LibExit when the host did not, then unloads.
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // The address of an export, nullptr when the library has none of that name.
  void* Find(const std::string& name) const;
  bool Has(const std::string& name) const { return Find(name) != nullptr; }

  // Entry points. Exceptions raised inside the library reach the caller as themselves.
  void DBSync(sql::Session* handle);
  void LibExit();
  void CallWindow(const std::string& name, bool modal);

  bool Exited() const { return exited_; }
  // LibExit (unless done) and dlclose; the object is unusable afterwards.
  void Unload();

 private:
  void* Require(const std::string& name) const;
  void* handle_ = nullptr;
  bool exited_ = false;
};

// Writes the session hand-over rows: one KORVA.KORVA_SESSION row per parameter, NAME
// "*BDE*" + name, C_VALUE the value, N_VALUE its position (after any rows already there),
// and commits.
void WriteSessionRows(sql::Session& session, const std::vector<std::pair<std::string, std::string>>& params);

// The host's own connection parameters from its settings (SERVER NAME, USER NAME,
// PASSWORD), for the hand-over. Settings that are not set are left out.
std::vector<std::pair<std::string, std::string>> HostConnectionParams();

// Every non-empty secret the host knows (settings values); transcripts mask them.
std::vector<std::string> HostSecrets();
// Replaces with "****" every part of text that is a secret in any letter case, or a piece
// of one long enough to give it away (half of it, at least 4 characters).
std::string MaskSecrets(const std::string& text, const std::vector<std::string>& secrets);

}  // namespace host
