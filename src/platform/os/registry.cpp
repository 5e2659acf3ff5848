/*
 * Keeps registry keys in a text file of [path] lines, each followed by its name=value lines. Le
 * parses the whole file into a Loja, Acha finds a key in it and Grava writes all of it back.
 * TRegistry holds just the open flag and the key's path, not the contents, so each query or write
 * reads the file afresh and sees what was saved since. Names and values pass through Escapa on the
 * way out and Desescapa on the way in; the two must stay inverses.
 */
#include "platform/os/registry.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/core/settings.h"

namespace {

namespace fs = std::filesystem;

const char* const kArquivo = "registry.conf";

struct Chave {
  std::string Caminho;  // as first written
  std::vector<std::pair<std::string, std::string>> Valores;
};
using Loja = std::vector<Chave>;

// Folds only ASCII letters; accented ones must match exactly.
std::string Minusculas(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool Iguais(const std::string& a, const std::string& b) {
  return Minusculas(a) == Minusculas(b);
}

// "\A\B" from "A\B\", "\\A\\B" and the like; nullopt for a path a line cannot hold.
std::optional<std::string> Normaliza(const std::string& caminho) {
  std::string out, parte;
  for (size_t i = 0; i <= caminho.size(); ++i) {
    // One step past the end a backslash is supplied, which flushes the last part: "A\B" gives
    // "\A\B". Empty parts drop out, so a path of backslashes alone gives nullopt.
    const char c = i < caminho.size() ? caminho[i] : '\\';
    // Paths are written unescaped, so these would break the [path] line.
    if (c == '\n' || c == '\r' || c == ']') return std::nullopt;
    if (c != '\\') {
      parte += c;
      continue;
    }
    if (!parte.empty()) out += "\\" + parte;
    parte.clear();
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// Keeps each entry on one line. A name also needs its '=' escaped, since the first bare one ends
// it: "a=b" is written as "a\=b", while a value may hold '=' as it is.
std::string Escapa(const std::string& s, bool nome) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (nome && (c == '=' || c == '[' || c == '#'))
      out += std::string("\\") + c;  // not a key or note line
    else
      out += c;
  }
  return out;
}

// Undoes Escapa from pos up to an unescaped '=' (nome) or the end of the line.
std::string Desescapa(const std::string& s, size_t& pos, bool nome) {
  std::string out;
  for (; pos < s.size(); ++pos) {
    char c = s[pos];
    if (nome && c == '=') return out;
    if (c == '\\' && pos + 1 < s.size()) {
      c = s[++pos];
      out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
      continue;
    }
    out += c;
  }
  return out;
}

// The store's text; nullopt when a store exists but cannot be read.
std::optional<Loja> Le(const std::string& arquivo) {
  Loja loja;
  if (arquivo.empty()) return loja;
  std::error_code ec;
  const fs::file_status st = fs::status(arquivo, ec);
  // Checked before ec, which may be set for a missing file too.
  if (st.type() == fs::file_type::not_found) return loja;
  if (ec || st.type() != fs::file_type::regular) return std::nullopt;
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream texto;
  texto << in.rdbuf();
  if (in.bad()) return std::nullopt;
  std::istringstream linhas(texto.str());
  std::string linha;
  Chave* atual = nullptr;
  while (std::getline(linhas, linha)) {
    if (linha.empty() || linha[0] == '#') continue;
    if (linha[0] == '[') {
      if (linha.back() != ']') return std::nullopt;
      loja.push_back({linha.substr(1, linha.size() - 2), {}});
      // push_back may move the keys, so the pointer is taken anew after each one.
      atual = &loja.back();
      continue;
    }
    // A malformed line fails the whole read; a partly read store written back by Grava would lose
    // the rest.
    if (atual == nullptr) return std::nullopt;
    size_t pos = 0;
    std::string nome = Desescapa(linha, pos, true);
    if (pos >= linha.size()) return std::nullopt;  // no '='
    ++pos;
    atual->Valores.emplace_back(std::move(nome), Desescapa(linha, pos, false));
  }
  return loja;
}

// A folder readable by its owner only, made when missing.
bool PreparaPasta(const fs::path& pasta) {
  std::error_code ec;
  if (fs::is_directory(pasta, ec)) return true;
  if (pasta.has_parent_path()) fs::create_directories(pasta.parent_path(), ec);
  // The second test accepts a folder that another process made in the meantime.
  return ::mkdir(pasta.c_str(), 0700) == 0 || fs::is_directory(pasta, ec);
}

// Writes the whole store into a new file beside it, then puts it in its place.
bool Grava(const std::string& arquivo, const Loja& loja) {
  if (arquivo.empty()) return false;
  const fs::path destino(arquivo);
  if (!PreparaPasta(destino.parent_path())) return false;
  std::string texto = "# The user's registry keys, written by the library.\n";
  for (const Chave& k : loja) {
    texto += "[" + k.Caminho + "]\n";
    for (const auto& [nome, valor] : k.Valores)
      texto += Escapa(nome, true) + "=" + Escapa(valor, false) + "\n";
  }
  // In the same folder, so the rename stays within one file system and replaces the old store in
  // one step.
  std::string modelo = arquivo + ".XXXXXX";
  const int fd = ::mkstemp(modelo.data());  // made readable by its owner only
  if (fd < 0) return false;
  bool ok = true;
  // write may take only part of the text, so the loop goes on from feito.
  for (size_t feito = 0; ok && feito < texto.size();) {
    const ssize_t n = ::write(fd, texto.data() + feito, texto.size() - feito);
    if (n <= 0)
      ok = false;
    else
      feito += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the store's name
  // on an incomplete file.
  ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
  // close stands first so that it runs even after a failure.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(modelo.c_str(), arquivo.c_str()) == 0;
  if (!ok) ::unlink(modelo.c_str());
  return ok;
}

// The pointer is into loja and holds until a key is added. The whole path must match: with only
// "\A\B" kept, "\A" is not found.
Chave* Acha(Loja& loja, const std::string& caminho) {
  for (Chave& k : loja)
    if (Iguais(k.Caminho, caminho)) return &k;
  return nullptr;
}

}  // namespace

std::string RegistryFilePath() {
  std::string pasta = KorvaSetting(kSettingRegistryFolder);
  if (pasta.empty()) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg != nullptr && *xdg != '\0')
      pasta = std::string(xdg) + "/korva";
    else if (home != nullptr && *home != '\0')
      pasta = std::string(home) + "/.config/korva";
    else
      return "";
  }
  return (fs::path(pasta) / kArquivo).string();
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  // A failed open thus leaves no key open, not the former one.
  CloseKey();
  if (RootKey != HKEY_CURRENT_USER) return false;
  std::optional<std::string> caminho = Normaliza(Key);
  if (!caminho) return false;
  const std::string arquivo = RegistryFilePath();
  std::optional<Loja> loja = Le(arquivo);
  if (!loja) return false;
  if (Acha(*loja, *caminho) == nullptr) {
    if (!CanCreate) return false;
    loja->push_back({*caminho, {}});
    // A new key is saved at once, even without values.
    if (!Grava(arquivo, *loja)) return false;
  }
  open_ = true;
  currentPath_ = *caminho;
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  currentPath_.clear();
}

