// The export order list's Filter through korva-host: one "CONTENDO" criterion on the
// description lists only the matching orders; the dialog shows it again; deleting it
// brings every order back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Without the variable the paths are relative to the current directory, so the test must then be
// started from the build directory.
std::string BuildDir() {
  const char* b = std::getenv("KORVA_BUILD_DIR");
  return b ? b : ".";
}

// code stays -1 when the host could not be started or was ended by a signal, so it never passes
// for a clean exit.
struct HostRun {
  int code = -1;
  std::string out;
};

// Runs the host through the shell and waits for it. Its error output is merged into out, so a
// failed assertion can print everything the host said.
HostRun RunHost(const std::string& args) {
  HostRun r;
  FILE* p = popen((BuildDir() + "/bin/korva-host " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // pclose gives a wait status, not the exit code, and it comes after the output has been read to
  // its end, so the host is not cut off while writing.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The n-th dump of the list's grid (0-based), up to the window's menu.
std::string Grade(const std::string& out, int n) {
  size_t a = 0;
  for (int i = 0; i <= n; ++i) {
    // Searching from a + 1 steps past the previous hit: for n = 1 the first pass finds dump 0 and
    // the second one dump 1. Fewer dumps than asked for give "".
    a = out.find("TcxGrid grdOV", i == 0 ? 0 : a + 1);
    if (a == std::string::npos) return "";
  }
  const size_t b = out.find("TPopupMenu PopupMenu1", a);
  return out.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// Each "on" block stands before the click or call that opens its window. The first dump is taken
// with the criterion set, the second after it was deleted, which makes them grids 0 and 1 for
// Grade.
const char* const kScript = R"script(session "DEFAULT COMPANY=1"
session-login
dbsync
sql "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda')"
sql "INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, MOEDA_NACIONAL) VALUES ('PESO', 1)"
sql "INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')"
sql "INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA) VALUES (1)"
sql "INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (20, 160, 'China')"
sql "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA) VALUES (500, 1, 'Pedido China', 20, 'C')"
sql "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA) VALUES (501, 1, 'Pedido Japão', 20, 'C')"
sql "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA) VALUES (502, 1, 'Amostra china', 20, 'C')"
commit
on F_OrdemVendaExportacao
  on F_FiltroGlobal2
    choose DBNavigator1 Insert
    choose DBComboBox1 "DESCRICAO"
    choose DBComboBox2 "CONTENDO"
    type DBEdit1 "China"
    click B_OK
  end
  click B_Filtro
  dump
  on F_FiltroGlobal2
    expect DBComboBox1 "DESCRICAO"
    expect DBComboBox2 "CONTENDO"
    expect DBEdit1 "China"
    choose DBNavigator1 Delete
    click B_OK
  end
  click B_Filtro
  dump
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
libexit
)script";

class FiltroPeloHost : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korva_filtro_host_" + std::to_string(getpid()));
    // A directory left by an earlier run with the same process id would bring its old database
    // along.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The host is a child process and inherits these variables; the final 1 replaces values
    // already set in the environment.
    setenv("KORVA_DB_USER", "KORVA", 1);
    setenv("KORVA_DB_PASSWORD", "Db-Secret-5519", 1);
    setenv("KORVA_ROLE_PASSWORD", "r0le-Secret-7731", 1);
    setenv("KORVA_DB_SERVER", (dir_ / "suite.db").string().c_str(), 1);
  }
  void TearDown() override {
    for (const char* v : {"KORVA_ROLE_PASSWORD", "KORVA_DB_PASSWORD", "KORVA_DB_USER", "KORVA_DB_SERVER"})
      unsetenv(v);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

}  // namespace

TEST_F(FiltroPeloHost, ContendoOnTheDescriptionThenDeletedBringsEveryOrderBack) {
  // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
  // and closed before the host reads it.
  std::ofstream(dir_ / "filtro.script") << kScript;
  const HostRun r = RunHost("--fresh --db " + (dir_ / "suite.db").string() + " --out " +
                            (dir_ / "out").string() + " --library " + BuildDir() +
                            "/lib/libkorva_library.so --script " + (dir_ / "filtro.script").string());
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string filtrada = Grade(r.out, 0);
  const std::string todas = Grade(r.out, 1);
  // An empty grid would pass the "not found" checks below without proving anything, so both dumps
  // must exist first.
  ASSERT_FALSE(filtrada.empty()) << r.out;
  ASSERT_FALSE(todas.empty()) << r.out;
  // Case kept: "Amostra china" does not contain "China".
  EXPECT_NE(filtrada.find("Pedido China"), std::string::npos) << filtrada;
  EXPECT_EQ(filtrada.find("Pedido Japão"), std::string::npos) << filtrada;
  EXPECT_EQ(filtrada.find("Amostra china"), std::string::npos) << filtrada;
  // After the deletion all three descriptions are back, including the two that the criterion had
  // kept out.
  for (const char* d : {"Pedido China", "Pedido Japão", "Amostra china"})
    EXPECT_NE(todas.find(d), std::string::npos) << d << "\n" << todas;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
}
