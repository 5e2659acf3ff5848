// A program started on one document and waited for: its one argument arrives whole (no
// shell reads it), its exit status comes back, and one that cannot start is an error.
#include "platform/os/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(ExecutaEEspera, PassaODocumentoInteiroEEsperaOFim) {
  const fs::path dir = fs::temp_directory_path() / ("korva_process_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path stub = dir / "editor.sh";
  const fs::path registro = dir / "args.txt";
  std::ofstream(stub) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << registro.string() << "'\nexit 3\n";
  ::chmod(stub.c_str(), 0700);
  const std::string documento = (dir / "a b; $(touch x) 'c'.docx").string();
  EXPECT_EQ(ExecutaEEspera(stub.string(), documento), 3);
  std::ifstream in(registro);
  std::stringstream lido;
  lido << in.rdbuf();
  EXPECT_EQ(lido.str(), "1|" + documento);
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
  fs::remove_all(dir);
}

TEST(ExecutaEEspera, ProgramaQueNaoIniciaEErro) {
  for (const std::string& programa :
       {std::string("/nao/existe/editor"), std::string(""), std::string("/etc/hostname")}) {
    SCOPED_TRACE(programa);
    EXPECT_THROW(ExecutaEEspera(programa, "/tmp/doc.docx"), EProgramaNaoIniciado);
  }
}
