/*
 * Sends one mail over SMTP with libcurl and protects mail passwords with libsodium. Enviar hands
 * its arguments to Send, which checks them, builds the URL, headers and MIME parts, and runs one
 * blocking transfer. Encrypt and Decrypt read the key from the settings at each call and share one
 * layout: Base64 of nonce, MAC and ciphertext. A failure they detect comes back as 0 or an empty
 * string, without a reason.
 */
#include "platform/mail/sendmail.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sodium.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/settings.h"

namespace {

// ---- sending ----

bool HasLineBreak(const std::string& s) {
  // A CR or LF inside a value would end its header line and start another one, so Send refuses
  // such values.
  return s.find_first_of("\r\n") != std::string::npos;
}

bool PlainAscii(const std::string& s) {
  // The unsigned type matters: as plain char, UTF-8 bytes could be negative. Tabs and other
  // control characters also count as not plain.
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string Base64(const unsigned char* data, size_t size) {
  // The encoded length counts a terminating zero: 45 bytes need 61, and 60 remain after the
  // resize.
  std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

// A subject outside plain ASCII goes as UTF-8 encoded words, folded so that no line of the
// header grows long; a word never splits a character.
std::string SubjectHeader(const std::string& subject) {
  if (PlainAscii(subject)) return "Subject: " + subject;
  std::string out = "Subject:";
  size_t i = 0;
  while (i < subject.size()) {
    size_t end = i;
    while (end < subject.size()) {
      size_t next = end + 1;
      while (next < subject.size() && (static_cast<unsigned char>(subject[next]) & 0xC0) == 0x80) ++next;
      // 45 bytes make 60 Base64 characters, 72 with the 12 of the word's markers, within the 75
      // allowed for an encoded word. A three-byte character starting at offset 44 would reach 47,
      // so it moves to the next word.
      if (next - i > 45) break;
      end = next;
    }
    // Without this, end would stay at i and the outer loop would never advance.
    if (end == i) end = subject.size();  // a malformed run: send the rest in one word
    // The line break followed by the space of the next word folds the header; mail readers drop
    // that gap between encoded words.
    if (i > 0) out += "\r\n";
    out += " =?UTF-8?B?" + Base64(reinterpret_cast<const unsigned char*>(subject.data()) + i, end - i) + "?=";
    i = end;
  }
  return out;
}

std::string DateHeader() {
  // Both tables follow the numbering of std::tm (0 is Sunday, 0 is January). Fixed names keep the
  // header independent of the process locale, and gmtime_r matches the literal +0000.
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "Date: %s, %02d %s %04d %02d:%02d:%02d +0000", days[t.tm_wday], t.tm_mday,
                months[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

// The extra trusted CA goes into the store beside the system's ones.
CURLcode AddTrustedCa(CURL*, void* sslctx, void* userp) {
  // userp is the address of caFile in Send, which stays alive until the transfer ends. The store
  // belongs to the SSL context and isn't freed here. A file that can't be loaded makes the
  // connection fail.
  const auto* file = static_cast<const std::string*>(userp);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
  return X509_STORE_load_file(store, file->c_str()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// Returning less than the size given would make libcurl abort the transfer; without a callback it
// would write the data to stdout.
size_t Discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

void CurlInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One deleter serves the four libcurl types: the overload is chosen by the pointer's type.
struct CurlDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
  void operator()(curl_mime* m) const { curl_mime_free(m); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
template <typename T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

bool Append(CurlPtr<curl_slist>& list, const std::string& line) {
  // On failure the old list stays untouched and owned. On success the returned head is usually the
  // same pointer, so it must be released first, or reset would free the list it is about to hold.
  curl_slist* l = curl_slist_append(list.get(), line.c_str());
  if (l == nullptr) return false;
  (void)list.release();
  list.reset(l);
  return true;
}

// libcurl keeps only pointers to the recipient list, the headers, the MIME tree and caFile, so
// these locals must live until curl_easy_perform returns.
bool Send(const std::string& host, int port, const std::string& user, const std::string& password,
          const std::string& from, const std::string& to, const std::string& subject,
          const std::string& attachment, const std::string& body, bool login, bool secure,
          const std::string& contentType) {
  if (host.empty() || port <= 0 || port > 65535 || from.empty() || to.empty()) return false;
  if (HasLineBreak(host) || HasLineBreak(from) || HasLineBreak(to) || HasLineBreak(subject) ||
      HasLineBreak(contentType))
    return false;
  CurlInitOnce();

  CurlPtr<CURL> h(curl_easy_init());
  CurlPtr<CURLU> url(curl_url());
  if (!h || !url) return false;
  // Port 465 speaks TLS from the first byte (smtps). On another port, such as 587, a secure send
  // starts as plain smtp and is upgraded by STARTTLS.
  const bool implicitTls = secure && port == 465;
  if (curl_url_set(url.get(), CURLUPART_SCHEME, implicitTls ? "smtps" : "smtp", 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, std::to_string(port).c_str(), 0) != CURLUE_OK)
    return false;

  CURL* c = h.get();
  // No trace of the conversation anywhere: it carries the login.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_CURLU, url.get());
  // Up to 30 seconds to connect and 300 for the whole transfer, attachment included; the caller is
  // blocked meanwhile.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // CURLUSESSL_ALL makes TLS a condition: if the server doesn't offer it, the transfer fails
  // instead of going on in plain text.
  if (secure) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  const std::string caFile = KorvaSetting(kSettingMailCaFile);
  if (!caFile.empty()) {
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &AddTrustedCa);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &caFile);
  }
  if (login) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  }
  // These are the envelope addresses, used for delivery; the From and To that the reader sees are
  // added as headers below. The recipient text is passed whole, as one entry.
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  CurlPtr<curl_slist> rcpt;
  if (!Append(rcpt, to)) return false;
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

  CurlPtr<curl_slist> headers;
  if (!Append(headers, DateHeader()) || !Append(headers, "From: " + from) || !Append(headers, "To: " + to) ||
      !Append(headers, SubjectHeader(subject)))
    return false;
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  CurlPtr<curl_mime> mime(curl_mime_init(c));
  if (!mime) return false;
  curl_mimepart* text = curl_mime_addpart(mime.get());
  std::string type = contentType.empty() ? "text/plain" : contentType;
  // "text/html" becomes "text/html; charset=UTF-8"; a type that names its own charset is left as
  // it is.
  if (type.find("charset") == std::string::npos) type += "; charset=UTF-8";
  if (text == nullptr || curl_mime_data(text, body.data(), body.size()) != CURLE_OK ||
      curl_mime_type(text, type.c_str()) != CURLE_OK ||
      curl_mime_encoder(text, "quoted-printable") != CURLE_OK)
    return false;
  if (!attachment.empty()) {
    curl_mimepart* file = curl_mime_addpart(mime.get());
    // A file that can't be read fails here, before any connection is made. Its content is read
    // during the transfer.
    if (file == nullptr || curl_mime_filedata(file, attachment.c_str()) != CURLE_OK ||
        curl_mime_encoder(file, "base64") != CURLE_OK)
      return false;
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  return curl_easy_perform(c) == CURLE_OK;
}

// ---- password protection ----

constexpr size_t kNonce = crypto_secretbox_NONCEBYTES;
constexpr size_t kMac = crypto_secretbox_MACBYTES;

// The key of the setting, wiped by its owner after use.
struct MailKey {
  std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
  bool ok = false;
  MailKey() {
    // sodium_init gives 1 when it was already initialised, so only a negative result is a failure.
    if (sodium_init() < 0) return;
    std::string text = KorvaSetting(kSettingMailKey);
    size_t len = 0;
    // The key is accepted only when the text decodes to exactly the key's size; a missing,
    // malformed or short setting leaves ok false.
    ok = sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &len, nullptr,
                           sodium_base64_VARIANT_ORIGINAL) == 0 &&
         len == bytes.size();
    sodium_memzero(text.data(), text.size());
  }
  ~MailKey() { sodium_memzero(bytes.data(), bytes.size()); }
  MailKey(const MailKey&) = delete;
  MailKey& operator=(const MailKey&) = delete;
};

}  // namespace

// The unnamed parameters are accepted and ignored. Only the value 1 turns on login or the secure
// connection, and exceptions become 0 too.
int Enviar(const std::string&, int, const std::string&, const std::string&, const std::string& HostSmtp,
           int PortaSmtp, const std::string& UsuarioSmtp, const std::string& SenhaSmtp,
           const std::string& Remetente, const std::string&, const std::string& Destinatario,
           const std::string& Assunto, const std::string& Anexo, const std::string& Corpo, int Autenticacao,
           int ConexaoSegura, const std::string& TipoConteudo, int, int) {
  try {
    return Send(HostSmtp, PortaSmtp, UsuarioSmtp, SenhaSmtp, Remetente, Destinatario, Assunto, Anexo, Corpo,
                Autenticacao == 1, ConexaoSegura == 1, TipoConteudo)
               ? 1
               : 0;
  } catch (...) {
    return 0;
  }
}

std::string Encrypt(const std::string& Senha) {
  MailKey key;
  if (!key.ok) return "";
  // An empty password still takes the 24 bytes of nonce and 16 of MAC.
  std::vector<unsigned char> out(kNonce + kMac + Senha.size());
  // A new nonce for each call, so the same password gives a different text each time. It is stored
  // in front because Decrypt needs it.
  randombytes_buf(out.data(), kNonce);
  crypto_secretbox_easy(out.data() + kNonce, reinterpret_cast<const unsigned char*>(Senha.data()),
                        Senha.size(), out.data(), key.bytes.data());
  return Base64(out.data(), out.size());
}

std::string Decrypt(const std::string& SenhaProtegida) {
  if (SenhaProtegida.empty()) return "";
  MailKey key;
  if (!key.ok) return "";
  std::vector<unsigned char> raw(SenhaProtegida.size());
  size_t len = 0;
  if (sodium_base642bin(raw.data(), raw.size(), SenhaProtegida.data(), SenhaProtegida.size(), nullptr, &len,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len < kNonce + kMac)
    return "";
  // The length check above keeps this unsigned subtraction from wrapping around.
  std::string plain(len - kNonce - kMac, '\0');
  // The MAC is verified before anything is decrypted, so an altered text or another key gives an
  // empty result.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), raw.data() + kNonce,
                                 len - kNonce, raw.data(), key.bytes.data()) != 0)
    return "";
  return plain;
}
