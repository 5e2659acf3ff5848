#pragma once
// The scripted user: says in advance what the user does in each modal window and how each
// message box is answered, acts in windows, and records every window and box in a
// transcript. Nothing ever waits for input: an unscripted modal window or an unanswered
// box throws EScriptedUserError at once, naming the window's class or the box's text.
//
// EScriptedUserError does not derive from Exception, so no handler of the program (nor
// the application's OnException) takes it: it reaches the test, which fails.
//
//   ScriptedUser().OnShowModal("TF_Pesquisa", [](TUser& u) {
//     u.Type("Word_Search", "ABC");
//     u.Key(VK_RETURN);
//     u.Click("B_OK");
//   });
//   ScriptedUser().Answer("Deseja excluir", mrYes);   // by text
//   ScriptedUser().Answer(mrOk);                      // the next box, whatever its text
//
// The same can be written as a script file (docs/scripted-user.md), run by TScriptRunner.
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

class EScriptedUserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TTranscriptEntry {
  std::string Kind;   // "ShowModal", "Show", "Close", "MessageDlg", "ShowMessage", "MessageBox",
                      // "OpenDialog", "SaveDialog", "PrintDialog", "Exception", "Note"
  std::string Title;  // window caption or box title
  std::string Text;   // box text; window: its name and class
  std::vector<std::string> Buttons;  // box button captions
  std::string Answer;                // caption of the answer, modal result name, file name
  int Result = 0;
  std::string Line() const;  // one line of text
};

class TUser;
using TWindowScript = std::function<void(TUser& user)>;

// A person at a screen (korva-host serving the windows to a browser): what no script says
// is asked of them, and the call waits until they answer. Without one, nothing ever waits.
class TLiveUser {
 public:
  virtual ~TLiveUser() = default;
  // Acts in the modal window (already shown and active) until its modal result is set.
  virtual void RunModal(TCustomForm* form) = 0;
  // The button the person chose; one of results.
  virtual int AnswerBox(const std::string& kind, const std::string& title, const std::string& text,
                        const std::vector<std::string>& buttons, const std::vector<int>& results) = 0;
  // An open or save dialog: false when cancelled, else fileName is the chosen file.
  virtual bool ChooseFile(const std::string& kind, const std::string& title, std::string& fileName) = 0;
  virtual bool AnswerPrintDialog() = 0;
};

class TScriptedUser {
 public:
  // Forgets scripts, answers and the transcript.
  void Reset();

  // The actions to run the next time a window with that name or class name is shown
  // modally (name first). Several scripts for one window run one per showing, in order;
  // OnEveryShowModal runs at every showing that has no one-time script left.
  // owner tags the script, so whoever registered it can take it back (ForgetScriptsOf).
  void OnShowModal(const std::string& nameOrClass, TWindowScript script, const void* owner = nullptr);
  void OnEveryShowModal(const std::string& nameOrClass, TWindowScript script, const void* owner = nullptr);
  // Actions for a window shown modelessly, run right after it shows (optional: a modeless
  // window without a script just stays open).
  void OnShow(const std::string& nameOrClass, TWindowScript script, const void* owner = nullptr);
  void ForgetScriptsOf(const void* owner);

  // Box answers: by text (the first answer whose text is contained in the box's text, used
  // once), else the next answer in order. The result is a modal result (mrYes, mrOk...)
  // or, for the operating system's box, an ID (IDYES...), which have the same values.
  void Answer(int result);
  void Answer(const std::string& textContains, int result);
  void AnswerAlways(const std::string& textContains, int result);
  // Boxes with only an OK button are answered OK without a script (off by default).
  bool AutoAcceptOk = false;

  // File dialogs: the next dialog gets this file name; "" cancels it.
  void ChooseFile(const std::string& path);
  // Print dialogs: the next one is accepted or cancelled.
  void AnswerPrintDialog(bool accept);

  // Called by the platform.
  int ShowBox(const std::string& kind, const std::string& title, const std::string& text,
              const std::vector<std::string>& buttons, const std::vector<int>& results);
  bool FileDialog(const std::string& kind, const std::string& title, std::string& fileName);
  bool PrintDialog();
  // Runs the window's script; throws when the window has none.
  void RunModal(TCustomForm* form);
  void RunShown(TCustomForm* form);
  void Record(TTranscriptEntry entry);
  void Note(const std::string& text);  // a free line in the transcript

