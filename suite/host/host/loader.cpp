/*
 * Loads the plug-in library, calls its exports by name, and prepares what the host hands over to
 * it: session rows, connection settings and the masking of secrets. A PluginLibrary holds one
 * dlopen handle from construction until Unload; the entry-point methods look their symbol up
 * through Require at each call and cast it to the type they expect. LibExit marks the library as
 * exited, and Unload reads that mark to decide whether it still has to call LibExit before
 * dlclose. The free functions share no state with the class.
 */
#include "suite/host/host/loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/core/settings.h"
#include "plugin/exports.h"

namespace host {

PluginLibrary::PluginLibrary(const std::string& path) {
  // RTLD_LOCAL: the library's own symbols stay its own; the platform libraries are shared.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* err = dlerror();
    // dlerror may return null, so the path stands in for the loader's text then.
    throw std::runtime_error(std::string("cannot load the library: ") + (err ? err : path));
  }
}

PluginLibrary::~PluginLibrary() {
  try {
    Unload();
  } catch (...) {
    // a destructor cannot report; Unload is called explicitly where failures matter
  }
}

void* PluginLibrary::Find(const std::string& name) const {
  if (handle_ == nullptr) return nullptr;
  // Clears an error left by an earlier loader call; a null from dlsym is then reported as a
  // missing export.
  dlerror();
  return dlsym(handle_, name.c_str());
}

void* PluginLibrary::Require(const std::string& name) const {
  void* p = Find(name);
  if (p == nullptr) throw std::runtime_error("the library has no entry point " + name);
  return p;
}

void PluginLibrary::DBSync(sql::Session* handle) {
  auto fn = reinterpret_cast<DBSyncProc>(Require("DBSync"));
  fn(nullptr, handle, nullptr);
}

void PluginLibrary::LibExit() {
  auto fn = reinterpret_cast<LibExitProc>(Require("LibExit"));
  // Set before the call: if the entry point throws, a later Unload, also the destructor's, skips
  // LibExit and goes on to dlclose.
  exited_ = true;
  fn();
}

void PluginLibrary::CallWindow(const std::string& name, bool modal) {
  auto fn = reinterpret_cast<WindowEntryProc>(Require(name));
  fn(nullptr, modal);
}

void PluginLibrary::Unload() {
  if (handle_ == nullptr) return;
  if (!exited_) LibExit();
  dlclose(handle_);
  handle_ = nullptr;
}

void WriteSessionRows(sql::Session& session, const std::vector<std::pair<std::string, std::string>>& params) {
  // Numbering continues after the highest n_value present: with 7 in the table the first new row
  // gets 8, and with an empty table it gets 1.
  int64_t next = 0;
  {
    auto q = session.Prepare("select nvl(max(n_value), 0) n from korva.korva_session");
    q->Execute();
    if (q->Fetch() && !q->Value(0).IsNullOrEmpty()) next = q->Value(0).AsInt64();
  }
  auto ins = session.Prepare(
      "insert into korva.korva_session (name, c_value, n_value) values (:name, :c_value, :n_value)");
  for (const auto& [name, value] : params) {
    ins->ClearBindings();
    ins->Bind("name", Variant("*BDE*" + name));
    ins->Bind("c_value", Variant(value));
    ins->Bind("n_value", Variant(++next));
    ins->Execute();
  }
  // Commits whatever the session has pending, not just these rows.
  if (session.InTransaction()) session.Commit();
}

std::vector<std::pair<std::string, std::string>> HostConnectionParams() {
  std::vector<std::pair<std::string, std::string>> out;
  const std::pair<const char*, const char*> map[] = {
      {"SERVER NAME", kSettingServer}, {"USER NAME", kSettingUser}, {"PASSWORD", kSettingPassword}};
  for (const auto& [param, setting] : map) {
    std::string v = KorvaSetting(setting);
    if (!v.empty()) out.emplace_back(param, v);
  }
  return out;
}

std::vector<std::string> HostSecrets() {
  std::vector<std::string> out;
  for (const char* s : {kSettingRolePassword, kSettingPassword}) {
    std::string v = KorvaSetting(s);
    if (!v.empty()) out.push_back(v);
  }
  return out;
}

std::string MaskSecrets(const std::string& text, const std::vector<std::string>& secrets) {
  auto lower = [](std::string v) {
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v;
  };
  std::vector<std::string> keys;
  for (const std::string& s : secrets)
    if (!s.empty()) keys.push_back(lower(s));
  if (keys.empty()) return text;
  const std::string t = lower(text);
  std::string out;
  size_t i = 0;
  while (i < t.size()) {
    size_t masked = 0;
    // Tries each key from each offset against the text at i and keeps the longest match. A
    // 10-character secret is masked from 5 matching characters on, a 6-character one from 4, and a
    // 3-character one when it matches whole.
    for (const std::string& k : keys) {
      // a piece long enough to give the secret away: half of it, at least 4 characters
      const size_t least = std::min(k.size(), std::max<size_t>(4, (k.size() + 1) / 2));
      for (size_t j = 0; j < k.size(); ++j) {
        size_t n = 0;
        while (i + n < t.size() && j + n < k.size() && t[i + n] == k[j + n]) ++n;
        if (n >= least && n > masked) masked = n;
      }
    }
    if (masked > 0) {
      out += "****";
      i += masked;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace host
