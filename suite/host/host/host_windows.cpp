// The host's commands on windows as code sees them: datasets (state, row, fields, cached
// updates), a window's lifetime and the variable a module keeps it in.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/data/dataset.h"
#include "platform/data/fields.h"
#include "platform/ui/forms.h"
#include "suite/host/host/host_app.h"

namespace host {

namespace {

// Puts the script line's place in front of the message. Being noreturn, it can stand as the last
// statement of the lookup lambdas in WindowCommand, which then need no dummy return value.
[[noreturn]] void Stop(const TScriptLine& line, const std::string& why) {
  throw EScriptedUserError(line.Where() + ": " + why);
}

// Joins names for the error messages; an empty list reads "none", so the sentence around it still
// makes sense.
std::string Names(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string s;
  for (size_t i = 0; i < names.size(); ++i) s += (i > 0 ? ", " : "") + names[i];
  return s;
}

// Gives the same "Name (Class)" shape that KnownWindow takes apart when it reads the transcript.
std::string WindowText(const TCustomForm* f) {
  return f->Name() + " (" + f->ClassName() + ")";
}

// Walks the ownership tree depth first, a component before what it owns, so datasets owned by a
// nested component are found too. The order matters: the dataset lookup takes the first name that
// matches.
void CollectDataSets(TComponent* c, std::vector<TDataSet*>& out) {
  for (int i = 0; i < c->ComponentCount(); ++i) {
    TComponent* k = c->Components(i);
    if (auto* ds = dynamic_cast<TDataSet*>(k)) out.push_back(ds);
    CollectDataSets(k, out);
  }
}

// The windows that exist, by component name first, then by class name.
TCustomForm* FindWindow(const std::string& name) {
  // Two full passes rather than one test with "or": a component name on a later form must win over
  // a class name on an earlier one.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->Name(), name)) return Screen->Forms(i);
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->ClassName(), name)) return Screen->Forms(i);
  return nullptr;
}

std::vector<std::string> WindowNames() {
  std::vector<std::string> names;
  for (int i = 0; i < Screen->FormCount(); ++i) names.push_back(WindowText(Screen->Forms(i)));
  return names;
}

// A window name or class the run has seen: shown (transcript), made by CreateForm, or
// existing now.
bool KnownWindow(const std::string& name) {
  // An existing window settles it; the form variables and the transcript are needed for windows
  // that have been freed since. Without them expect-window could not tell a freed window from a
  // misspelt name.
  if (FindWindow(name) != nullptr) return true;
  for (const TFormVariable& v : FormVariables())
    if (SameText(v.Name, name) || SameText(v.ClassName, name)) return true;
  for (const TTranscriptEntry& e : ScriptedUser().Transcript()) {
    if (e.Kind != "ShowModal" && e.Kind != "Show") continue;
    // "F_Pedido (TF_Pedido)"
    size_t open = e.Text.find(" (");
    // For "F_Pedido (TF_Pedido)", 20 characters, open is 8: the name is the first 8 characters,
    // and the class starts at 10 and runs for 20 - 8 - 3 = 9, which leaves out the closing
    // parenthesis.
    if (open == std::string::npos) continue;
    std::string n = e.Text.substr(0, open);
    std::string k = e.Text.substr(open + 2, e.Text.size() - open - 3);
    if (SameText(n, name) || SameText(k, name)) return true;
  }
  return false;
}

const char* StateName(TDataSetState s) {
  // These words are part of the script language: expect-dataset compares its argument with them,
  // so renaming one changes what scripts must say.
  switch (s) {
    case dsInactive:
      return "inactive";
    case dsBrowse:
      return "browse";
    case dsEdit:
      return "edit";
    case dsInsert:
      return "insert";
    case dsSetKey:
      return "setkey";
    case dsCalcFields:
      return "calcfields";
    case dsFilter:
      return "filter";
    default:
      return "other";
  }
}