  const std::vector<TTranscriptEntry>& Transcript() const { return transcript_; }
  std::string TranscriptText() const;  // one line per entry
  void ClearTranscript() { transcript_.clear(); }
  // What was scripted and not used (scripts, answers, files), one line each.
  std::vector<std::string> Unused() const;
  // Lines written to the transcript as they happen (the host prints them).
  std::function<void(const std::string& line)> OnTranscriptLine;
  // The person asked for what no script says (nullptr: an unscripted window or box fails).
  TLiveUser* Live = nullptr;

 private:
  struct Script {
    std::string key;
    TWindowScript run;
    bool every = false;
    bool modeless = false;
    const void* owner = nullptr;
  };
  struct BoxAnswer {
    std::string text;  // empty: in order
    int result;
    bool always = false;
  };
  const Script* FindScript(TCustomForm* form, bool modeless, size_t& index) const;
  std::vector<Script> scripts_;
  std::vector<BoxAnswer> answers_;
  std::vector<std::string> files_;
  std::vector<bool> prints_;
  std::vector<TTranscriptEntry> transcript_;
};

// The process's one user.
TScriptedUser& ScriptedUser();

// A user acting in one window. Each action is dispatched as the platform dispatches a
// user's input: exceptions go to the window's application (OnException; EAbort nowhere).
// Controls are found by name among the components the window owns (any depth); a missing,
// hidden or disabled control, or acting in a closed window, is a script error.
class TUser {
 public:
  explicit TUser(TCustomForm* form);
  TCustomForm* Form() const { return form_; }
  // By component name; "@DATASET" names the grid or grid view bound to that dataset.
  TComponent* Find(const std::string& name) const;  // throws EScriptedUserError when missing
  TComponent* FindByDataSet(const std::string& dataset) const;
  // The record of a grid view by key: "key=VALUE" (the view's key fields) or "FIELD=VALUE".
  int RowOfKey(const std::string& grid, const std::string& key) const;
  // The same for the record of the view's master view.
  int MasterRowOfKey(const std::string& view, const std::string& key) const;
  template <class T>
  T* Get(const std::string& name) const {
    T* c = dynamic_cast<T*>(Find(name));
    if (!c) throw EScriptedUserError("'" + name + "' is not a " + T().ClassName());
    return c;
  }

  // The focus moves to the control as a click in it would.
  void Focus(const std::string& name);
  // Focus the control, select all its text and type text character by character
  // ("\n" types Enter; "\t" types Tab).
  void Type(const std::string& name, const std::string& text);
  // Typing into the focused control, without selecting anything first.
  void TypeHere(const std::string& text);
  // Focus the control and place the caret at start (characters) with length selected.
  void Caret(const std::string& name, int start, int length = 0);
  // A key in a control (its focus first), or in the focused control.
  void Key(const std::string& name, uint16_t key, TShiftState shift = {});
  void Key(uint16_t key, TShiftState shift = {});
  // Key by name: "F3", "Enter", "Ctrl+S", "Alt+F4".
  void Key(const std::string& name, const std::string& keyText);
  void Press(const std::string& keyText);
  // Clicks a button, speed button, tool button, check box, radio button, label, image or
  // menu item (the item's click, as choosing it in its menu).
  void Click(const std::string& name);
  void DoubleClick(const std::string& name);
  // The mouse over a control: "enter", "leave", "down" (left button pressed) or "up".
  void Mouse(const std::string& name, const std::string& action);
  void Check(const std::string& name, bool checked);  // clicks only when the state differs
  // Empties a box as the user does: its focus, then Delete (a lookup box's value goes to Null
  // where the control allows it).
  void Clear(const std::string& name);
  // Combo, list, radio group: by item text (exact, then case-insensitive) or by position.
  void Choose(const std::string& name, const std::string& item);
  void Choose(const std::string& name, int index);
  // Page controls: the user clicks the tab of a sheet.
  void SelectPage(const std::string& pageControl, const std::string& sheet);
  // Grids: the user clicks a row (0-based among the grid's rows) and optionally a column
  // (field name or caption); Ctrl+click adds a row to a multi-selection.
  void PickRow(const std::string& grid, int row, const std::string& column = "");
  void SelectRow(const std::string& grid, int row);  // Ctrl+click
  // Grids with cells: row -1 is the new-item row. TypeCell clicks the cell and types the
  // text ("\n" is Enter, "\t" Tab); ClickCellButton presses a small button of the cell.
  void TypeCell(const std::string& grid, int row, const std::string& column, const std::string& text);
  void ClickCellButton(const std::string& grid, int row, const std::string& column, int button = 0);
  // Grids with cells: the user opens a cell's drop-down and chooses an item of its list.
  void ChooseCell(const std::string& grid, int row, const std::string& column, const std::string& item);
  void ClickTitle(const std::string& grid, const std::string& column, bool shift = false);
  // Grid views by name (a detail view too): the user clicks a record's expand button; a
  // grid named by one of its views takes the cell commands above too, and picking a record
  // of a view makes that view the grid's focused one.
  void Expand(const std::string& view, int row);
  void Collapse(const std::string& view, int row);
  // A detail view under an expanded record of its master view (0-based) that holds none of
  // its records: the user clicks into that empty level (its new-item row when it shows one),
  // which makes the view the grid's focused one and the master record the focused one.
  void PickUnder(const std::string& view, int masterRow);
  // Grids: the user expands or collapses a group row (its position among the rows shown,
  // as the dump numbers them), or every group (row -1).
  void ExpandGroup(const std::string& grid, int row, bool expand);
  void Tick(const std::string& timer);
  // The window's close box (Close()); Close(result) ends a modal window with that result.
  void CloseBox();
  void Close(int modalResult);
  // A direct step of the test inside the window's script, dispatched like a user action.
  void Do(const std::function<void()>& action);

