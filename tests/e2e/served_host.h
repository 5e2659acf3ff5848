#pragma once
// korva-host --serve as a program: started on a folder of its own (host_run.h), it prints
// the address to open; the tests talk to it as a page does, or drive a browser to it.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "e2e/host_run.h"

namespace e2e {

class ServedHost {
 public:
  // Starts the host with the arguments (host_run.h's HostFolder::Args) and --serve, on the
  // loopback and a free port, or at the address given (without listen: as the host chooses
  // by default).
  explicit ServedHost(const std::string& args, bool listen = true, const std::string& at = "127.0.0.1:0") {
    const std::string cmd =
        "exec " + BuildDir() + "/bin/korva-host " + args + " --serve" + (listen ? " --listen " + at : "") + " 2>&1";
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pipe_ = fdopen(fds[0], "r");
    // Read a byte at a time up to the address: what follows is the reader's.
    const std::regex address(R"(open ((https?)://([^/ ]+):(\d+)/\?token=([0-9a-f]+)))");
    std::string l;
    char c;
    while (pipe_ && ::read(fileno(pipe_), &c, 1) == 1) {
      out_ += c;
      if (c != '\n') {
        l += c;
        continue;
      }
      std::smatch m;
      if (std::regex_search(l, m, address)) {
        url_ = m[1];
        scheme_ = m[2];
        host_ = m[3];
        port_ = std::stoi(m[4]);
        token_ = m[5];
        break;
      }
      l.clear();
    }
    // The rest of the output is read as it comes: a full pipe would stop the host.
    if (pipe_)
      reader_ = std::thread([this] {
        char buf[4096];
        size_t n;
        ssize_t got;
        while ((got = ::read(fileno(pipe_), buf, sizeof buf)) > 0) {
          n = static_cast<size_t>(got);
          std::lock_guard<std::mutex> lock(mutex_);
          out_.append(buf, n);
        }
      });
  }
  // A host still serving is told to end its session (as a signal does) and waited for.
  ~ServedHost() {
    if (pipe_) {
      Stop();
      Finish();
    }
  }
  void Stop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  bool Serving() const { return port_ > 0; }
  const std::string& Url() const { return url_; }
  int Port() const { return port_; }
  const std::string& Token() const { return token_; }
  std::string Origin() const { return scheme_ + "://" + host_ + ":" + std::to_string(port_); }

  // A client as the page is: its token, its origin.
  httplib::Headers PageHeaders() const { return {{"X-Korva-Token", token_}, {"Origin", Origin()}}; }
  httplib::Result Get(const std::string& path, const httplib::Headers& headers) {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    return c.Get(path.c_str(), headers);
  }
  httplib::Result Post(const std::string& path, const std::string& body, const httplib::Headers& headers,
                       const char* type = "application/json") {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    return c.Post(path.c_str(), headers, body, type);
  }
  // The page's requests: the desk they answer (an "error" key when refused).
  nlohmann::json State() { return Json(Get("/api/state", PageHeaders())); }
  nlohmann::json Send(const std::string& path, const nlohmann::json& body) {
    return Json(Post(path, body.dump(), PageHeaders()));
  }
  nlohmann::json Act(const std::string& window, const std::string& line) {
    return Send("/api/act", {{"window", window}, {"line", line}});
  }
  static nlohmann::json Json(const httplib::Result& r) {
    if (!r) return nlohmann::json{{"error", "no answer"}};
    nlohmann::json j = nlohmann::json::parse(r->body, nullptr, false);
    return j.is_discarded() ? nlohmann::json{{"error", "not JSON: " + r->body}} : j;
  }

  // Waits for the host to end; its whole output and exit code.
  HostRun Finish() {
    if (reader_.joinable()) reader_.join();
    HostRun r;
    if (pipe_) std::fclose(pipe_);
    pipe_ = nullptr;
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    r.out = out_;
    return r;
  }
  // What the host printed so far.
  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
  }

 private:
  FILE* pipe_ = nullptr;
  pid_t pid_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::string out_, url_, token_, scheme_, host_;
  int port_ = 0;
};

// A text member of an object, empty when it has none (read by reference: GCC 12's release
// build takes the converting read for a null dereference).
inline std::string TextOf(const nlohmann::json& j, const char* key) {
  if (!j.is_object()) return "";
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get_ref<const std::string&>() : std::string();
}

// The window of the desk by name (nullptr when not shown).
inline const nlohmann::json* ShownWindow(const nlohmann::json& desk, const std::string& name) {
  if (!desk.contains("windows")) return nullptr;
  for (const auto& w : desk["windows"])
    if (TextOf(w, "name") == name) return &w;
  return nullptr;
}

// A control's node anywhere in a window tree.
inline const nlohmann::json* TreeNode(const nlohmann::json& tree, const std::string& name) {
  if (TextOf(tree, "name") == name && tree.contains("kind")) return &tree;
  if (tree.is_object() && tree.contains("controls"))
    for (const auto& c : tree["controls"])
      if (const nlohmann::json* n = TreeNode(c, name)) return n;
  return nullptr;
}

}  // namespace e2e
