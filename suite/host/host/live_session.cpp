#include "suite/host/host/live_session.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/settings.h"
#include "platform/core/sysutils.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/paged_view.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/window_tree.h"
#include "suite/host/host/host_app.h"
#include "suite/host/host/web_server.h"

namespace host {

using nlohmann::json;

namespace {

// The host's menu: the window entry points of subsystems 1, 2 and 5.
const std::vector<std::pair<std::string, std::string>>& Entries() {
  static const std::vector<std::pair<std::string, std::string>> entries = {
      {"Ex_F_OrdemVendaExportacao", "Export sales orders"},
      {"Ex_F_ParametroExportacao", "Export parameters"},
      {"Ex_F_OrdemPagamento", "Payment orders"},
      {"F_CertificadoInspecao", "Sanitary certificates"}};
  return entries;
}

// The host's own certificate window (the print road's) and the editions printed from it.
const char* const kCertificateWindow = "F_CertificadoInspecao";
const std::vector<std::pair<std::string, std::string>>& PrintEntries() {
  static const std::vector<std::pair<std::string, std::string>> prints = {
      {"ex_impressao_certificado_sanitario_kelvina", "Kelvina sanitary certificate"},
      {"ex_impressao_certificado_sanitario_quistal", "Quistal sanitary certificate"}};
  return prints;
}

TCustomForm* CertificateWindow() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Name() == kCertificateWindow) return Screen->Forms(i);
  return nullptr;
}

// A word of a script line, quoted so that the line reads it back as it is.
std::string Quote(const std::string& text) {
  std::string s = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') s += '\\';
    if (c == '\n') {
      s += "\\n";
      continue;
    }
    if (c == '\t') {
      s += "\\t";
      continue;
    }
    s += c;
  }
  return s + "\"";
}

// Compares without telling by its time where the texts first differ.
bool SameSecret(const std::string& a, const std::string& b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    diff |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
  return diff == 0;
}

std::string WithoutPlace(const std::string& what) {
  // "page:3: " in front of the scripted user's message says nothing to the person
  if (what.rfind("page:", 0) == 0) {
    const size_t p = what.find(": ");
    if (p != std::string::npos) return what.substr(p + 2);
  }
  return what;
}

// The answer that keeps things as they are: Cancel, else No, else the box's last button.
int CancellingAnswer(const std::vector<int>& results) {
  for (int wanted : {mrCancel, mrNo, mrAbort, mrIgnore})
    if (std::find(results.begin(), results.end(), wanted) != results.end()) return wanted;
  return results.empty() ? mrCancel : results.back();
}

}  // namespace

LiveSession::LiveSession(HostApp& app) : app_(app) {
  ScriptedUser().Live = this;
}

LiveSession::~LiveSession() {
  if (ScriptedUser().Live == this) ScriptedUser().Live = nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  for (Job& j : queue_) j.answer->set_value(json{{"error", "the session has ended"}});
  queue_.clear();
}

const std::vector<std::string>& LiveSession::ActionCommands() {
  static const std::vector<std::string> commands = {
      "type",       "typehere",   "key",          "press",          "click",   "dblclick", "mouse",
      "check",      "choose",     "page",         "pick",           "select",  "cell",     "cellbutton",
      "cellchoose", "title",      "expand",       "collapse",       "expand-group", "collapse-group",
      "focus",      "caret",      "close",        "closebox",       "clear"};
  return commands;
}

json LiveSession::Call(std::function<json()> work, std::chrono::milliseconds timeout, bool changes) {
  Job job;
  job.work = std::move(work);
  job.changes = changes;
  job.answer = std::make_shared<std::promise<json>>();
  job.taken = std::make_shared<std::atomic<bool>>(true);
  std::future<json> answer = job.answer->get_future();
  auto taken = job.taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) return json{{"error", "the session has ended"}};
    queue_.push_back(std::move(job));
  }
  wake_.notify_all();
  if (answer.wait_for(timeout) == std::future_status::ready) return answer.get();
  // Not taken up in time: it must not run later, when nobody waits for it (one already
  // running answers all the same).
  taken->store(false);
  if (answer.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) return answer.get();
  return json{{"error", "the windows are busy; try again"}};
}