  std::string Dump() const { return form_->Dump(); }
  // The value a user reads in a control (edit text, caption, check state, item...).
  std::string Value(const std::string& name) const;

 private:
  void Require(TComponent* c, const std::string& what) const;
  void Run(TObject* sender, const std::function<void()>& action) const;
  TWinControl* FocusTo(TWinControl* c) const;
  TCustomForm* form_;
};

// ---- Script files ---------------------------------------------------------------------
struct TScriptLine {
  std::string Source;  // file name or "<text>"
  int Number = 0;
  std::string Command;            // first word, lower case
  std::vector<std::string> Args;  // following words and quoted texts, unquoted
  std::vector<bool> Quoted;       // per argument: written between quotes
  std::string Raw;
  std::string Where() const;  // "file:12"
};

// Splits one line into words and quoted texts ("...", with \" \\ \n \t escapes); a line
// whose first non-blank character is '#' is a comment. Throws EScriptedUserError on an
// unterminated quote.
std::vector<std::string> SplitScriptLine(const std::string& line, std::vector<bool>* quoted = nullptr);

class TScriptRunner {
 public:
  explicit TScriptRunner(TScriptedUser& user = ScriptedUser());
  // The window blocks of its files last as long as the runner.
  ~TScriptRunner();
  TScriptRunner(const TScriptRunner&) = delete;
  TScriptRunner& operator=(const TScriptRunner&) = delete;
  // Commands the runner does not know go here (the host registers open, sql, print...).
  // Return false for an unknown command: the runner reports it as an error.
  using THostCommand = std::function<bool(const TScriptLine& line, TScriptRunner& runner)>;
  THostCommand OnHostCommand;
  // Output of dump, transcript and print commands, and of the transcript as it grows
  // (when EchoTranscript). Defaults to nothing.
  std::function<void(const std::string& text)> OnOutput;
  bool EchoTranscript = true;

  // Runs every line; script errors carry "file:line: ". Returns the number of failed
  // expectations (expect lines that did not hold; the run goes on after them).
  int RunText(const std::string& text, const std::string& source = "<text>");
  int RunFile(const std::string& path);

  // The window that window-level commands act in: the one chosen with `window`, or the
  // active window.
  TCustomForm* CurrentWindow() const;
  // The window a line acts in: the window of the block it runs in (on/every/onshow), else
  // CurrentWindow().
  TCustomForm* ActingWindow() const;
  void Output(const std::string& text) const;
  int Failures() const { return failures_; }
  // One window action or check of a script (a line without blocks nor host commands),
  // run in the window as a script line acting there runs; errors carry the line's place.
  void RunLineIn(const TScriptLine& line, TCustomForm* window);
  // Parses a modal result or an ID: ok, cancel, yes, no, abort, retry, ignore, all, close, or a number.
  static int ParseResult(const std::string& word);

 private:
  using Lines = std::vector<TScriptLine>;
  void RunLines(const Lines& lines, size_t& i, TUser* inWindow, bool inBlock);
  void RunAction(const TScriptLine& line, TUser& user);
  // rows, menus, column, view, cell, label, field and value checks (script_checks.cpp)
  bool RunCheck(const TScriptLine& line, TUser& user);
  bool RunGlobal(const TScriptLine& line);
  TScriptedUser& user_;
  std::string window_;                // name chosen by `window`
  std::vector<TCustomForm*> acting_;  // windows of the blocks running, innermost last
  int failures_ = 0;
  std::deque<Lines> blocks_;  // window blocks, kept in place for the scripts that run them
};
