#include "platform/os/shellapi.h"

#include <spawn.h>
#include <sys/wait.h>

#include <utility>

#include "framework/U_Settings.h"

extern char** environ;

namespace {

TDocumentOpener& Opener() {
  static TDocumentOpener o;
  return o;
}

bool AbreComPrograma(const std::string& file) {
  const std::string programa = KorvaSetting(kSettingDocumentOpener);
  if (programa.empty() || file.empty()) return false;
  std::string arg0 = programa, arg1 = file;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, programa.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void SetDocumentOpener(TDocumentOpener opener) {
  Opener() = std::move(opener);
}

bool OpenDocument(const std::string& file, const std::string& application) {
  if (Opener()) return Opener()(file, application);
  return AbreComPrograma(file);
}
