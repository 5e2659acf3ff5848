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
const std::vector<std::pair<std::string, int>>& Entries();

// The host's own certificate window (the print road's) and the editions printed from it.
const char* const kCertificateWindow = "F_CertificadoInspecao";
const std::vector<std::pair<std::string, int>>& PrintEntries();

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

// The page's own words, in the languages of the suite's login: Portuguese, Spanish, English.
enum Text {
  kChanged,
  kLogInFirst,
  kBoxWaits,
  kWindowWaits,
  kNoWindow,
  kNoControl,
  kHidden,
  kDisabled,
  kNoRow,
  kActionWants,
  kMalformed,
  kEmptyAction,
  kUnknownAction,
  kBusy,
  kEnded,
  kWhichEntry,
  kNoEntry,
  kAWindowWaits,
  kLibraryLacks,
  kCertificateNotMade,
  kCertificateNotOpen,
  kPrintWants,
  kNoEdition,
  kOrdersAreNumbers,
  kWhichOrders,
  kNoOutFolder,
  kNothingPrinted,
  kNoBoxWaits,
  kAnswerWants,
  kNoButton,
  kFileWants,
  kCloseFirst,
  kNoPages,
  kVersionWants,
  kEntryOrders,
  kEntryParameters,
  kEntryPayments,
  kEntryCertificates,
  kPrintKelvina,
  kPrintQuistal,
};
const char* const kTexts[][3] = {
    {"A janela mudou; confira e repita.", "La ventana cambió; revise y repita.",
     "The window changed; check it and try again."},
    {"Entre no sistema primeiro.", "Inicie la sesión primero.", "Log in first."},
    {"Uma mensagem espera a sua resposta.", "Un mensaje espera su respuesta.", "A message is waiting for your answer."},
    {"A janela \"%1\" espera até que a janela aberta sobre ela seja fechada.",
     "La ventana \"%1\" espera hasta que se cierre la ventana abierta sobre ella.",
     "The window \"%1\" waits until the window above it is closed."},
    {"Esta janela já foi fechada.", "Esta ventana ya se cerró.", "This window has been closed."},
    {"A janela \"%1\" não tem \"%2\".", "La ventana \"%1\" no tiene \"%2\".", "The window \"%1\" has no \"%2\"."},
    {"\"%1\" não está à vista na janela.", "\"%1\" no está a la vista en la ventana.", "\"%1\" is not shown in the window."},
    {"\"%1\" está desabilitado.", "\"%1\" está deshabilitado.", "\"%1\" is disabled."},
    {"A lista não tem a linha %1 (tem %2).", "La lista no tiene la fila %1 (tiene %2).",
     "The list has no row %1 (it has %2)."},
    {"Uma ação indica a sua janela e o que fazer nela.", "Una acción indica su ventana y qué hacer en ella.",
     "An action names its window and what to do in it."},
    {"Ação malformada: %1", "Acción mal formada: %1", "Malformed action: %1"},
    {"Ação vazia.", "Acción vacía.", "An empty action."},
    {"Ação desconhecida: \"%1\".", "Acción desconocida: \"%1\".", "Unknown action: \"%1\"."},
    {"O sistema está ocupado; tente de novo.", "El sistema está ocupado; intente de nuevo.",
     "The system is busy; try again."},
    {"A sessão terminou.", "La sesión terminó.", "The session has ended."},
    {"Qual janela?", "¿Qué ventana?", "Which window?"},
    {"A lista de janelas não tem \"%1\".", "La lista de ventanas no tiene \"%1\".", "The list of windows has no \"%1\"."},
    {"Uma janela espera a sua resposta.", "Una ventana espera su respuesta.", "A window is waiting for your answer."},
    {"O sistema não oferece a janela \"%1\".", "El sistema no ofrece la ventana \"%1\".",
     "The system does not offer the window \"%1\"."},
    {"A janela de certificados não pôde ser aberta (veja a saída do sistema).",
     "La ventana de certificados no se pudo abrir (vea la salida del sistema).",
     "The certificate window could not be opened (see the system's output)."},
    {"A janela de certificados não está aberta.", "La ventana de certificados no está abierta.",
     "The certificate window is not open."},
    {"Uma impressão indica a sua edição e as suas ordens.", "Una impresión indica su edición y sus órdenes.",
     "A print names its edition and its orders."},
    {"A edição \"%1\" não se imprime pela janela de certificados.",
     "La edición \"%1\" no se imprime desde la ventana de certificados.",
     "The edition \"%1\" does not print from the certificate window."},
    {"As ordens são números.", "Las órdenes son números.", "The orders are numbers."},
    {"Quais ordens? (os seus números)", "¿Qué órdenes? (sus números)", "Which orders? (their numbers)"},
    {"O sistema não tem pasta de saída (--out) para gravar o certificado.",
     "El sistema no tiene carpeta de salida (--out) para grabar el certificado.",
     "The system has no out folder (--out) to write the certificate into."},
    {"Nada foi impresso (veja a saída do sistema).", "No se imprimió nada (vea la salida del sistema).",
     "Nothing was printed (see the system's output)."},
    {"Nenhuma mensagem espera resposta.", "Ningún mensaje espera respuesta.", "No message is waiting for an answer."},
    {"A resposta indica um botão da mensagem.", "La respuesta indica un botón del mensaje.",
     "An answer names a button of the message."},
    {"A mensagem não tem o botão %1.", "El mensaje no tiene el botón %1.", "The message has no button %1."},
    {"Indique um arquivo, ou cancele.", "Indique un archivo, o cancele.", "Give a file name, or cancel."},
    {"Feche primeiro as janelas abertas (o Sair de cada uma, ou o botão de fechar).",
     "Cierre primero las ventanas abiertas (el Salir de cada una, o el botón de cerrar).",
     "Close the open windows first (their own Exit, or the close box)."},
    {"A janela \"%1\" não mostra páginas em \"%2\".", "La ventana \"%1\" no muestra páginas en \"%2\".",
     "The window \"%1\" shows no pages in \"%2\"."},
    {"A versão da janela é um número.", "La versión de la ventana es un número.", "The window's version is a number."},
    {"Ordens de venda de exportação", "Órdenes de venta de exportación", "Export sales orders"},
    {"Parâmetros de exportação", "Parámetros de exportación", "Export parameters"},
    {"Ordens de pagamento", "Órdenes de pago", "Payment orders"},
    {"Certificados sanitários", "Certificados sanitarios", "Sanitary certificates"},
    {"Certificado sanitário Kelvina", "Certificado sanitario Kelvina", "Kelvina sanitary certificate"},
    {"Certificado sanitário Quistal", "Certificado sanitario Quistal", "Quistal sanitary certificate"},
};