std::string FieldText(TField* f) {
  // The name is tested before the value, so a secret field shows **** even when it is null. An
  // ordinary null prints without quotes, which keeps it apart from a field holding the text
  // "(null)".
  if (IsSecretName(f->FieldName())) return "****";
  return f->IsNull() ? "(null)" : "\"" + f->AsString() + "\"";
}

std::string YesNo(bool b) {
  return b ? "yes" : "no";
}

}  // namespace

// Returns false only when the command is none of those handled here, and true once one has run,
// even if its expectation failed. Malformed lines and unknown names leave by exception through
// Stop instead.
bool HostApp::WindowCommand(const TScriptLine& line, TScriptRunner& runner) {
  const std::string& c = line.Command;
  const auto& a = line.Args;
  // DATASET or WINDOW.DATASET: in the window the line acts in, or the one named
  auto dataset = [&](const std::string& pedido) -> TDataSet* {
    TCustomForm* w = nullptr;
    std::string name = pedido;
    // Splits at the first dot: "F_Pedido.Q_Itens" looks for Q_Itens in F_Pedido, while "Q_Itens"
    // alone uses the window the line acts in.
    size_t dot = pedido.find('.');
    if (dot != std::string::npos) {
      w = FindWindow(pedido.substr(0, dot));
      if (w == nullptr)
        Stop(line, "no window " + pedido.substr(0, dot) + " exists; windows: " + Names(WindowNames()));
      name = pedido.substr(dot + 1);
    } else {
      // The runner's own error is replaced by one that tells the script writer how to name a
      // window.
      try {
        w = runner.ActingWindow();
      } catch (const EScriptedUserError&) {
        Stop(line, "dataset " + pedido + ": no window is shown (name one: WINDOW." + pedido + ")");
      }
    }
    std::vector<TDataSet*> all;
    CollectDataSets(w, all);
    std::vector<std::string> names;
    // The names gathered on the way serve only the error below, which is reached after every
    // dataset has been passed over, so its list is complete.
    for (TDataSet* ds : all) {
      if (SameText(ds->Name(), name)) return ds;
      names.push_back(ds->Name());
    }
    Stop(line, "window " + WindowText(w) + " has no dataset " + name + "; its datasets: " + Names(names));
  };
  auto field = [&](TDataSet* ds, const std::string& name) -> TField* {
    if (TField* f = ds->FindField(name)) return f;
    std::vector<std::string> names;
    for (int i = 0; i < ds->Fields()->Count(); ++i) names.push_back(ds->Fields()->Fields(i)->FieldName());
    Stop(line, "dataset " + ds->Name() + " has no field " + name + "; its fields: " + Names(names));
  };
  auto yes = [&](const std::string& w) {
    // The words are compared exactly, in lower case: "Yes" stops the line instead of counting as
    // no.
    if (w == "yes" || w == "true" || w == "on") return true;
    if (w == "no" || w == "false" || w == "off") return false;
    Stop(line, "expected yes or no, not '" + w + "'");
  };
  auto number = [&](const std::string& w) {
    int n = 0;
    if (!TryStrToInt(w, n)) Stop(line, "'" + w + "' is not a whole number");
    return n;
  };

  if (c == "dataset") {
    // dataset DATASET [FIELD...|*]: prints its state, row, ends, cached updates and the
    // fields asked for
    if (a.empty()) Stop(line, "dataset wants a dataset name");
    TDataSet* ds = dataset(a[0]);
    // The record count and the pending updates are asked only of an open dataset; a closed one
    // reports 0 rows and nothing pending.
    Print("dataset " + ds->Name() + ": " + StateName(ds->State()) + ", row " + std::to_string(ds->RecNo()) +
          " of " + std::to_string(ds->Active() ? ds->RecordCount() : 0) + ", eof " + YesNo(ds->Eof()) +
          ", bof " + YesNo(ds->Bof()) + ", updates pending " +
          YesNo(ds->CachedUpdates() && ds->Active() && ds->UpdatesPending()));
    // The fields are all looked up before the first is printed, so an unknown name stops the line
    // with no field shown, though the state line is already out. Only a bare * means every field;
    // a quoted "*" is taken as a field name.
    std::vector<TField*> shown;
    for (size_t i = 1; i < a.size(); ++i) {
      if (a[i] == "*" && !line.Quoted[i])
        for (int k = 0; k < ds->Fields()->Count(); ++k) shown.push_back(ds->Fields()->Fields(k));
      else
        shown.push_back(field(ds, a[i]));
    }
    for (TField* f : shown) Print("  " + f->FieldName() + " = " + (ds->Active() ? FieldText(f) : "(closed)"));
  } else if (c == "expect-dataset") {
    // expect-dataset DATASET state S | row N | count N | eof yes|no | bof yes|no |
    //                pending yes|no | field FIELD "value" | field FIELD null
    if (a.size() < 3) Stop(line, "expect-dataset wants a dataset, what to check and the value");
    TDataSet* ds = dataset(a[0]);
    const std::string& what = a[1];
    const std::string label = ds->Name() + " " + what;
    if (what == "state") {
      // The state may also be one that the list below leaves out, such as setkey. Then the
      // expectation fails and shows it, whereas a wanted word outside the list stops the line as a
      // script mistake.
      std::string got = StateName(ds->State());
      static const char* const known[] = {"inactive", "browse", "edit", "insert"};
      if (std::find(std::begin(known), std::end(known), a[2]) == std::end(known))
        Stop(line, "a dataset's state is inactive, browse, edit or insert, not '" + a[2] + "'");
      Expect(got == a[2], line, label + " " + a[2], got);
    } else if (what == "row") {
      Expect(ds->RecNo() == number(a[2]), line, label + " " + a[2], std::to_string(ds->RecNo()));
    } else if (what == "count") {
      int got = ds->Active() ? ds->RecordCount() : 0;
      Expect(got == number(a[2]), line, label + " " + a[2], std::to_string(got));
    } else if (what == "eof" || what == "bof") {
      bool got = what == "eof" ? ds->Eof() : ds->Bof();
      Expect(got == yes(a[2]), line, label + " " + a[2], YesNo(got));
    } else if (what == "pending") {
      // Must stay the same test as the "updates pending" part of the dataset command, so that what
      // a script prints and what it expects agree.
      bool got = ds->CachedUpdates() && ds->Active() && ds->UpdatesPending();
      Expect(got == yes(a[2]), line, label + " " + a[2], YesNo(got));
    } else if (what == "field") {
      if (a.size() != 4) Stop(line, "expect-dataset DATASET field FIELD \"value\" (or null)");
      if (!ds->Active()) Stop(line, "dataset " + ds->Name() + " is closed: its fields have no value");
      TField* f = field(ds, a[2]);
      // A bare null asks for a null field; a quoted "null" is the four-letter text. A null field
      // never matches a text, so expecting "" fails on null even if the field reads as empty text.
      bool wantNull = a[3] == "null" && !line.Quoted[3];
      bool ok = wantNull ? f->IsNull() : !f->IsNull() && f->AsString() == a[3];
      Expect(ok, line, ds->Name() + "." + f->FieldName() + " = " + (wantNull ? "null" : "\"" + a[3] + "\""),
             FieldText(f));
    } else {
      Stop(line, "expect-dataset checks state, row, count, eof, bof, pending or field, not '" + what + "'");
    }
  } else if (c == "set-field") {
    // set-field DATASET FIELD "value" | null: written through the field, as code does
    if (a.size() != 3) Stop(line, "set-field wants a dataset, a field and a value");
    TDataSet* ds = dataset(a[0]);
    if (!ds->Active()) Stop(line, "dataset " + ds->Name() + " is closed");
    TField* f = field(ds, a[1]);
    // An exception from the write is an outcome to show, not a failure counted here: it is printed
    // and the script goes on. A bare null clears the field, while "" is written as a text. The
    // EAbort handler has to stand before the general one to be reached.
    try {
      if (a[2] == "null" && !line.Quoted[2])
        f->Clear();
      else
        f->SetAsString(a[2]);
      Print("host: " + ds->Name() + "." + f->FieldName() + " set to " + FieldText(f));
    } catch (const EAbort&) {
      Print("host: set-field " + ds->Name() + "." + f->FieldName() + ": silent abort");
    } catch (const Exception& e) {
      Print("host: set-field " + ds->Name() + "." + f->FieldName() + ": exception " + e.ClassName() + ": " +
            e.Message);
    }
  } else if (c == "expect-window") {
    // expect-window WINDOW freed|hidden|shown
    if (a.size() != 2 || (a[1] != "freed" && a[1] != "hidden" && a[1] != "shown"))
      Stop(line, "expect-window wants a window and freed, hidden or shown");
    // Comes first because a name that was never seen would otherwise pass as "freed".
    if (!KnownWindow(a[0]))
      Stop(line, "no window " + a[0] + " was made in this run; windows: " + Names(WindowNames()));
    TCustomForm* w = FindWindow(a[0]);
    std::string got = w == nullptr ? "freed" : w->Visible() ? "shown" : "hidden";
    Expect(got == a[1], line, "window " + a[0] + " " + a[1], got);
  } else if (c == "code-click") {
    // code-click WINDOW.CONTROL: the click of a window that exists without being shown,
    // as the code that built the window runs it
    if (a.size() != 1 || a[0].find('.') == std::string::npos) Stop(line, "code-click wants WINDOW.CONTROL");
    const size_t dot = a[0].find('.');
    TCustomForm* w = FindWindow(a[0].substr(0, dot));
    if (w == nullptr)
      Stop(line, "no window " + a[0].substr(0, dot) + " exists; windows: " + Names(WindowNames()));
    // The window itself is hidden from here on, which is why the walk up the parents below stops
    // before reaching it: testing its own visibility would refuse every click.
    if (w->Visible()) Stop(line, "window " + WindowText(w) + " is shown: click in it as a user does");
    const std::string name = a[0].substr(dot + 1);
    // The cast gives null both for a missing component and for one that is no control, such as a
    // dataset, so one message covers both.
    auto* control = dynamic_cast<TControl*>(FindOwnedComponent(w, name));
    if (control == nullptr) Stop(line, "window " + WindowText(w) + " has no control " + name);
    // what its window would let a user click, were it shown
    for (TControl* p = control; p != nullptr && p != w; p = p->Parent())
      if (!p->Visible()) Stop(line, "cannot click " + name + ": it is hidden in its window");
    if (!control->EnabledInParents()) Stop(line, "cannot click " + name + ": it is disabled");
    // Printed before the dispatch, so that whatever the click prints follows it in the transcript.
    Print("host: " + WindowText(w) + " " + name + " clicked by code");
    w->OwnerApplication()->Dispatch(control, [control] { control->Click(); });
  } else if (c == "expect-variable") {
    // expect-variable F_NAME empty|set: the variable CreateForm filled for that window
    if (a.size() != 2 || (a[1] != "empty" && a[1] != "set"))
      Stop(line, "expect-variable wants a window variable and empty or set");
    // The loop does not stop at a match, so when several entries share the name or the class the
    // last one is used.
    const TFormVariable* found = nullptr;
    std::vector<std::string> names;
    for (const TFormVariable& v : FormVariables()) {
      if (SameText(v.Name, a[0]) || SameText(v.ClassName, a[0])) found = &v;
      names.push_back(v.Name);
    }
    if (found == nullptr) Stop(line, "no window variable " + a[0] + "; variables: " + Names(names));
    TComponent* held = found->Read();
    // a variable left pointing at a freed window must not be followed
    std::string got = "empty";
    // The pointer is only compared with the addresses of the existing forms, never dereferenced.
    // The text found tells three cases apart: empty, set to a named window, and set to no existing
    // window.
    if (held != nullptr) {
      got = "set (to no existing window)";
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i) == held) got = "set (" + WindowText(Screen->Forms(i)) + ")";
    }
    // Only null or not null decides: a variable still holding the address of a freed window counts
    // as set, and expecting it to be empty fails.
    Expect((held == nullptr) == (a[1] == "empty"), line, "variable " + a[0] + " " + a[1], got);
  } else if (c == "dump-to") {
    DumpTo(line, runner);
  } else {
    return false;
  }
  return true;
}