void LiveSession::Stop() {
  stop_ = true;
  wake_.notify_all();
}

bool LiveSession::NextJob(Job& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return !queue_.empty() || stop_; });
  while (!queue_.empty()) {
    job = std::move(queue_.front());
    queue_.pop_front();
    if (job.taken->load()) return true;
    job.answer->set_value(json{{"error", "dropped"}});
  }
  return false;
}

void LiveSession::RunJob(Job& job) {
  running_.push_back(&job);
  // The state the work answers with carries the version of what it changed; a mere read
  // of the state changes nothing, so the page's polls see "unchanged" until something does.
  if (job.changes) ++version_;
  json result;
  try {
    result = job.work();
  } catch (const ESessionEnded&) {
    running_.pop_back();
    if (!job.answered) job.answer->set_value(json{{"error", "the session has ended"}});
    throw;
  } catch (const EScriptedUserError& e) {
    // while the session ends, a window unwinding carries its error in any wrapping
    if (stop_) {
      running_.pop_back();
      if (!job.answered) job.answer->set_value(json{{"error", "the session has ended"}});
      throw ESessionEnded(e.what());
    }
    result = Refuse(WithoutPlace(e.what()));
  } catch (const Exception& e) {
    result = Refuse(e.ClassName() + ": " + e.Message);
  } catch (const std::exception& e) {
    result = Refuse(e.what());
  }
  running_.pop_back();
  // answered before it ended (it waited for the person): what it did since is news
  if (job.changes && (job.answered || result.value("deferred", false))) ++version_;
  if (result.value("deferred", false) && !job.answered) {
    // an answer to a box, or an action that closed a modal window: its request waits for
    // what the code does next
    job.answered = true;
    deferred_.push_back(job.answer);
    return;
  }
  if (!job.answered) {
    job.answered = true;
    job.answer->set_value(result);
  } else if (result.contains("error")) {
    // its answer went when it began to wait; what it says now shows with the next state
    notices_.push_back(result["error"].get<std::string>());
  }
  AnswerDeferred();
}

void LiveSession::AnswerWaitingRequest() {
  ++version_;
  AnswerDeferred();
  if (running_.empty() || running_.back()->answered) return;
  running_.back()->answered = true;
  running_.back()->answer->set_value(State());
}

void LiveSession::AnswerDeferred() {
  if (deferred_.empty()) return;
  const json s = State();
  for (auto& a : deferred_) a->set_value(s);
  deferred_.clear();
}

void LiveSession::ServeUntil(const std::function<bool()>& done, TCustomForm* window) {
  bool closeTried = false;
  while (!done()) {
    if (stop_) {
      // The session ends: the window's own close road first (boxes get cancelling answers).
      if (window == nullptr) return;
      if (!closeTried && FormExists(window) && window->Visible()) {
        closeTried = true;
        app_.Print("host: the session ends; closing " + window->Name());
        try {
          TUser(window).CloseBox();
        } catch (const EScriptedUserError&) {
          // the window is gone or closed meanwhile
        }
        continue;
      }
      throw ESessionEnded("the session ended while " + window->Name() +
                          " was open; what it had not saved was not saved");
    }
    Job job;
    if (NextJob(job)) RunJob(job);
  }
}

void LiveSession::Run() {
  auto print = ScriptedUser().OnTranscriptLine;
  ScriptedUser().OnTranscriptLine = [this](const std::string& l) { app_.Print("screen: " + l); };
  try {
    ServeUntil([this] { return closed_; }, nullptr);
  } catch (const ESessionEnded& e) {
    app_.Print(std::string("host: ") + e.what());
  }
  ScriptedUser().OnTranscriptLine = print;
  AnswerDeferred();
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  for (Job& j : queue_) j.answer->set_value(json{{"error", "the session has ended"}});
  queue_.clear();
}

json LiveSession::Refuse(const std::string& why) {
  json s = State();
  s["error"] = why;
  return s;
}