const std::vector<std::pair<std::string, int>>& Entries() {
  static const std::vector<std::pair<std::string, int>> entries = {{"Ex_F_OrdemVendaExportacao", kEntryOrders},
                                                                   {"Ex_F_ParametroExportacao", kEntryParameters},
                                                                   {"Ex_F_OrdemPagamento", kEntryPayments},
                                                                   {"F_CertificadoInspecao", kEntryCertificates}};
  return entries;
}
const std::vector<std::pair<std::string, int>>& PrintEntries() {
  static const std::vector<std::pair<std::string, int>> prints = {
      {"ex_impressao_certificado_sanitario_kelvina", kPrintKelvina},
      {"ex_impressao_certificado_sanitario_quistal", kPrintQuistal}};
  return prints;
}

// What the person reads of a control: its caption without the accelerator, else its name.
std::string ShownName(const TControl* c) {
  std::string s;
  for (size_t i = 0; i < c->Caption().size(); ++i) {
    if (c->Caption()[i] == '&' && i + 1 < c->Caption().size()) ++i;
    s += c->Caption()[i];
  }
  return Trim(s).empty() ? c->Name() : Trim(s);
}

// The criteria of a list window's filter while one is on (the criteria the list keeps
// between uses of its filter dialog), one text each: "E CAMPO OPERADOR VALOR1 VALOR2".
json FilterOf(const TCustomForm* f) {
  json out = json::array();
  auto* q = dynamic_cast<TDataSet*>(FindOwnedComponent(f, "Q_Criterio_Filtro2"));
  if (!q || !q->Active() || q->State() != dsBrowse) return out;
  for (int r = 0; r < q->RecordCount(); ++r) {
    std::string text;
    for (int i = 0; i < q->FieldCount(); ++i) {
      const std::string v = Trim(q->RowDisplayText(r, q->Fields()->Fields(i)));
      if (!v.empty()) text += (text.empty() ? "" : " ") + v;
    }
    out.push_back(text);
  }
  return out;
}

}  // namespace

