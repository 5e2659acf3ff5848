// The current user's registry keys kept as a settings store file.
#include "platform/os/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs TRegistry against a real registry.conf and checks what it answers as well as the text and
// permissions left on disk. The fixture points the folder setting at a "loja" folder inside a
// fresh temporary one, so a test starts with no store and the file appears only once a key is
// created. Registry objects in a test share nothing but that file, which is how one instance sees
// what another wrote. The last test stands outside the fixture because it changes the environment
// variables that decide the file's path.
const char* const kChave = "\\Software\\Tavonara\\Preferencias\\OrdemVendaExportacao";

std::string Texto(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Registro : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and sibling tests from sharing a store.
    pasta = fs::temp_directory_path() / ("korva-registro-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    // "loja" is named but not created here, so the tests can see that opening a key with creation
    // makes the folder too.
    setenv(kSettingRegistryFolder, (pasta / "loja").c_str(), 1);
  }
  void TearDown() override {
    unsetenv(kSettingRegistryFolder);
    fs::remove_all(pasta);
  }
  fs::path Arquivo() const { return pasta / "loja" / "registry.conf"; }
  fs::path pasta;
};

TEST_F(Registro, ChaveCriadaGravadaELidaPorOutraInstancia) {
  TRegistry r;
  EXPECT_FALSE(r.OpenKey(kChave, false)) << "a missing store has no keys";
  EXPECT_FALSE(fs::exists(Arquivo()));
  ASSERT_TRUE(r.OpenKey(kChave, true));
  ASSERT_TRUE(fs::exists(Arquivo()));
  // A missing value reads as an empty string, so only ValueExists tells it from a stored empty
  // one.
  EXPECT_EQ(r.ReadString("localizadorPrincipal"), "");
  EXPECT_FALSE(r.ValueExists("localizadorPrincipal"));
  r.WriteString("localizadorPrincipal", "\"INVOICE\"");
  r.CloseKey();
  EXPECT_THROW(r.ReadString("localizadorPrincipal"), ERegistryException);

  // Keys and names without letter case, a path with or without its outer separators.
  TRegistry outro;
  // r closed its key above, so this instance has to find the value in the file.
  ASSERT_TRUE(outro.OpenKey("software\\TAVONARA\\Preferencias\\OrdemVendaExportacao\\", false));
  EXPECT_EQ(outro.ReadString("LOCALIZADORPRINCIPAL"), "\"INVOICE\"");
  outro.WriteString("localizadorprincipal", "\"CONTAINER\"");
  EXPECT_TRUE(outro.KeyExists(kChave));
  EXPECT_FALSE(outro.KeyExists("\\Software\\Outra"));

  ASSERT_TRUE(r.OpenKey(kChave, false));
  EXPECT_EQ(r.ReadString("localizadorPrincipal"), "\"CONTAINER\"");
  EXPECT_EQ(Texto(Arquivo()).find("INVOICE"), std::string::npos) << "the value is replaced, not added";

  // Readable by its owner only, no file of a write left behind.
  struct stat st {};
  ASSERT_EQ(::stat(Arquivo().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(Arquivo().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  int arquivos = 0;
  // A temporary file left beside registry.conf would raise the count to 2.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Arquivo().parent_path())) ++arquivos;
  EXPECT_EQ(arquivos, 1);
}

TEST_F(Registro, ValoresDeQualquerTextoVoltamComoForam) {
  // Names and values that clash with a file of bracketed keys and name=value lines: "a=b" after a
  // name that itself holds "=", real line breaks next to a literal backslash and n, and a value
  // that looks like a key heading.
  const std::pair<std::string, std::string> casos[] = {
      {"aspas", "\"ORDEM VENDA\""},
      {"igual=no nome", "a=b"},
      {"barra", "C:\\Work\\Erro.wav\\"},
      {"linhas", "um\ndois\r\ntrês\\n"},
      {"vazio", ""},
      {"[colchete]", "[\\Software]"},
      {"#comentario", "# não é comentário"},
  };
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kChave, true));
    for (const auto& [nome, valor] : casos) r.WriteString(nome, valor);
    // The second key is opened without closing the first; "aspas" written here must not replace
    // the "aspas" of kChave.
    ASSERT_TRUE(r.OpenKey("\\Software\\Outra Chave", true));
    r.WriteString("aspas", "outra");
  }
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(kChave, false));
  for (const auto& [nome, valor] : casos) {
    EXPECT_TRUE(r.ValueExists(nome)) << nome;
    EXPECT_EQ(r.ReadString(nome), valor) << nome;
  }
  ASSERT_TRUE(r.OpenKey("\\Software\\Outra Chave", false));
  EXPECT_EQ(r.ReadString("aspas"), "outra");
}