std::vector<TCustomForm*> LiveSession::ShownWindows() const {
  // A modal window whose result is set is closing: it goes as soon as its loop sees it,
  // unless its close road asks something first (a box is waiting): it stays under the box.
  std::vector<TCustomForm*> out;
  for (TCustomForm* f : Screen->VisibleForms())
    if (!(f->Modal() && f->ModalResult() != 0) || box_.open) out.push_back(f);
  return out;
}

std::vector<TCustomForm*> LiveSession::ActionableWindows() const {
  // As on the desktop: a modal window keeps the person out of the windows under it.
  std::vector<TCustomForm*> out;
  for (TCustomForm* f : ShownWindows()) {
    out.push_back(f);
    if (f->Modal()) break;
  }
  return out;
}

namespace {

// A row an action names must be one of its grid's: a click beside the rows would still
// move the focus, and a refused action changes nothing.
std::string RowRefusal(const TScriptLine& l, TCustomForm* window) {
  static const std::vector<std::string> withRow = {"pick", "select", "cell", "cellbutton", "cellchoose", "expand",
                                                   "collapse"};
  if (std::find(withRow.begin(), withRow.end(), l.Command) == withRow.end() || l.Args.size() < 2) return "";
  int row = 0;
  if (!TryStrToInt(l.Args[1], row)) return "";  // new, under, key=VALUE: the scripted user checks them first
  TComponent* c = FindOwnedComponent(window, l.Args[0]);
  int count = -1;
  if (auto* g = dynamic_cast<TcxGrid*>(c)) c = g->ActiveTableView();
  if (auto* v = dynamic_cast<TcxCustomGridTableView*>(c)) count = v->DataController().RecordCount();
  if (auto* g = dynamic_cast<TCustomDBGrid*>(c))
    count = g->DataSet() && g->DataSet()->Active() ? g->DataSet()->RecordCount() : 0;
  if (count >= 0 && (row < 0 || row >= count))
    return "'" + l.Args[0] + "' has no row " + l.Args[1] + " (" + std::to_string(count) + " rows)";
  return "";
}

}  // namespace

json LiveSession::State() {
  json s{{"version", version_}};
  if (closed_) {
    s["phase"] = "closed";
    return s;
  }
  if (!loggedIn_) {
    s["phase"] = "login";
    s["user"] = KorvaSetting(kSettingUser).empty() ? "KORVA" : KorvaSetting(kSettingUser);
    s["company"] = 1;
    return s;
  }
  s["phase"] = "desk";
  s["user"] = user_;
  json entries = json::array();
  for (const auto& [name, caption] : Entries())
    if (Offered(name)) entries.push_back({{"entry", name}, {"caption", caption}});
  s["entries"] = entries;
  s["entriesOpen"] = ModalDepth() == 0 && !box_.open;
  const std::vector<TCustomForm*> actionable = ActionableWindows();
  json windows = json::array();
  std::vector<TCustomForm*> shown = ShownWindows();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    json w = WindowTree(*it);
    w["actionable"] = !box_.open && std::find(actionable.begin(), actionable.end(), *it) != actionable.end();
    windows.push_back(w);
  }
  s["windows"] = windows;
  if (box_.open) {
    json b{{"kind", box_.kind}, {"title", box_.title}, {"text", box_.text}};
    json buttons = json::array();
    for (size_t i = 0; i < box_.buttons.size(); ++i)
      buttons.push_back({{"caption", box_.buttons[i]}, {"result", box_.results[i]}});
    b["buttons"] = buttons;
    if (box_.file) {
      b["file"] = true;
      b["fileName"] = box_.fileName;
    }
    s["box"] = b;
  }
  // On the certificate window: the editions it prints, and the pages of the last print.
  if (TCustomForm* c = CertificateWindow(); c && std::find(shown.begin(), shown.end(), c) != shown.end()) {
    json prints = json::array();
    for (const auto& [name, caption] : PrintEntries())
      if (app_.Library() && app_.Library()->Has(name)) prints.push_back({{"entry", name}, {"caption", caption}});
    s["prints"] = prints;
    if (!report_.is_null()) s["report"] = report_;
  }
  if (!notices_.empty()) {
    s["notices"] = notices_;
    notices_.clear();
  }
  return s;
}

