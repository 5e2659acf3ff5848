#pragma once
// Windows (TForm), data modules, the application object of a module and the screen.
// Conventions: see platform/ui/controls.h.
//
// Creating and freeing windows:
//  - CreateForm<T>(owner) or Application->CreateForm(ref) constructs the window and then
//    runs OnCreate (ref is set before OnCreate runs, as on the original). A window made with
//    plain `new` runs OnCreate at its first Show/ShowModal.
//  - Free() runs OnDestroy while the whole object is alive, then deletes it. An owner that
//    is a window, a data module or an application does the same for the windows and data
//    modules it owns. Release() frees later, when the application processes messages.
//  - Each module (the host, the library) has its own TApplication. The global Application
//    is the current module's one; a module sets it while its code runs (TApplicationScope).
//    A window belongs to the application that owns it, or else to the one current when it
//    was made; its user actions report exceptions there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;
std::string ModalResultName(TModalResult r);  // "mrOk", ...

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };

// How the window itself treats Enter after its key handlers (see TCustomForm::EnterKeyMode).
enum TEnterKeyMode {
  ekNone,                 // Enter is left to the controls
  ekNextControl,          // Enter moves to the next control, memos included
  ekNextControlMemoKeeps  // the same, but a memo receives its Enter
};

using HWND = uintptr_t;

class TApplication;
class TsiLang;

class TCustomForm : public TWinControl {
  KORVA_CLASS(TCustomForm)
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // OnCreate once (CreateForm does it; Show and ShowModal do it when still pending).
  void DoCreate();
  bool Created() const { return created_; }
  // OnDestroy once, then delete this.
  void Free();
  // Frees the window at the application's next ProcessMessages (or when the current user
  // action ends).
  void Release();
  // Runs OnDestroy (once) without freeing; owners call it before deleting.
  void BeforeDestruction();

  // Showing. Show: visible, OnShow, then (routed as window messages) OnActivate and the
  // focus on ActiveControl or the first control in tab order (its OnEnter). ShowModal hands
  // the window to the scripted user, which acts in it until it closes; an unscripted window
  // fails at once (platform/ui/script.h). Returns the modal result.
  void Show();
  int ShowModal();
  void Hide();
  // Close: a modal window gets mrCancel; otherwise OnCloseQuery may refuse, OnClose may
  // change the action (caHide hides, caFree releases, caNone keeps it open).
  void Close();
  bool CloseQuery();  // runs OnCloseQuery of the window
  bool Modal() const { return modal_; }
  bool Active() const { return active_; }
  // The topmost visible window is the active one (what the user acts in).
  void BringToFront();
  void SetVisible(bool b) override;

  int ModalResult() const { return modal_result_; }
  void SetModalResult(int r) { modal_result_ = r; }

  // The control with the focus (or the one to get it when the window activates). Setting
  // it moves the focus; setting nullptr takes the focus away (the old control's OnExit runs).
  TWinControl* ActiveControl() const { return active_control_; }
  void SetActiveControl(TWinControl* c);
  // Moves the focus to the next (or previous) control in tab order that can take it.
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  void SelectFirst();
  // Moves the focus the way a user's Tab does.
  void FocusControl(TWinControl* c);
  // The common Enter rule of the window families: in a standard data grid the selected
  // column moves to the next one (from the last back to the first) and the key stays;
  // in a memo (when memoKeepsEnter) nothing happens; elsewhere the key is consumed and the
  // focus moves to the next control. Returns true when it acted on the key.
  bool EnterKeyNavigation(char32_t& Key, bool memoKeepsEnter);
  TEnterKeyMode EnterKeyMode = ekNone;

  bool KeyPreview = false;
  TMainMenu* Menu = nullptr;
  TFormBorderStyle BorderStyle = bsSizeable;
  int BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = poDesigned;
  TWindowState WindowState = wsNormal;
  TFormStyle FormStyle = fsNormal;
  int ClientWidth = 0, ClientHeight = 0;