bool TRegistry::KeyExists(const std::string& Key) {
  std::optional<std::string> caminho = Normaliza(Key);
  if (RootKey != HKEY_CURRENT_USER || !caminho) return false;
  std::optional<Loja> loja = Le(RegistryFilePath());
  return loja && Acha(*loja, *caminho) != nullptr;
}

bool TRegistry::ValueExists(const std::string& Name) {
  if (!open_) return false;
  std::optional<Loja> loja = Le(RegistryFilePath());
  Chave* k = loja ? Acha(*loja, currentPath_) : nullptr;
  if (k == nullptr) return false;
  for (const auto& v : k->Valores)
    if (Iguais(v.first, Name)) return true;
  return false;
}

std::string TRegistry::ReadString(const std::string& Name) {
  if (!open_) throw ERegistryException("Invalid registry key: no key is open");
  std::optional<Loja> loja = Le(RegistryFilePath());
  Chave* k = loja ? Acha(*loja, currentPath_) : nullptr;
  if (k == nullptr) return "";
  for (const auto& v : k->Valores)
    if (Iguais(v.first, Name)) return v.second;
  return "";
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  const std::string falha = "Failed to set data for '" + Name + "'";
  if (!open_) throw ERegistryException(falha);
  const std::string arquivo = RegistryFilePath();
  std::optional<Loja> loja = Le(arquivo);
  if (!loja) throw ERegistryException(falha);
  Chave* k = Acha(*loja, currentPath_);
  // The key may have gone from the file since OpenKey; it is then made again.
  if (k == nullptr) {
    loja->push_back({currentPath_, {}});
    k = &loja->back();
  }
  bool achou = false;
  for (auto& v : k->Valores)
    if (Iguais(v.first, Name)) {
      // The name keeps the letter case it was first written with.
      v.second = Value;
      achou = true;
    }
  if (!achou) k->Valores.emplace_back(Name, Value);
  if (!Grava(arquivo, *loja)) throw ERegistryException(falha);
}