json LiveSession::Login(const json& r) {
  if (loggedIn_) return Refuse("this session is already logged in");
  if (!r.is_object() || !r.contains("user") || !r["user"].is_string() || !r.contains("password") ||
      !r["password"].is_string())
    return Refuse("the login wants a user and a password");
  const std::string user = Trim(r["user"].get<std::string>());
  const std::string password = r["password"].get<std::string>();
  int company = 1, language = 1;
  if (r.contains("company")) {
    // a code of the company table's NUMBER(4) (an unsigned one past 63 bits reads negative)
    if (!r["company"].is_number_integer() || r["company"].get<long long>() < 1 || r["company"].get<long long>() > 9999)
      return Refuse("the company is a whole number from 1 to 9999");
    company = static_cast<int>(r["company"].get<long long>());
  }
  if (r.contains("language")) {
    if (!r["language"].is_number_integer() || r["language"].get<long long>() < 1 || r["language"].get<long long>() > 3)
      return Refuse("the language is 1 (Português), 2 (Español) or 3 (English)");
    language = static_cast<int>(r["language"].get<long long>());
  }
  // The embedded database knows the suite's user by the host's settings: the name and the
  // password typed must be those (no password set: an empty one).
  const std::string expectedUser = KorvaSetting(kSettingUser).empty() ? "KORVA" : KorvaSetting(kSettingUser);
  const bool sameUser = SameText(user, expectedUser);
  if (!(SameSecret(password, KorvaSetting(kSettingPassword)) && sameUser)) {
    app_.Print("host: login refused for " + OneLine(user));
    json s = Refuse("The user name or the password is wrong.");
    s["refused"] = true;
    return s;
  }
  const int failed = app_.RunText("session " + Quote("DEFAULT COMPANY=" + std::to_string(company)) +
                                      " LANGUAGE=" + std::to_string(language) + "\nsession-login\ndbsync\n",
                                  "login");
  if (failed > 0) return Refuse("the session could not be handed over to the library (see the host's output)");
  loggedIn_ = true;
  user_ = expectedUser;
  app_.Print("host: " + user_ + " logged in (company " + std::to_string(company) + ", language " +
             std::to_string(language) + ")");
  return State();
}

json LiveSession::Open(const json& r) {
  if (!loggedIn_) return Refuse("log in first");
  if (!r.is_object() || !r.contains("entry") || !r["entry"].is_string()) return Refuse("which entry point?");
  const std::string entry = r["entry"].get<std::string>();
  const auto& entries = Entries();
  if (std::none_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == entry; }))
    return Refuse("no entry point " + entry + " in the host's list");
  if (box_.open || ModalDepth() > 0) return Refuse("a window is waiting for your answer");
  if (!Offered(entry)) return Refuse("the library has no entry point " + entry);
  app_.Print("person: call " + entry);
  if (entry == kCertificateWindow) return OpenCertificateWindow();
  app_.RunText("call " + entry + " modal\n", "person");
  return State();
}

bool LiveSession::Offered(const std::string& entry) {
  if (!app_.Library()) return false;
  if (entry != kCertificateWindow) return app_.Library()->Has(entry);
  return std::any_of(PrintEntries().begin(), PrintEntries().end(),
                     [&](const auto& p) { return app_.Library()->Has(p.first); });
}

// The certificate window the host keeps (made at its first use, with its designed values),
// shown modally as the host shows it before a print.
json LiveSession::OpenCertificateWindow() {
  if (!CertificateWindow()) app_.RunText("print-window certificate\n", "person");
  TCustomForm* f = CertificateWindow();
  if (!f) return Refuse("the certificate window could not be made (see the host's output)");
  report_ = nullptr;
  // The print road shows its new window modeless; the person's desk shows it modal.
  if (f->Visible()) f->Hide();
  f->ShowModal();
  return State();
}

