/*
 * Runs a program on a document and blocks until it ends, turning a failure to start or to wait
 * into EProgramaNaoIniciado.
 */
#include "platform/os/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

int ExecutaEEspera(const std::string& Program, const std::string& Document) {
  if (Program.empty())
    throw EProgramaNaoIniciado("Nenhum programa informado para abrir \"" + Document + "\".");
  std::string arg0 = Program, arg1 = Document;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  // The path as given: no search of PATH, so the program chosen is the one started.
  const int erro = ::posix_spawn(&pid, Program.c_str(), nullptr, nullptr, argv, environ);
  if (erro != 0)
    throw EProgramaNaoIniciado("Não foi possível iniciar o programa \"" + Program +
                               "\": " + std::strerror(erro));
  int status = 0;
  // A signal caught here can interrupt the wait, which then starts again.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      throw EProgramaNaoIniciado("Não foi possível aguardar o programa \"" + Program + "\".");
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Death by a signal is told as 128 plus its number: SIGKILL, 9, gives 137.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
