/*
 * Hands a document to the opener set by SetDocumentOpener or, when none is set, to the program the
 * setting names. OpenDocument and ShellExecute both fill a TDocumentOpening and pass it to Abre,
 * which chooses between the two.
 */
#include "platform/os/shellapi.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <utility>

#include "platform/core/settings.h"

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
  // posix_spawnp searches PATH, so a bare program name will do. The wait below blocks until the
  // program ends, and only exit status 0 counts as opened.
  if (posix_spawnp(&pid, programa.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Abre(const TDocumentOpening& abertura) {
  // An opener that was set gets every verb; the check for "open" guards only the default program.
  if (Opener()) return Opener()(abertura);
  return abertura.Verb == "open" && AbreComPrograma(abertura.File);
}

}  // namespace

void SetDocumentOpener(TDocumentOpener opener) {
  Opener() = std::move(opener);
}

bool OpenDocument(const std::string& file, const std::string& application) {
  return Abre(TDocumentOpening{file, application});
}

int ShellExecute(void*, const std::string& Operation, const std::string& File, const std::string&,
                 const std::string&, int ShowCmd) {
  const std::string verb = Operation.empty() ? "open" : Operation;
  struct stat st {};
  if (::stat(File.c_str(), &st) != 0) return 2;
  return Abre(TDocumentOpening{File, kShellApplication, verb, ShowCmd}) ? 42 : 31;
}
