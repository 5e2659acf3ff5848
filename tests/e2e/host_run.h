#pragma once
// Runs korva-host as a program on a folder of its own: the script, the rows, the database
// and the output folder live there; secrets come from the environment.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

namespace fs = std::filesystem;

inline std::string BuildDir() {
  const char* b = std::getenv("KORVA_BUILD_DIR");
  return b ? b : ".";
}

struct HostRun {
  int code = -1;
  std::string out;
  bool Has(const std::string& text) const { return out.find(text) != std::string::npos; }
};

inline HostRun Finish(FILE* p) {
  HostRun r;
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline FILE* StartHost(const std::string& args) {
  std::string cmd = BuildDir() + "/bin/korva-host " + args + " 2>&1";
  return popen(cmd.c_str(), "r");
}

// What a started host printed until it waits for a file (wait-file), or all of it when it
// ended first.
inline std::string UntilWaiting(FILE* p) {
  std::string out;
  std::array<char, 4096> line{};
  while (out.find("host: waiting for") == std::string::npos && fgets(line.data(), line.size(), p)) out += line.data();
  return out;
}

inline HostRun RunHost(const std::string& args) {
  return Finish(StartHost(args));
}

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Company 1 with its export parameters and two open orders with contract (500, 501).
inline const char* const kOrderRows = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF) VALUES (1, 'Frigorífico Korva Ltda', 'Korva', 'Chapecó', 'SC');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA, MOEDA_NACIONAL) VALUES ('PESO', 'Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA) VALUES (1);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (20, 160, 'China');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA) VALUES (500, 1, 'Pedido China', 20, 'C');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA) VALUES (501, 1, 'Pedido Japão', 20, 'C');
)";

// The order printout's rows: layout A, production by company 1, order 500's importer with
// its address, and two items.
inline const char* const kPrintoutRows = R"(
UPDATE KORVA.CONFIG_KORVA SET LAYOUT_ORDEM_VENDA = 'A';
INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (1, 500, 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, ENDERECO, NUMERO, CIDADE, ID_PAIS) VALUES (500, 'Importadora', 1, 'Nanjing Road', '88', 'Shanghai', 20);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Shanghai Foods', 500);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_EXPORTACAO) VALUES (11, '300', 'PICANHA', 'Frozen beef rump cap');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_EXPORTACAO) VALUES (12, '100', 'CONTRAFILE', 'Frozen beef striploin');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 500, 11, 'P', 1200, 4.5);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO) VALUES (2, 500, 12, 'P', 800, 6);
UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_CLIENTE = 100, NUMERO_REFERENCIA_CLIENTE = 'PO-77', NUMERO_REFERENCIA_FRIGORIFICO = 'KV-500' WHERE ID_ORDEM_VENDA = 500;
)";

// Company 1 works with proformas; proforma PF-7 (key 7) of importer 100, for China through
// Xangai, with one item of product P900 and company 1 as its production company.
inline const char* const kProformaRows = R"(
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 1 WHERE CODIGO_EMPRESA = 1;
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, ID_PAIS, MODO_TRANSPORTE) VALUES (5, 'Xangai', 20, 'M');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO) VALUES (900, 'P900', 'Picanha');
INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA, CODIGO_IMPORTADOR, IMPORTADOR, CODIGO_MOEDA, PAIS_DESTINO, PORTO_DESTINO, PRE_PAGAMENTO, SITUACAO, SITUACAO_APROVACAO, REGULARIZADO)
  VALUES (7, 1, 'PF-7', 100, 'Importadora Ativa', 1, 20, 5, 'F', 'V', 'A', 'S');
INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA, SEQUENCIAL_PRODUTO, PESO_LIQUIDO, VALOR) VALUES (1, 7, 900, 2, 6000);
INSERT INTO KORVA_VEN.PROFORMA_LINHA_PRODUCAO (ID_PROFORMA_LINHA_PRODUCAO, ID_PROFORMA, CODIGO_EMPRESA) VALUES (1, 7, 1);
)";

class HostFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korva_host_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Secrets the run must never print: the settings come from the environment.
    setenv("KORVA_ROLE_PASSWORD", "r0le-Secret-7731", 1);
    setenv("KORVA_DB_PASSWORD", "Db-Secret-5519", 1);
    setenv("KORVA_DB_USER", "KORVA", 1);
    setenv("KORVA_DB_SERVER", (dir_ / "suite.db").string().c_str(), 1);
  }
  void TearDown() override {
    for (const char* v : {"KORVA_ROLE_PASSWORD", "KORVA_DB_PASSWORD", "KORVA_DB_USER", "KORVA_DB_SERVER"})
      unsetenv(v);
    fs::remove_all(dir_);
  }
  std::string Db() const { return (dir_ / "suite.db").string(); }
  std::string Library() const { return " --library " + BuildDir() + "/lib/libkorva_library.so"; }
  // Writes the script (and rows, when given) and runs the host on the folder's database
  // (fresh unless told).
  std::string Args(const std::string& script, const std::string& rows = "", bool fresh = true,
                   const std::string& name = "test") {
    std::ofstream(dir_ / (name + ".script")) << script;
    std::string args = DbArgs(rows, fresh, name) + " --out " +
                       (dir_ / (name == "test" ? std::string("out") : "out-" + name)).string() + Library() +
                       " --script " + (dir_ / (name + ".script")).string();
    return args;
  }
  // The database arguments of a run: the folder's file, built anew with the rows when fresh.
  virtual std::string DbArgs(const std::string& rows, bool fresh, const std::string& name) {
    std::string args = std::string(fresh ? "--fresh " : "") + "--db " + Db();
    if (!rows.empty()) {
      std::ofstream(dir_ / (name + ".sql")) << rows;
      args += " --rows " + (dir_ / (name + ".sql")).string();
    }
    return args;
  }
  HostRun Script(const std::string& script, const std::string& rows = "", bool fresh = true) {
    return RunHost(Args(script, rows, fresh));
  }
  fs::path dir_;
};

}  // namespace e2e
