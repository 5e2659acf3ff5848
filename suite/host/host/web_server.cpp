#include "suite/host/host/web_server.h"

#include <httplib.h>
#include <signal.h>
#include <sys/random.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "suite/host/host/host_app.h"
#include "suite/host/web/page_assets.h"

namespace host {

using nlohmann::json;

namespace {

std::atomic<bool> g_stop{false};

void OnStopSignal(int) {
  g_stop = true;
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  size_t got = 0;
  while (got < bytes) {
    const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) throw std::runtime_error("no random bytes for the session's token");
    got += static_cast<size_t>(n);
  }
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : raw) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

bool SameToken(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
  for (size_t p = 0; (p = s.find(what, p)) != std::string::npos; p += with.size()) s.replace(p, what.size(), with);
}

}  // namespace

void ParseListen(const std::string& text, ServeOptions& o) {
  const size_t colon = text.rfind(':');
  std::string address = colon == std::string::npos ? text : text.substr(0, colon);
  if (address.size() > 1 && address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
  if (!address.empty()) o.Address = address;
  if (colon != std::string::npos) {
    const std::string port = text.substr(colon + 1);
    int p = -1;
    if (!TryStrToInt(port, p) || p < 0 || p > 65535)
      throw std::runtime_error("--listen wants ADDRESS:PORT with a port from 0 to 65535, not '" + text + "'");
    o.Port = p;
  }
  if (o.Address.empty()) throw std::runtime_error("--listen wants ADDRESS:PORT, not '" + text + "'");
}

std::string RequestRefusal(const RequestFacts& r, const std::string& token, const std::vector<std::string>& origins) {
  // The name the browser reached us by: another name is another site (DNS rebinding).
  bool knownHost = false;
  for (const std::string& o : origins) knownHost = knownHost || o == "http://" + r.Host;
  if (!knownHost) return "unknown host";
  if (!r.Origin.empty() && std::find(origins.begin(), origins.end(), r.Origin) == origins.end())
    return "requests from another origin are refused";
  if (!r.FetchSite.empty() && r.FetchSite != "same-origin" && r.FetchSite != "none")
    return "requests from another site are refused";
  if (!SameToken(r.Token, token)) return "the session's token is missing or wrong";
  if (r.Method == "POST") {
    if (r.Origin.empty()) return "requests from another origin are refused";
    if (r.ContentType.rfind("application/json", 0) != 0) return "an action is sent as JSON";
  }
  return "";
}

std::string PageHtml(const std::string& nonce) {
  std::string html = web::kPageHtml;
  ReplaceAll(html, "/*PAGE_CSS*/", web::kPageCss);
  ReplaceAll(html, "/*PAGE_JS*/", web::kPageJs);
  ReplaceAll(html, "PAGE_NONCE", nonce);
  return html;
}

int Serve(HostApp& app, const ServeOptions& options, const std::function<void(const std::string&)>& onListening) {
  LiveSession session(app);
  const std::string token = RandomHex(32);
  httplib::Server server;
  server.set_payload_max_length(1 << 20);
  int port = options.Port;
  if (port == 0)
    port = server.bind_to_any_port(options.Address);
  else if (!server.bind_to_port(options.Address, port))
    port = -1;
  if (port < 0) throw std::runtime_error("cannot listen on " + options.Address + ":" + std::to_string(options.Port));
  const bool v6 = options.Address.find(':') != std::string::npos;
  const std::string hostPort = (v6 ? "[" + options.Address + "]" : options.Address) + ":" + std::to_string(port);
  std::vector<std::string> origins = {"http://" + hostPort};
  if (options.Address == "127.0.0.1" || options.Address == "::1")
    origins.push_back("http://localhost:" + std::to_string(port));

  auto facts = [](const httplib::Request& q) {
    RequestFacts f;
    f.Method = q.method;
    f.Path = q.path;
    f.Host = q.get_header_value("Host");
    f.Origin = q.get_header_value("Origin");
    f.FetchSite = q.get_header_value("Sec-Fetch-Site");
    f.ContentType = q.get_header_value("Content-Type");
    f.Token = q.path == "/" ? q.get_param_value("token") : q.get_header_value("X-Korva-Token");
    return f;
  };
  auto sendJson = [](httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
  };
  server.set_pre_routing_handler([&](const httplib::Request& q, httplib::Response& res) {
    const std::string why = RequestRefusal(facts(q), token, origins);
    if (why.empty()) return httplib::Server::HandlerResponse::Unhandled;
    sendJson(res, json{{"error", why}}, 403);
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
    const std::string nonce = RandomHex(16);
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; script-src 'nonce-" + nonce + "'; style-src 'nonce-" + nonce +
                       "'; img-src data: blob:; connect-src 'self'; base-uri 'none'; form-action 'none'; "
                       "frame-ancestors 'none'");
    res.set_content(PageHtml(nonce), "text/html; charset=utf-8");
  });
  server.Get("/api/state", [&](const httplib::Request& q, httplib::Response& res) {
    long since = -1;
    if (q.has_param("since")) since = std::atol(q.get_param_value("since").c_str());
    sendJson(res, session.Call(
                      [&session, since] {
                        json s = session.State();
                        if (since >= 0 && s.value("version", -1L) == since && !s.contains("notices"))
                          return json{{"unchanged", true}};
                        return s;
                      },
                      std::chrono::seconds(30), false));
  });
  // A page of a report viewer, as the page fetches it (with its token) to show it as a blob.
  server.Get("/api/page", [&](const httplib::Request& q, httplib::Response& res) {
    if (!q.has_param("window") || !q.has_param("control") || !q.has_param("page")) {
      sendJson(res, json{{"error", "a page names its window, its control and its number"}}, 400);
      return;
    }
    auto png = std::make_shared<std::string>();
    const std::string window = q.get_param_value("window"), control = q.get_param_value("control"),
                      page = q.get_param_value("page");
    const json answer = session.Call(
        [&session, window, control, page, png] { return session.PagePicture(window, control, page, *png); },
        std::chrono::seconds(30), false);
    if (answer.contains("error")) {
      sendJson(res, answer, 404);
      return;
    }
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(*png, "image/png");
  });
  // The person's requests: a body of JSON each, run on the windows' thread.
  auto route = [&](const std::string& path, json (LiveSession::*call)(const json&)) {
    server.Post(path, [&, call](const httplib::Request& q, httplib::Response& res) {
      json body = json::parse(q.body, nullptr, false);
      if (body.is_discarded()) {
        sendJson(res, session.Call([&session] {
          json s = session.State();
          s["error"] = "malformed request: its body is no JSON";
          return s;
        }), 400);
        return;
      }
      json answer = session.Call([&session, call, body] { return (session.*call)(body); });
      if (answer.value("refused", false)) std::this_thread::sleep_for(std::chrono::seconds(1));
      sendJson(res, answer, answer.contains("error") && !answer.contains("phase") ? 409 : 200);
    });
  };
  route("/api/login", &LiveSession::Login);
  route("/api/open", &LiveSession::Open);
  route("/api/act", &LiveSession::Act);
  route("/api/answer", &LiveSession::Answer);
  route("/api/print", &LiveSession::Print);
  server.Post("/api/logout", [&](const httplib::Request&, httplib::Response& res) {
    sendJson(res, session.Call([&session] { return session.Logout(); }));
  });

  g_stop = false;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  struct sigaction oldInt {}, oldTerm {};
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
  std::atomic<bool> done{false};
  std::thread watcher([&] {
    while (!done) {
      if (g_stop) {
        session.Stop();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::thread listener([&] { server.listen_after_bind(); });
  onListening("http://" + hostPort + "/?token=" + token);
  session.Run();
  done = true;
  // the last answer (the logout's) is on its way
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server.stop();
  listener.join();
  watcher.join();
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  app.Print("host: the session is closed");
  return 0;
}

}  // namespace host
