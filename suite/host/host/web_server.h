#pragma once
// korva-host --serve: the library's windows in the person's browser (docs/browser.md).
#include <functional>
#include <string>
#include <vector>

#include "suite/host/host/live_session.h"

namespace host {

class HostApp;

// Settings of a server beyond the loopback (docs/settings.md): its TLS certificate (chain)
// and private key, PEM files.
inline constexpr const char* kSettingServeCertFile = "KORVA_SERVE_CERT_FILE";
inline constexpr const char* kSettingServeKeyFile = "KORVA_SERVE_KEY_FILE";

struct ServeOptions {
  std::string Address = "127.0.0.1";  // loopback unless told
  int Port = 0;                       // 0: a free port
  std::string CertFile, KeyFile;      // set: served over TLS (PrepareServe)
};

// "ADDR:PORT", "ADDR" or ":PORT" into options; throws std::runtime_error when malformed.
void ParseListen(const std::string& text, ServeOptions& options);

// Whether the address is a numeric loopback one (127.0.0.0/8, ::1).
bool IsLoopback(const std::string& address);

// Before anything runs: an address beyond the loopback is served over TLS only, with the
// certificate and key of the settings; throws std::runtime_error, saying what is missing,
// when they are not set or cannot be used.
void PrepareServe(ServeOptions& options);

// The checks every request passes before its route (token, host, origin); "" when it may
// go on, else why it is refused. token: the one the request carries.
struct RequestFacts {
  std::string Method, Path, Host, Origin, FetchSite, ContentType, Token;
};
std::string RequestRefusal(const RequestFacts& request, const std::string& sessionToken,
                           const std::vector<std::string>& origins);

// The token a request's head carries (the page's `?token=`, else the X-Korva-Token header),
// read from the head's text as it came ("METHOD TARGET VERSION\r\nName: value\r\n...").
std::string HeadToken(const std::string& head);

// Whether a JSON text nests arrays and objects deeper than depth, told without parsing it.
bool NestsDeeper(const std::string& text, int depth);

// A text the person sent, as one line of the output: line breaks and other control
// characters escaped (\n, \r, \t, \xHH), so that no text of theirs reads as a line of its own.
std::string OneLine(const std::string& text);

// Whether an Accept-Encoding header's value takes gzip: named (or as "*") and not at q=0.
bool AcceptsGzip(const std::string& acceptEncoding);

// The text in gzip's format (zlib's default level).
std::string Gzip(const std::string& text);

// The page with its style and script, their nonce set.
std::string PageHtml(const std::string& nonce);

// Serves one person's session until it is closed (or the process is told to stop);
// onListening gets the address to open (with the token) once the port is bound.
// Returns the process's exit code.
int Serve(HostApp& app, const ServeOptions& options, const std::function<void(const std::string&)>& onListening);

}  // namespace host
