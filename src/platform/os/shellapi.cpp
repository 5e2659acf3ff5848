#include "platform/os/shellapi.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

TShellRecorder& ShellRecorder() {
  static TShellRecorder recorder;
  return recorder;
}

int ShellExecute(void*, const std::string& Operation, const std::string& File, const std::string&,
                 const std::string&, int ShowCmd) {
  const std::string verb = Operation.empty() ? "open" : Operation;
  if (ShellRecorder()) return ShellRecorder()(TShellExecucao{verb, File, ShowCmd});
  struct stat st {};
  if (::stat(File.c_str(), &st) != 0) return 2;
  if (verb != "open") return 31;
  // The opener gets the path as one argument: no shell reads it.
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(File.c_str()), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 31;
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 31;
  return 42;
}
