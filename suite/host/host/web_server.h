#pragma once
// korva-host --serve: the library's windows in the person's browser (docs/browser.md).
#include <functional>
#include <string>

#include "suite/host/host/live_session.h"

namespace host {

class HostApp;

struct ServeOptions {
  std::string Address = "127.0.0.1";  // loopback unless told
  int Port = 0;                       // 0: a free port
};

// "ADDR:PORT", "ADDR" or ":PORT" into options; throws std::runtime_error when malformed.
void ParseListen(const std::string& text, ServeOptions& options);

// The checks every request passes before its route (token, host, origin); "" when it may
// go on, else why it is refused. token: the one the request carries.
struct RequestFacts {
  std::string Method, Path, Host, Origin, FetchSite, ContentType, Token;
};
std::string RequestRefusal(const RequestFacts& request, const std::string& sessionToken,
                           const std::vector<std::string>& origins);

// The page with its style and script, their nonce set.
std::string PageHtml(const std::string& nonce);

// Serves one person's session until it is closed (or the process is told to stop);
// onListening gets the address to open (with the token) once the port is bound.
// Returns the process's exit code.
int Serve(HostApp& app, const ServeOptions& options, const std::function<void(const std::string&)>& onListening);

}  // namespace host