TEST_F(Registro, LojaIlegivelLeVaziaENuncaESubstituida) {
  struct Caso {
    const char* nome;
    bool pasta;  // the store's place taken by a folder
    const char* texto;
  };
  const Caso casos[] = {
      {"uma pasta no lugar", true, ""},
      {"valor fora de chave", false, "localizadorPrincipal=\"ORDEM VENDA\"\n"},
      {"linha sem igual", false, "[\\Software\\X]\nsem valor\n"},
      {"chave sem fecho", false, "[\\Software\\X\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The previous case may have left a folder or a file in this place; remove_all takes either.
    fs::remove_all(Arquivo());
    fs::create_directories(Arquivo().parent_path());
    if (c.pasta)
      fs::create_directories(Arquivo() / "dentro");
    else
      std::ofstream(Arquivo(), std::ios::binary) << c.texto;
    TRegistry r;
    EXPECT_FALSE(r.OpenKey(kChave, false));
    // Asking for creation must not start a new store over one that cannot be read, or the user's
    // old text would be lost.
    EXPECT_FALSE(r.OpenKey(kChave, true));
    EXPECT_THROW(r.ReadString("localizadorPrincipal"), ERegistryException) << "no key is open";
    EXPECT_THROW(r.WriteString("localizadorPrincipal", "\"INVOICE\""), ERegistryException);
    if (!c.pasta) {
      EXPECT_EQ(Texto(Arquivo()), c.texto);
    }
  }
}

TEST_F(Registro, OutraRaizECaminhosQueUmaLinhaNaoGuarda) {
  TRegistry r;
  r.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_FALSE(r.OpenKey(kChave, true));
  r.RootKey = HKEY_CURRENT_USER;
  // An empty path or a lone separator names no key; "]" or a line break would end the bracketed
  // heading line early.
  for (const char* k : {"", "\\", "\\Software\\a]b", "\\Software\\a\nb"})
    EXPECT_FALSE(r.OpenKey(k, true)) << k;
  EXPECT_FALSE(fs::exists(Arquivo()));
}

TEST(RegistroLocal, PastaPelaConfiguracaoDoUsuario) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // The values are copied because setenv may invalidate the pointers from getenv; afterwards the
  // pointers serve only to tell unset from empty.
  const std::string xdgAntes = xdg != nullptr ? xdg : "", homeAntes = home != nullptr ? home : "";
  unsetenv(kSettingRegistryFolder);
  setenv("KORVA_SETTINGS", "/nonexistent/korva-settings.conf", 1);
  setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  setenv("HOME", "/tmp/casa", 1);
  EXPECT_EQ(RegistryFilePath(), "/tmp/xdg/korva/registry.conf");
  // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(RegistryFilePath(), "/tmp/casa/.config/korva/registry.conf");
  setenv(kSettingRegistryFolder, "/tmp/run/out", 1);
  EXPECT_EQ(RegistryFilePath(), "/tmp/run/out/registry.conf");
  unsetenv(kSettingRegistryFolder);
  unsetenv("KORVA_SETTINGS");
  if (xdg != nullptr)
    setenv("XDG_CONFIG_HOME", xdgAntes.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  if (home != nullptr)
    setenv("HOME", homeAntes.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