// Checks the words, the path and the window in that order before it opens the file, so a refused
// line neither truncates nor creates one.
void HostApp::DumpTo(const TScriptLine& line, TScriptRunner& runner) {
  namespace fs = std::filesystem;
  const auto& a = line.Args;
  // dump-to FILE ["SECTION"] [window WINDOW]
  std::string section;
  std::string named;
  // n counts the words left once the window clause is taken off. With a.txt "Itens" window
  // F_Pedido it goes from 4 to 2, leaving the file and the section. At least 3 words are needed,
  // so the file is never taken for the clause, and a quoted "window" remains a section heading.
  size_t n = a.size();
  if (n >= 3 && a[n - 2] == "window" && !line.Quoted[n - 2]) {
    named = a[n - 1];
    n -= 2;
  }
  if (n < 1 || n > 2) Stop(line, "dump-to wants a file, at most a section heading, and window WINDOW");
  if (n == 2) section = a[1];
  const fs::path file(a[0]);
  // Only inside the out folder (or the working folder without one), never over the host's own files.
  bool climbs = false;
  // Whole path parts are compared, so "a/../b.txt" is refused although it would stay inside, while
  // "a..b.txt" is accepted.
  for (const fs::path& part : file) climbs = climbs || part == "..";
  if (a[0].empty() || file.is_absolute() || climbs || !file.has_filename())
    Stop(line,
         "dump-to writes a file inside the out folder: '" + a[0] + "' is no relative file path without ..");
  const fs::path path = (options_.OutDir.empty() ? fs::current_path() : fs::path(options_.OutDir)) / file;
  if (IsHostFile(path.string())) Stop(line, "dump-to: " + a[0] + " is one of the host's own files");
  // lstat does not follow a symbolic link, so a link at the file's own place is refused like a
  // folder or a device. A path that does not exist yet makes the call fail and passes.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    Stop(line, "dump-to: " + a[0] + " is not a regular file");
  TCustomForm* w = nullptr;
  if (!named.empty()) {
    w = FindWindow(named);
    if (w == nullptr) Stop(line, "no window " + named + " exists; windows: " + Names(WindowNames()));
  } else {
    try {
      w = runner.ActingWindow();
    } catch (const EScriptedUserError&) {
      Stop(line, "dump-to: no window is shown (name one: window WINDOW)");
    }
  }
  // The error code is not looked at here: if the folder could not be made, the file does not open
  // and the flush check below reports it.
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // The canonical path makes "a.txt" and "./a.txt" one key. Under two keys, the second dump would
  // truncate the first.
  const std::string key = fs::weakly_canonical(fs::absolute(path), ec).string();
  // The run's first dump to a file replaces what an earlier run left there; later ones append, set
  // off by an empty line.
  const bool first = dumpFiles_.insert(key).second;
  std::ofstream out(path, first ? std::ios::binary | std::ios::trunc : std::ios::binary | std::ios::app);
  std::string text;
  if (!first) text += "\n";
  if (!section.empty()) text += "=== " + section + " ===\n";
  text += w->Dump();
  // Masked as one text, after the heading is added, so the heading is covered as well as the dump.
  out << MaskSecrets(text, secrets_);
  // One check for every way the output can fail: a stream that did not open or a write that went
  // wrong still shows as failed after the flush.
  if (!out.flush()) Stop(line, "dump-to: cannot write " + path.string());
  Print("host: dump of " + WindowText(w) + " to " + a[0] + (section.empty() ? "" : " (" + section + ")"));
}

}  // namespace host
