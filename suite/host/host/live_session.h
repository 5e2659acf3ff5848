#pragma once
// One person's session at a browser (korva-host --serve, docs/browser.md): the person logs
// in, opens the host's entry points and acts in the windows the library shows. The page
// sends the scripted user's own actions (script lines) and draws the window tree it gets
// back; a modal window or a message box waits for the person's answer.
//
// Everything of the window model runs on the host's user-interface thread (the thread that
// calls Run). Requests from the server's threads reach it through Call, which queues the
// work and waits for its answer: the state of the desk once the work ended, or once it
// began to wait for the person (a modal window opened, a box was shown).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/script.h"

namespace host {

class HostApp;

// The session is ending and the window did not close by itself: it unwinds without saving.
class ESessionEnded : public EScriptedUserError {
 public:
  using EScriptedUserError::EScriptedUserError;
};

class LiveSession : public TLiveUser {
 public:
  explicit LiveSession(HostApp& app);
  ~LiveSession() override;
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // ---- any thread ----
  // Runs work on the user-interface thread; its answer, or {"error": ...} when the thread
  // did not take it up within timeout (it is then dropped, not run later).
  // changes: false for work that only reads (the state), which leaves the version as it is.
  nlohmann::json Call(std::function<nlohmann::json()> work,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30), bool changes = true);
  // Ends the session (a signal): windows get their close box, boxes their cancelling answer.
  void Stop();
  bool Finished() const { return finished_; }

  // ---- user-interface thread ----
  // Serves the person's requests until the session is closed.
  void Run();
  // The desk as the page draws it: phase, entry points, windows (bottom to top), the box
  // waiting for an answer, notices.
  nlohmann::json State();
  // Whether the desk is still at version since, with nothing to say: a poll is answered
  // "unchanged" without the desk being built.
  bool UnchangedSince(long since) const { return since == version_ && notices_.empty(); }
  // {"user", "password", "company", "language"}: the suite's login; hands the session over.
  nlohmann::json Login(const nlohmann::json& request);
  // {"entry"}: a window entry point of the host's list.
  nlohmann::json Open(const nlohmann::json& request);
  // {"window", "line"}: one action of the scripted user in a shown window.
  nlohmann::json Act(const nlohmann::json& request);
  // {"result"} (a button's modal result) or {"file"} / {"cancel": true} for a file dialog.
  nlohmann::json Answer(const nlohmann::json& request);
  // {"entry", "orders"}: prints a certificate edition of the orders from the certificate
  // window (the print road, docs/printing.md); its pages come with the desk as "report".
  nlohmann::json Print(const nlohmann::json& request);
  // A page of a shown window's report viewer as a PNG picture into png, drawn from the pages
  // the viewer holds (nothing is read from a file); {} when drawn, else {"error"}.
  nlohmann::json PagePicture(const std::string& window, const std::string& control, const std::string& page,
                             std::string& png);
  // Closes the session; refused while windows are open (their own close roads come first).
  nlohmann::json Logout();

  // The window actions a page may send (script commands).
  static const std::vector<std::string>& ActionCommands();

  // TLiveUser
  void RunModal(TCustomForm* form) override;
  int AnswerBox(const std::string& kind, const std::string& title, const std::string& text,
                const std::vector<std::string>& buttons, const std::vector<int>& results) override;
  bool ChooseFile(const std::string& kind, const std::string& title, std::string& fileName) override;
  bool AnswerPrintDialog() override;

 private:
  struct Job {
    std::function<nlohmann::json()> work;
    std::shared_ptr<std::promise<nlohmann::json>> answer;
    std::shared_ptr<std::atomic<bool>> taken;  // the caller still waits, the work may run
    bool answered = false;
    bool changes = true;  // may change the desk: the version grows
  };
  // A request whose work is done (or waits for the person): answered with the desk once the
  // thread is idle again, with what its work said (an error) on top.
  struct Owed {
    std::shared_ptr<std::promise<nlohmann::json>> answer;
    nlohmann::json said;
  };
  // Runs jobs until done() holds; while the session ends, gives the window its close box.
  void ServeUntil(const std::function<bool()>& done, TCustomForm* window);
  bool NextJob(Job& job);
  void RunJob(Job& job);
  // The person's request that led here now waits: it is answered once the thread is idle.
  void AnswerWaitingRequest();
  // Answers the requests owed with the desk as it is (the thread is idle: no code of a
  // window runs but the loop that waits for the person).
  void AnswerOwed();
  std::vector<Owed> owed_;
  // Whether the innermost modal window served is done: its loop ends at the next turn.
  bool ModalEnding() const;
  std::vector<TCustomForm*> modal_;  // modal windows being served, innermost last
  nlohmann::json Refuse(const std::string& why);
  // Refuses a request that came too late: it counts as no change at all.
  nlohmann::json Unchanged(const std::string& why, bool stale = false);
  // The session's interface language: 1 Portuguese (also before the login), 2 Spanish, 3 English.
  int Language() const;
  // A text of the page's own in the session's language, %1, %2... replaced by the args.
  std::string Say(int text, const std::vector<std::string>& args = {}) const;
  // Why the request may not run on the desk as it is now: it was made on another version.
  std::string StaleRefusal(const nlohmann::json& request) const;
  // Why an action's control may not take it: gone, hidden or disabled (empty: it may).
  std::string ControlRefusal(const TScriptLine& line, TCustomForm* window) const;
  nlohmann::json OpenCertificateWindow();
  bool Offered(const std::string& entry);
  std::vector<TCustomForm*> ShownWindows() const;
  std::vector<TCustomForm*> ActionableWindows() const;

  HostApp& app_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::vector<Job*> running_;  // jobs running, innermost last
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  bool loggedIn_ = false;
  bool closed_ = false;
  std::string user_;
  int lines_ = 0;  // the person's actions so far (their line numbers)
  long version_ = 0;
  long jobVersion_ = 0;  // the version the job now running found (before it counts itself)
  std::vector<std::string> notices_;
  int prints_ = 0;            // certificates printed in this session (their file names)
  nlohmann::json report_;     // the last one's pages, shown while its window is

  struct Box {
    bool open = false;
    std::string kind, title, text;
    std::vector<std::string> buttons;
    std::vector<int> results;
    bool file = false;  // an open or save dialog
    std::string fileName;
    bool answered = false;
    int result = 0;
  };
  Box box_;
};

}  // namespace host
