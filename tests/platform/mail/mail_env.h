#pragma once
// The mail library's settings for a test: a fresh random key, no settings file, no extra
// CA unless the test trusts one; a temporary folder removed afterwards.
#include <sodium.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace mailtest {

class MailEnvironment {
 public:
  MailEnvironment() {
    char tmpl[] = "/tmp/korva-mail-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("KORVA_SETTINGS", (dir_ + "/no-settings.conf").c_str(), 1);
    unsetenv("KORVA_MAIL_CA_FILE");
    NewKey();
  }
  ~MailEnvironment() {
    unsetenv("KORVA_MAIL_KEY");
    unsetenv("KORVA_MAIL_CA_FILE");
    unsetenv("KORVA_SETTINGS");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  MailEnvironment(const MailEnvironment&) = delete;
  MailEnvironment& operator=(const MailEnvironment&) = delete;

  const std::string& Dir() const { return dir_; }
  // A new random key in KORVA_MAIL_KEY.
  void NewKey() {
    if (sodium_init() < 0) return;
    unsigned char key[32];
    randombytes_buf(key, sizeof key);
    char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, key, sizeof key, sodium_base64_VARIANT_ORIGINAL);
    setenv("KORVA_MAIL_KEY", text, 1);
    sodium_memzero(key, sizeof key);
  }
  void TrustCa(const std::string& file) { setenv("KORVA_MAIL_CA_FILE", file.c_str(), 1); }
  // A random password of printable characters, with an accent, made per test so a search
  // of the output for it means something.
  static std::string RandomPassword() {
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string s = "Ç";
    for (int i = 0; i < 14; ++i) s += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return s;
  }

 private:
  std::string dir_;
};

}  // namespace mailtest