LiveSession::LiveSession(HostApp& app) : app_(app) {
  ScriptedUser().Live = this;
}

LiveSession::~LiveSession() {
  if (ScriptedUser().Live == this) ScriptedUser().Live = nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  for (Job& j : queue_) j.answer->set_value(json{{"error", Say(kEnded)}});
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
    if (finished_) return json{{"error", Say(kEnded)}};
    queue_.push_back(std::move(job));
  }
  wake_.notify_all();
  if (answer.wait_for(timeout) == std::future_status::ready) return answer.get();
  // Not taken up in time: it must not run later, when nobody waits for it (one already
  // running answers all the same).
  taken->store(false);
  if (answer.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) return answer.get();
  return json{{"error", Say(kBusy)}};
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
  jobVersion_ = version_;
  if (job.changes) ++version_;
  json result;
  try {
    result = job.work();
  } catch (const ESessionEnded&) {
    running_.pop_back();
    if (!job.answered) job.answer->set_value(json{{"error", Say(kEnded)}});
    throw;
  } catch (const EScriptedUserError& e) {
    // while the session ends, a window unwinding carries its error in any wrapping
    if (stop_) {
      running_.pop_back();
      if (!job.answered) job.answer->set_value(json{{"error", Say(kEnded)}});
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
  if (job.changes && job.answered) ++version_;
  if (!job.answered) {
    job.answered = true;
    if (!job.changes) {
      // a read: what it read is the answer (the thread was idle while it ran)
      job.answer->set_value(result);
      return;
    }
    // What the work said rides on the desk it is answered with, once the thread is idle:
    // never the desk in between (a record window closed, its list not yet read again).
    json said = json::object();
    for (const char* key : {"error", "refused", "stale"})
      if (result.contains(key)) said[key] = result[key];
    owed_.push_back({job.answer, said});
  } else if (result.contains("error")) {
    // its answer went when it began to wait; what it says now shows with the next state
    notices_.push_back(result["error"].get<std::string>());
  }
}

void LiveSession::AnswerWaitingRequest() {
  ++version_;
  if (running_.empty() || running_.back()->answered) return;
  running_.back()->answered = true;
  owed_.push_back({running_.back()->answer, json::object()});
}

void LiveSession::AnswerOwed() {
  if (owed_.empty()) return;
  const json s = State();
  std::vector<Owed> owed;
  owed.swap(owed_);
  for (Owed& o : owed) {
    json a = s;
    for (auto& [key, value] : o.said.items()) a[key] = value;
    o.answer->set_value(a);
  }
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
    // Idle: no window's code runs but this loop, so the desk is as it will stay.
    AnswerOwed();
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
  AnswerOwed();
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  for (Job& j : queue_) j.answer->set_value(json{{"error", Say(kEnded)}});
  queue_.clear();
}

json LiveSession::Refuse(const std::string& why) {
  json s = State();
  s["error"] = why;
  return s;
}

int LiveSession::Language() const {
  const int l = loggedIn_ ? app_.LibraryLanguage() : 1;
  return l >= 1 && l <= 3 ? l : 1;
}

std::string LiveSession::Say(int text, const std::vector<std::string>& args) const {
  std::string s = kTexts[text][Language() - 1];
  for (size_t i = args.size(); i > 0; --i) {
    const std::string mark = "%" + std::to_string(i);
    for (size_t p = s.find(mark); p != std::string::npos; p = s.find(mark, p + args[i - 1].size()))
      s.replace(p, mark.size(), args[i - 1]);
  }
  return s;
}

std::string LiveSession::StaleRefusal(const json& r) const {
  // A request without a version (a program's, not the page's) is taken as made on the desk
  // as it is; the page sends the version of the desk the person acted on.
  if (!r.is_object() || !r.contains("version")) return "";
  if (!r["version"].is_number_integer()) return Say(kVersionWants);
  return r["version"].get<long>() == jobVersion_ ? "" : Say(kChanged);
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

json LiveSession::Unchanged(const std::string& why, bool stale) {
  // a refused request changes nothing, not even the version the page compares with
  version_ = jobVersion_;
  json s = Refuse(why);
  if (stale) s["stale"] = true;
  return s;
}

std::string LiveSession::ControlRefusal(const TScriptLine& l, TCustomForm* window) const {
  // The control an action names must be in the window, shown and enabled there: a click
  // on what the person no longer sees changes nothing.
  static const std::vector<std::string> named = {
      "type",  "click", "dblclick", "mouse",  "check",    "choose",     "page",         "pick",
      "select", "cell", "cellbutton", "cellchoose", "title", "expand", "collapse", "expand-group",
      "collapse-group", "focus", "caret", "clear", "key"};
  if (l.Args.empty() || std::find(named.begin(), named.end(), l.Command) == named.end()) return "";
  if (l.Command == "key" && l.Args.size() < 2) return "";  // a key to the focused control
  const std::string& n = l.Args[0];
  if (n.rfind('@', 0) == 0) return "";  // a view named by its dataset: the scripted user finds it
  TComponent* c = FindOwnedComponent(window, n);
  if (c == nullptr) return Say(kNoControl, {window->Caption(), n});
  const TControl* control = dynamic_cast<const TControl*>(c);
  if (auto* v = dynamic_cast<const TcxCustomGridView*>(c)) control = v->Control();
  for (const TControl* p = control; p != nullptr && p != window; p = p->Parent()) {
    if (!p->Visible()) return Say(kHidden, {ShownName(control)});
    if (!p->Enabled()) return Say(kDisabled, {ShownName(control)});
  }
  // A row it names must be one of its grid's: a click beside the rows would still move the
  // focus.
  static const std::vector<std::string> withRow = {"pick", "select", "cell", "cellbutton", "cellchoose", "expand",
                                                   "collapse"};
  if (std::find(withRow.begin(), withRow.end(), l.Command) == withRow.end() || l.Args.size() < 2) return "";
  int row = 0;
  if (!TryStrToInt(l.Args[1], row)) return "";  // new, under, key=VALUE: the scripted user checks them first
  int count = -1;
  if (auto* g = dynamic_cast<TcxGrid*>(c)) c = g->ActiveTableView();
  if (auto* v = dynamic_cast<TcxCustomGridTableView*>(c)) count = v->DataController().RecordCount();
  if (auto* g = dynamic_cast<TCustomDBGrid*>(c))
    count = g->DataSet() && g->DataSet()->Active() ? g->DataSet()->RecordCount() : 0;
  if (count >= 0 && (row < 0 || row >= count))
    return Say(kNoRow, {row < 0 ? l.Args[1] : std::to_string(row + 1), std::to_string(count)});
  return "";
}

json LiveSession::State() {
  json s{{"version", version_}, {"language", Language()}};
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
    if (Offered(name)) entries.push_back({{"entry", name}, {"caption", Say(caption)}});
  s["entries"] = entries;
  s["entriesOpen"] = ModalDepth() == 0 && !box_.open;
  const std::vector<TCustomForm*> actionable = ActionableWindows();
  json windows = json::array();
  std::vector<TCustomForm*> shown = ShownWindows();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    json w = WindowTree(*it);
    w["actionable"] = !box_.open && std::find(actionable.begin(), actionable.end(), *it) != actionable.end();
    if (json f = FilterOf(*it); !f.empty()) w["filter"] = f;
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
      if (app_.Library() && app_.Library()->Has(name)) prints.push_back({{"entry", name}, {"caption", Say(caption)}});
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
  if (!loggedIn_) return Unchanged(Say(kLogInFirst));
  if (std::string why = StaleRefusal(r); !why.empty()) return Unchanged(why, true);
  if (!r.is_object() || !r.contains("entry") || !r["entry"].is_string()) return Unchanged(Say(kWhichEntry));
  const std::string entry = r["entry"].get<std::string>();
  const auto& entries = Entries();
  if (std::none_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == entry; }))
    return Unchanged(Say(kNoEntry, {entry}));
  if (box_.open || ModalDepth() > 0) return Unchanged(Say(kAWindowWaits));
  if (!Offered(entry)) return Unchanged(Say(kLibraryLacks, {entry}));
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
  if (!f) return Refuse(Say(kCertificateNotMade));
  report_ = nullptr;
  // The print road shows its new window modeless; the person's desk shows it modal.
  if (f->Visible()) f->Hide();
  f->ShowModal();
  return State();
}