  // The application this window belongs to.
  TApplication* OwnerApplication() const;
  // The translator on this window (the first TsiLang it owns), nullptr when none.
  TsiLang* Translator() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnResize;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  std::function<void(uint16_t& Key, TShiftState Shift, bool& Handled)> OnShortCut;

  // The window as text: every control with class, name, caption or value and state,
  // indented by parent; grids with their visible rows.
  std::string Dump() const;

  // The public fields the window publishes (a key or a flag another window or the host
  // sets), so that a script can read them (`field`, `expect-public`). Read gives the value
  // as text, nothing for Null or Unassigned.
  struct TPublicField {
    std::string Name;
    std::function<std::optional<std::string>()> Read;
  };
  const std::vector<TPublicField>& PublicFields() const { return public_fields_; }
  const TPublicField* FindPublicField(const std::string& name) const;  // ignoring case

  // Internal hooks for the window's own bookkeeping (used by controls and the scripted user).
  void ControlRemoved(TControl* c);
  void ControlStateChanged(TControl* c);
  TWinControl* FocusedControl() const { return active_ ? active_control_ : nullptr; }
  bool IsShortCut(uint16_t key, TShiftState shift);
  // Makes the window the active one: OnActivate and the focus (used by Show/ShowModal).
  void Activate();
  void Deactivate();
  // Ends the modal loop when ModalResult is set: OnCloseQuery, OnClose; a refusal or an
  // exception sets ModalResult back to 0 (the exception goes to the application).
  void CloseModal();
  bool Showing() const;

 protected:
  void Notification(TComponent* component, bool removing) override;
  // Publishes a field of the window under its name (usually at construction). Numbers as
  // FloatToStr with a point, booleans as true/false, a Variant as its text.
  void PublishField(const std::string& name, const Variant* field);
  void PublishField(const std::string& name, const double* field);
  void PublishField(const std::string& name, const int* field);
  void PublishField(const std::string& name, const bool* field);
  void PublishField(const std::string& name, const std::string* field);
  void PublishField(const std::string& name, std::function<std::optional<std::string>()> read);

 private:
  friend class TWinControl;
  std::vector<TPublicField> public_fields_;
  // Moves the focus; false when an exit handler refused (its exception is rethrown).
  void ChangeFocus(TWinControl* c);
  bool created_ = false;
  bool destroyed_ = false;
  bool modal_ = false;
  bool active_ = false;
  bool releasing_ = false;
  int modal_result_ = 0;
  TWinControl* active_control_ = nullptr;
  TWinControl* entered_ = nullptr;  // the control whose OnEnter ran last
  TWinControl* exiting_ = nullptr;  // the control whose OnExit ChangeFocus runs
  bool moved_ = false;              // that OnExit moved the focus itself
  TApplication* application_ = nullptr;
  friend class TApplication;
};

class TForm : public TCustomForm {
  KORVA_CLASS(TForm)
 public:
  using TCustomForm::TCustomForm;
};

// Constructs T with its owner, then runs its OnCreate.
template <class T, class... Args>
T* CreateForm(TComponent* owner, Args&&... args) {
  T* f = new T(owner, std::forward<Args>(args)...);
  f->DoCreate();
  return f;
}

// A container of non-visual components (queries, databases) with create/destroy events.
class TDataModule : public TComponent {
  KORVA_CLASS(TDataModule)
 public:
  explicit TDataModule(TComponent* owner);
  ~TDataModule() override;
  void DoCreate();
  void Free();
  void BeforeDestruction();
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 private:
  bool created_ = false, destroyed_ = false;
};

template <class T, class... Args>
T* CreateDataModule(TComponent* owner, Args&&... args) {
  T* d = new T(owner, std::forward<Args>(args)...);
  d->DoCreate();
  return d;
}

class TApplication : public TComponent {
  KORVA_CLASS(TApplication)
 public:
  explicit TApplication(TComponent* owner = nullptr);
  ~TApplication() override;

