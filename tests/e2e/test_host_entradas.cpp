// The window entry points called again while their window exists: one window per entry
// point, brought forward while shown, shown again once the user closed it, and a fresh one
// only after the last was freed; no second window is half made and thrown away.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// The script with every ENTRY and WINDOW replaced.
std::string Para(std::string script, const std::string& entrada, const std::string& janela) {
  for (const auto& [marca, valor] :
       {std::pair<std::string, std::string>{"ENTRY", entrada}, {"WINDOW", janela}})
    for (size_t at = script.find(marca); at != std::string::npos; at = script.find(marca, at + valor.size()))
      script.replace(at, marca.size(), valor);
  return script;
}

const char* const kChamadas = R"S(session "DEFAULT COMPANY=1"
dbsync
# shown: a second call, modeless or modal, only brings it forward
call ENTRY modeless
call ENTRY modeless
expect-window WINDOW shown
call ENTRY modal
expect-window WINDOW shown
# closed by the user (hidden): shown again, as the flag asks
window WINDOW
closebox
expect-window WINDOW hidden
call ENTRY modeless
expect-window WINDOW shown
window WINDOW
closebox
on WINDOW
  close
end
call ENTRY modal
expect-window WINDOW freed
# freed: the next call makes a new one
call ENTRY modeless
expect-window WINDOW shown
transcript
)S";

class HostEntradas : public e2e::HostFolder {};

TEST_F(HostEntradas, ACallWhileTheWindowExistsReusesItForEveryWindowEntryPoint) {
  struct Caso {
    const char* entrada;
    const char* janela;
  };
  for (const Caso& c : {Caso{"Ex_F_OrdemVendaExportacao", "F_OrdemVendaExportacao"},
                        Caso{"Ex_F_ParametroExportacao", "F_ParametroExportacao"},
                        Caso{"Ex_F_OrdemPagamento", "F_OrdemPagamento"}}) {
    SCOPED_TRACE(c.entrada);
    HostRun r = Script(Para(kChamadas, c.entrada, c.janela), e2e::kOrderRows);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_FALSE(r.Has("FAILED")) << r.out;
    EXPECT_FALSE(r.Has("already exists")) << r.out;
    EXPECT_FALSE(r.Has("deleted without Free()")) << r.out;
    // Three modeless showings (the first, after the close, the new window) and one modal.
    EXPECT_EQ(Count(r.out, "\nShow ["), 3u) << r.out;
    EXPECT_EQ(Count(r.out, "\nShowModal ["), 1u) << r.out;
  }
}

}  // namespace