json LiveSession::Print(const json& r) {
  if (!loggedIn_) return Unchanged(Say(kLogInFirst));
  if (std::string why = StaleRefusal(r); !why.empty()) return Unchanged(why, true);
  if (box_.open) return Unchanged(Say(kBoxWaits));
  TCustomForm* window = CertificateWindow();
  const std::vector<TCustomForm*> actionable = ActionableWindows();
  if (!window || std::find(actionable.begin(), actionable.end(), window) == actionable.end())
    return Unchanged(Say(kCertificateNotOpen));
  if (!r.is_object() || !r.contains("entry") || !r["entry"].is_string() || !r.contains("orders") ||
      !r["orders"].is_array())
    return Unchanged(Say(kPrintWants));
  const std::string entry = r["entry"].get<std::string>();
  if (std::none_of(PrintEntries().begin(), PrintEntries().end(), [&](const auto& p) { return p.first == entry; }) ||
      !app_.Library()->Has(entry))
    return Unchanged(Say(kNoEdition, {entry}));
  std::string orders;
  for (const json& o : r["orders"]) {
    if (!o.is_number_integer() || o.get<long long>() < 1 || o.get<long long>() > 2147483647LL)
      return Unchanged(Say(kOrdersAreNumbers));
    orders += " " + std::to_string(o.get<long long>());
  }
  if (orders.empty()) return Unchanged(Say(kWhichOrders));
  if (app_.OutDir().empty()) return Unchanged(Say(kNoOutFolder));
  const std::string name = "certificado-" + std::to_string(++prints_);
  app_.Print("person: print" + orders + " on " + entry);
  report_ = nullptr;
  app_.RunText("print-orders" + orders + "\nprint " + entry + " as " + name + "\n", "person");
  std::ifstream in(app_.OutDir() + "/" + name + ".txt", std::ios::binary);
  if (!in) return Refuse(Say(kNothingPrinted));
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
  if (!loggedIn_) return Unchanged(Say(kLogInFirst));
  if (!r.is_object() || !r.contains("window") || !r["window"].is_string() || !r.contains("line") ||
      !r["line"].is_string())
    return Unchanged(Say(kActionWants));
  if (std::string why = StaleRefusal(r); !why.empty()) return Unchanged(why, true);
  if (box_.open) return Unchanged(Say(kBoxWaits));
  TScriptLine line;
  line.Source = "page";
  line.Number = ++lines_;
  line.Raw = r["line"].get<std::string>();
  try {
    line.Args = SplitScriptLine(line.Raw, &line.Quoted);
  } catch (const EScriptedUserError& e) {
    return Unchanged(Say(kMalformed, {e.what()}));
  }
  if (line.Args.empty()) return Unchanged(Say(kEmptyAction));
  line.Command = LowerCase(line.Args[0]);
  line.Args.erase(line.Args.begin());
  line.Quoted.erase(line.Quoted.begin());
  const auto& commands = ActionCommands();
  if (std::find(commands.begin(), commands.end(), line.Command) == commands.end())
    return Unchanged(Say(kUnknownAction, {line.Command}));
  const std::string name = r["window"].get<std::string>();
  TCustomForm* window = nullptr;
  for (TCustomForm* f : ActionableWindows())
    if (f->Name() == name) window = f;
  if (window == nullptr) {
    for (TCustomForm* f : ShownWindows())
      if (f->Name() == name) return Unchanged(Say(kWindowWaits, {f->Caption()}));
    return Unchanged(Say(kNoWindow));
  }
  if (std::string why = ControlRefusal(line, window); !why.empty()) return Unchanged(why);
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
  return json::object();
}