  // ref is set before OnCreate runs.
  template <class T>
  void CreateForm(T*& ref) {
    T* f = new T(this);
    ref = f;
    NoteVariable(&ref, f, [&ref]() -> TComponent* { return ref; });
    f->DoCreate();
  }

  // Runs deferred work: windows released since the last call.
  void ProcessMessages();
  void HandleMessage() { ProcessMessages(); }

  // The exception route of window messages: EAbort goes nowhere; otherwise OnException,
  // or, without one, ShowException.
  void HandleException(TObject* Sender, Exception& E);
  // Runs action as the platform runs a window message: exceptions escaping it go to
  // HandleException (non-platform C++ exceptions become Exception with their text);
  // scripted-user failures pass through to the test.
  void Dispatch(TObject* Sender, const std::function<void()>& action);
  // The error box of the platform: the message (with a final period) under the title.
  void ShowException(Exception& E);
  TExceptionEvent OnException;

  // The operating system's message box, owned by the application's window.
  int MessageBox(const std::string& Text, const std::string& Caption, int Flags = 0);

  HWND Handle() const { return handle_; }
  void CreateHandle();  // gives the application a window handle
  std::string Title;
  std::string ExeName;
  std::string HelpFile;
  bool ShowHint = true;
  bool Terminated() const { return terminated_; }
  void Terminate() { terminated_ = true; }
  TCustomForm* MainForm = nullptr;

  // The windows this application made (owned or current at creation), in creation order.
  std::vector<TCustomForm*> Forms() const;

  void Notification(TComponent* component, bool removing) override;

 private:
  friend class TCustomForm;
  void ScheduleRelease(TCustomForm* f);
  void NoteVariable(const void* address, TComponent* made, std::function<TComponent*()> read);
  std::vector<TCustomForm*> releases_;
  std::vector<TCustomForm*> forms_;
  HWND handle_ = 0;
  bool terminated_ = false;
};

// The current module's application. The platform makes one for the process (the host's);
// a library makes its own and sets it while its code runs.
extern TApplication* Application;

// The variables that CreateForm filled (a module's F_... globals), so that a host can see
// whether a window's variable was emptied. An application's go with it.
struct TFormVariable {
  std::string Name;  // the component's name and class when it was made
  std::string ClassName;
  std::function<TComponent*()> Read;
  const TApplication* App = nullptr;
  const void* Address = nullptr;
};
const std::vector<TFormVariable>& FormVariables();

// Sets Application for a scope and puts the previous one back.
class TApplicationScope {
 public:
  explicit TApplicationScope(TApplication* app) : saved_(Application) { Application = app; }
  ~TApplicationScope() { Application = saved_; }
  TApplicationScope(const TApplicationScope&) = delete;
  TApplicationScope& operator=(const TApplicationScope&) = delete;

 private:
  TApplication* saved_;
};

class TScreen : public TComponent {
  KORVA_CLASS(TScreen)
 public:
  explicit TScreen(TComponent* owner);
  // Stored only; the hourglass shows nothing.
  TCursor Cursor = crDefault;
  // The windows that exist, in creation order, and the visible ones from the topmost.
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }
  TCustomForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  std::vector<TCustomForm*> VisibleForms() const;  // topmost first
  int Width = 1280, Height = 1024;
  int PixelsPerInch = 96;

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* f);
  void RemoveForm(TCustomForm* f);
  void Raise(TCustomForm* f);
  void Lower(TCustomForm* f);
  std::vector<TCustomForm*> forms_;
  std::vector<TCustomForm*> z_order_;  // visible windows, topmost last
};

extern TScreen* Screen;

// The window a control lies on.
TCustomForm* GetParentForm(const TControl* control);

// How deep the current code runs inside dispatched user actions and modal windows; released
// windows are freed only when both are 0.
int DispatchDepth();
int ModalDepth();
// Whether a window still exists (the scripted user checks before acting in it).
bool FormExists(const TCustomForm* f);