json LiveSession::Print(const json& r) {
  if (!loggedIn_) return Refuse("log in first");
  if (box_.open) return Refuse("a message box is waiting for your answer");
  TCustomForm* window = CertificateWindow();
  const std::vector<TCustomForm*> actionable = ActionableWindows();
  if (!window || std::find(actionable.begin(), actionable.end(), window) == actionable.end())
    return Refuse("the certificate window is not open");
  if (!r.is_object() || !r.contains("entry") || !r["entry"].is_string() || !r.contains("orders") ||
      !r["orders"].is_array())
    return Refuse("a print names its edition and its orders");
  const std::string entry = r["entry"].get<std::string>();
  if (std::none_of(PrintEntries().begin(), PrintEntries().end(), [&](const auto& p) { return p.first == entry; }) ||
      !app_.Library()->Has(entry))
    return Refuse("no edition " + entry + " prints from the certificate window");
  std::string orders;
  for (const json& o : r["orders"]) {
    if (!o.is_number_integer() || o.get<long long>() < 1 || o.get<long long>() > 2147483647LL)
      return Refuse("the orders are numbers");
    orders += " " + std::to_string(o.get<long long>());
  }
  if (orders.empty()) return Refuse("which orders? (their numbers)");
  if (app_.OutDir().empty()) return Refuse("the host has no out folder (--out) to write the certificate into");
  const std::string name = "certificado-" + std::to_string(++prints_);
  app_.Print("person: print" + orders + " on " + entry);
  report_ = nullptr;
  app_.RunText("print-orders" + orders + "\nprint " + entry + " as " + name + "\n", "person");
  std::ifstream in(app_.OutDir() + "/" + name + ".txt", std::ios::binary);
  if (!in) return Refuse("nothing was printed (see the host's output)");
  std::ostringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  json pages = json::array();
  for (size_t start = 0;;) {
    const size_t end = text.find("\f\n", start);
    pages.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  report_ = {{"entry", entry}, {"name", name}, {"pages", pages}};
  ++version_;
  return State();
}

json LiveSession::Act(const json& r) {
  if (!loggedIn_) return Refuse("log in first");
  if (!r.is_object() || !r.contains("window") || !r["window"].is_string() || !r.contains("line") ||
      !r["line"].is_string())
    return Refuse("an action names its window and its line");
  if (box_.open) return Refuse("a message box is waiting for your answer");
  TScriptLine line;
  line.Source = "page";
  line.Number = ++lines_;
  line.Raw = r["line"].get<std::string>();
  try {
    line.Args = SplitScriptLine(line.Raw, &line.Quoted);
  } catch (const EScriptedUserError& e) {
    return Refuse(std::string("malformed action: ") + e.what());
  }
  if (line.Args.empty()) return Refuse("an empty action");
  line.Command = LowerCase(line.Args[0]);
  line.Args.erase(line.Args.begin());
  line.Quoted.erase(line.Quoted.begin());
  const auto& commands = ActionCommands();
  if (std::find(commands.begin(), commands.end(), line.Command) == commands.end())
    return Refuse("unknown action '" + line.Command + "'");
  const std::string name = r["window"].get<std::string>();
  TCustomForm* window = nullptr;
  for (TCustomForm* f : ActionableWindows())
    if (f->Name() == name) window = f;
  if (window == nullptr) {
    for (TCustomForm* f : ShownWindows())
      if (f->Name() == name) return Refuse("window " + name + " waits until the window above it closes");
    return Refuse("no window " + name + " is shown");
  }
  if (std::string why = RowRefusal(line, window); !why.empty()) return Refuse(why);
  // What the person typed into a password edit stays out of the host's output.
  std::string shown = line.Raw;
  if ((line.Command == "type" || line.Command == "typehere") && !line.Args.empty()) {
    TWinControl* target = line.Command == "typehere"
                              ? window->FocusedControl()
                              : dynamic_cast<TWinControl*>(FindOwnedComponent(window, line.Args[0]));
    if (auto* e = dynamic_cast<TCustomEdit*>(target); e && e->PasswordChar != 0) shown = line.Command + " ****";
  }
  app_.Print("person: " + name + ": " + OneLine(shown));
  TScriptRunner runner(ScriptedUser());
  runner.RunLineIn(line, window);
  // The window closed: the code that showed it goes on (a list reads its rows again), and
  // the person sees the desk once it did, not the one in between.
  if (ModalEnding()) return json{{"deferred", true}};
  return State();
}

bool LiveSession::ModalEnding() const {
  if (modal_.empty()) return false;
  TCustomForm* f = modal_.back();
  return !FormExists(f) || !f->Visible() || f->ModalResult() != 0;
}

json LiveSession::PagePicture(const std::string& window, const std::string& control, const std::string& page,
                              std::string& png) {
  if (!loggedIn_) return json{{"error", "log in first"}};
  TCustomForm* form = nullptr;
  for (TCustomForm* f : ShownWindows())
    if (f->Name() == window) form = f;
  if (form == nullptr) return json{{"error", "no window " + window + " is shown"}};
  auto* c = dynamic_cast<TControl*>(FindOwnedComponent(form, control));
  auto* view = dynamic_cast<const IPagedView*>(c);
  if (view == nullptr) return json{{"error", "window " + window + " shows no report pages in '" + control + "'"}};
  int n = 0;
  if (!TryStrToInt(page, n) || std::to_string(n) != page || n < 1 || n > view->PagedViewCount())
    return json{{"error", "'" + control + "' has no page '" + page + "' (" + std::to_string(view->PagedViewCount()) +
                              " pages)"}};
  png = view->PagedViewPng(n);
  return json::object();
}

json LiveSession::Answer(const json& r) {
  if (!box_.open || box_.answered) return Refuse("no box is waiting for an answer");
  if (!r.is_object()) return Refuse("an answer names a button");
  if (box_.file) {
    if (r.contains("cancel") && r["cancel"] == true) {
      box_.result = mrCancel;
    } else if (r.contains("file") && r["file"].is_string() && !r["file"].get<std::string>().empty()) {
      box_.fileName = r["file"].get<std::string>();
      box_.result = mrOk;
    } else {
      return Refuse("a file dialog wants a file name, or cancel");
    }
  } else {
    if (!r.contains("result") || !r["result"].is_number_integer()) return Refuse("an answer names a button");
    const int result = r["result"].get<int>();
    if (std::find(box_.results.begin(), box_.results.end(), result) == box_.results.end())
      return Refuse("the box has no button " + std::to_string(result));
    box_.result = result;
  }
  box_.answered = true;
  return json{{"deferred", true}};
}

json LiveSession::Logout() {
  if (!loggedIn_) {
    closed_ = true;
    return State();
  }
  if (!ShownWindows().empty())
    return Refuse("close the open windows first (their own Sair, or the close box)");
  closed_ = true;
  app_.Print("host: " + user_ + " logged out");
  return State();
}

void LiveSession::RunModal(TCustomForm* form) {
  AnswerWaitingRequest();
  modal_.push_back(form);
  try {
    ServeUntil([this] { return ModalEnding(); }, form);
  } catch (...) {
    modal_.pop_back();
    throw;
  }
  modal_.pop_back();
  ++version_;
}

int LiveSession::AnswerBox(const std::string& kind, const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons, const std::vector<int>& results) {
  if (stop_) return CancellingAnswer(results);
  Box saved = box_;  // a box shown while answering another (an error of its handler) comes back to it
  box_ = Box{};
  box_.open = true;
  box_.kind = kind;
  box_.title = title;
  box_.text = text;
  box_.buttons = buttons;
  box_.results = results;
  AnswerWaitingRequest();
  try {
    ServeUntil([this] { return box_.answered || stop_; }, nullptr);
  } catch (...) {
    box_ = saved;
    throw;
  }
  const int result = box_.answered ? box_.result : CancellingAnswer(results);
  box_ = saved;
  ++version_;
  return result;
}

bool LiveSession::ChooseFile(const std::string& kind, const std::string& title, std::string& fileName) {
  if (stop_) return false;
  Box saved = box_;
  box_ = Box{};
  box_.open = true;
  box_.file = true;
  box_.kind = kind;
  box_.title = title;
  box_.fileName = fileName;
  AnswerWaitingRequest();
  ServeUntil([this] { return box_.answered || stop_; }, nullptr);
  const bool ok = box_.answered && box_.result == mrOk;
  if (ok) fileName = box_.fileName;
  box_ = saved;
  ++version_;
  return ok;
}

bool LiveSession::AnswerPrintDialog() {
  return AnswerBox("PrintDialog", "Print", "", {"OK", "Cancel"}, {mrOk, mrCancel}) == mrOk;
}

}  // namespace host