bool LiveSession::ModalEnding() const {
  if (modal_.empty()) return false;
  TCustomForm* f = modal_.back();
  return !FormExists(f) || !f->Visible() || f->ModalResult() != 0;
}

json LiveSession::PagePicture(const std::string& window, const std::string& control, const std::string& page,
                              std::string& png) {
  if (!loggedIn_) return json{{"error", Say(kLogInFirst)}};
  TCustomForm* form = nullptr;
  for (TCustomForm* f : ShownWindows())
    if (f->Name() == window) form = f;
  if (form == nullptr) return json{{"error", Say(kNoWindow)}};
  auto* c = dynamic_cast<TControl*>(FindOwnedComponent(form, control));
  auto* view = dynamic_cast<const IPagedView*>(c);
  if (view == nullptr) return json{{"error", Say(kNoPages, {form->Caption(), control})}};
  int n = 0;
  if (!TryStrToInt(page, n) || std::to_string(n) != page || n < 1 || n > view->PagedViewCount())
    return json{{"error", "'" + control + "' has no page '" + page + "' (" + std::to_string(view->PagedViewCount()) +
                              " pages)"}};
  png = view->PagedViewPng(n);
  return json::object();
}

json LiveSession::Answer(const json& r) {
  if (std::string why = StaleRefusal(r); !why.empty()) return Unchanged(why, true);
  if (!box_.open || box_.answered) return Unchanged(Say(kNoBoxWaits));
  if (!r.is_object()) return Unchanged(Say(kAnswerWants));
  if (box_.file) {
    if (r.contains("cancel") && r["cancel"] == true) {
      box_.result = mrCancel;
    } else if (r.contains("file") && r["file"].is_string() && !r["file"].get<std::string>().empty()) {
      box_.fileName = r["file"].get<std::string>();
      box_.result = mrOk;
    } else {
      return Unchanged(Say(kFileWants));
    }
  } else {
    if (!r.contains("result") || !r["result"].is_number_integer()) return Unchanged(Say(kAnswerWants));
    const int result = r["result"].get<int>();
    if (std::find(box_.results.begin(), box_.results.end(), result) == box_.results.end())
      return Unchanged(Say(kNoButton, {std::to_string(result)}));
    box_.result = result;
  }
  box_.answered = true;
  return json::object();
}

json LiveSession::Logout() {
  if (!loggedIn_) {
    closed_ = true;
    return State();
  }
  if (!ShownWindows().empty())
    return Refuse(Say(kCloseFirst));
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
