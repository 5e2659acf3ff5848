/*
 * Carries the life, visibility and focus of windows and data modules, and the global Application
 * and Screen they hang on. A window registers with both when constructed; the screen's z_order_
 * then decides which window counts as active, and showing, hiding or raising one moves activation
 * with it. Activation runs through TApplication::Dispatch, which turns exceptions from handlers
 * into the application's report. Destruction has two stages: Free runs OnDestroy for a window and
 * the windows and data modules it owns while they still exist, then deletes it. Release only
 * queues the window, and ProcessMessages frees it later.
 */
#include "platform/ui/forms.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"
#include "platform/ui/stdctrls.h"

namespace {
// The screen outlives the process's application, which frees the windows it owns.
std::unique_ptr<TScreen> g_screen(new TScreen(nullptr));
// Must stay declared after g_screen: statics of one file are destroyed in reverse order, and the
// destructor of a window owned by the application still calls Screen->RemoveForm.
std::unique_ptr<TApplication> g_application(new TApplication(nullptr));
int g_dispatch_depth = 0;
int g_modal_depth = 0;
}  // namespace

TApplication* Application = g_application.get();
TScreen* Screen = g_screen.get();

std::string ModalResultName(TModalResult r) {
  static const char* names[] = {"mrNone", "mrOk", "mrCancel", "mrAbort",   "mrRetry",    "mrIgnore",
                                "mrYes",  "mrNo", "mrAll",    "mrNoToAll", "mrYesToAll", "mrClose"};
  // The table covers codes 0 to 11 in order; other codes come back as digits, so 100 gives "100".
  if (r >= 0 && r <= 11) return names[r];
  return std::to_string(r);
}

// Climbs to the topmost parent and returns null when that is not a window, as for a control not
// yet placed on one, or when control is null.
TCustomForm* GetParentForm(const TControl* control) {
  const TControl* top = control;
  while (top && top->Parent()) top = top->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

namespace {
TApplication* ApplicationOf(TComponent* c) {
  for (; c; c = c->Owner())
    if (auto* a = dynamic_cast<TApplication*>(c)) return a;
  return nullptr;
}

// Windows and data modules owned by c get their OnDestroy while everything is alive.
void BeforeDestroyOwned(TComponent* c) {
  // Goes from the last component to the first. BeforeDestruction calls this again for the child's
  // own components, so the whole owned tree is covered, and the destroyed_ flags keep a handler
  // from running twice.
  for (int i = c->ComponentCount() - 1; i >= 0; --i) {
    TComponent* child = c->Components(i);
    if (auto* f = dynamic_cast<TCustomForm*>(child))
      f->BeforeDestruction();
    else if (auto* d = dynamic_cast<TDataModule*>(child))
      d->BeforeDestruction();
  }
}
}  // namespace

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  Color = clBtnFace;
  application_ = ApplicationOf(owner);
  // Without an application among its owners the window joins the global one, if there is one.
  if (!application_) application_ = Application;
  if (application_) application_->forms_.push_back(this);
  // Adds the window to the list of existing windows only; it enters z_order_ when it is first
  // shown.
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // By the time this destructor runs the derived part of the window is already gone, so the
  // handler can no longer be called and a message is all that is left. Free() is the way that runs
  // it.
  if (!destroyed_ && OnDestroy)
    std::fprintf(stderr, "korva ui: window %s deleted without Free(); OnDestroy not run\n", Name().c_str());
  BeforeDestroyOwned(this);
  active_control_ = nullptr;
  active_ = false;
  // The window leaves the screen, the application's list and the queue of releases before its
  // components are destroyed, so ActiveForm and ProcessMessages cannot reach it half destroyed.
  Screen->RemoveForm(this);
  if (application_) {
    auto& v = application_->forms_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    auto& r = application_->releases_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    if (application_->MainForm == this) application_->MainForm = nullptr;
  }
  DestroyComponents();
  active_control_ = nullptr;
}

void TCustomForm::DoCreate() {
  if (created_) return;
  // Set before the handler, so a Show() called from OnCreate does not run OnCreate again.
  created_ = true;
  if (OnCreate) OnCreate(this);
}

// Owned windows and data modules get their OnDestroy before this window gets its own, and all
// components still exist at that point. The flag is set first, so a nested call returns at once.
void TCustomForm::BeforeDestruction() {
  if (destroyed_) return;
  destroyed_ = true;
  BeforeDestroyOwned(this);
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::Free() {
  BeforeDestruction();
  // The window must have been made with new, and the caller must not touch it after this call.
  delete this;
}

// Lets a window ask for its own end from one of its handlers: it stays alive until its
// application's ProcessMessages frees it. Repeated calls queue it once.
void TCustomForm::Release() {
  if (releasing_) return;
  releasing_ = true;
  if (TApplication* app = OwnerApplication()) app->ScheduleRelease(this);
}

TApplication* TCustomForm::OwnerApplication() const {
  return application_ ? application_ : Application;
}

// The first translator in component order wins when a window owns several.
TsiLang* TCustomForm::Translator() const {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* t = dynamic_cast<TsiLang*>(Components(i))) return t;
  return nullptr;
}

bool TCustomForm::Showing() const {
  return Visible();
}

void TCustomForm::SetVisible(bool b) {
  if (b == Visible()) return;
  TControl::SetVisible(b);
  if (!Screen) return;
  if (b) {
    // Raised before OnShow runs, so a box opened by that handler finds this window as the active
    // one.
    Screen->Raise(this);
    if (OnShow) OnShow(this);
    // Tab sheets that show with the window.
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    for (TWinControl* w : list)
      if (auto* ts = dynamic_cast<TTabSheet*>(w))
        if (ts->Showing() && ts->OnShow) ts->OnShow(ts);
  } else {
    // Remembered because Deactivate clears active_. Only a window that was active hands activation
    // on; hiding a background window leaves the others as they are.
    const bool wasActive = active_;
    if (active_) Deactivate();
    Screen->Lower(this);
    if (OnHide) OnHide(this);
    if (wasActive)
      if (TCustomForm* next = Screen->ActiveForm())
        if (!next->active_) next->OwnerApplication()->Dispatch(next, [next] { next->Activate(); });
  }
}

void TCustomForm::Show() {
  if (!created_) DoCreate();
  // A window already on screen is only raised: no OnShow, no transcript entry and no script run.
  if (Visible()) {
    BringToFront();
    return;
  }
  ScriptedUser().Record({"Show", Caption(), Name() + " (" + ClassName() + ")", {}, "", 0});
  // Must be read before SetVisible, which puts this window on top. The handlers then run in the
  // order OnShow here, OnDeactivate on the previous window, OnActivate here.
  TCustomForm* previous = Screen->ActiveForm();
  SetVisible(true);
  if (previous && previous != this && previous->active_) previous->Deactivate();
  OwnerApplication()->Dispatch(this, [this] { Activate(); });
  ScriptedUser().RunShown(this);
}

int TCustomForm::ShowModal() {
  // The window must be hidden and enabled at the start, which also rules out a nested ShowModal
  // while it is on screen.
  if (Visible() || !Enabled()) throw EInvalidOperation("Cannot make a visible window modal");
  if (!created_) DoCreate();
  modal_ = true;
  // Clears the result of an earlier run, so it cannot be returned for this one.
  modal_result_ = 0;
  ++g_modal_depth;
  // A destructor undoes the modal state, so it is also undone when RunModal throws.
  struct Restore {
    TCustomForm* self;
    ~Restore() {
      --g_modal_depth;
      self->modal_ = false;
    }
  } restore{this};
  // Shows the window, runs its script and hides it; throws at once when it has none.
  ScriptedUser().RunModal(this);
  return modal_result_;
}

void TCustomForm::Hide() {
  SetVisible(false);
}

void TCustomForm::Close() {
  // A modal window only gets its result here; CloseQuery and OnClose are run by CloseModal.
  if (modal_) {
    modal_result_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // OnClose may change the action by reference: caNone keeps the window open, and caFree hides it
  // now but leaves the deletion to ProcessMessages.
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  ScriptedUser().Record({"Close", Caption(), Name() + " (" + ClassName() + ")", {}, "", 0});
  if (action == caHide || action == caMinimize)
    Hide();
  else if (action == caFree) {
    Hide();
    Release();
  }
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

// Settles a modal result that has been set. A refusal by CloseQuery, or caNone from OnClose, puts
// the result back to 0; with caHide it stands, and with caFree it stands while the window is also
// queued for release.
void TCustomForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      if (OnClose) OnClose(this, action);
    }
    if (action == caNone)
      modal_result_ = 0;
    else if (action == caFree)
      Release();
  } catch (EScriptedUserError&) {
    throw;
  } catch (Exception& e) {
    // A handler that failed has not agreed to the closing, so the result is withdrawn before the
    // error is reported.
    modal_result_ = 0;
    OwnerApplication()->HandleException(this, e);
  } catch (std::exception& e) {
    modal_result_ = 0;
    Exception ex(e.what());
    OwnerApplication()->HandleException(this, ex);
  }
}

void TCustomForm::BringToFront() {
  if (!Visible()) return;
  TCustomForm* previous = Screen->ActiveForm();
  Screen->Raise(this);
  // Nothing more happens when the window was on top already; otherwise the old one is deactivated
  // before this one is activated.
  if (previous != this) {
    if (previous && previous->active_) previous->Deactivate();
    if (!active_) OwnerApplication()->Dispatch(this, [this] { Activate(); });
  }
}

void TCustomForm::Activate() {
  if (active_ || !Visible()) return;
  // Set before OnActivate, so a nested activation from the handler returns at once.
  active_ = true;
  if (OnActivate) OnActivate(this);
  // The remembered control is kept while it can take the focus; otherwise the first control in tab
  // order replaces it, or none if there is none.
  if (!active_control_ || !active_control_->CanFocus()) {
    active_control_ = nullptr;
    active_control_ = FindNextControl(nullptr, true, true, false);
  }
  // Back from a box or window that an exit handler showed, the move in progress goes on.
  if (active_control_ && exiting_ == nullptr) ChangeFocus(active_control_);
}

// Leaves entered_ alone, so switching windows runs no OnExit. Coming back to the same control
// finds it still entered and runs no OnEnter either.
void TCustomForm::Deactivate() {
  if (!active_) return;
  active_ = false;
  if (OnDeactivate) OnDeactivate(this);
}

// The control whose OnEnter ran last (the original's focused control) is kept apart from
// ActiveControl, which may be set while the window is not active.
void TCustomForm::ChangeFocus(TWinControl* c) {
  // Take edit A on panel P. Moving to B on the same panel exits A and enters B, since P holds
  // both. Moving to B on panel Q exits A, then P, and enters Q, then B. Moving to null exits A and
  // P and enters nothing. The window itself is not part of these steps.
  TWinControl*& entered = entered_;
  // A move asked for from inside an exit handler (a search button's click that clears the
  // focus, say) is carried out at once, without running the running exit again, and the move
  // that ran the handler stops there. Asking for the control being left keeps the focus in
  // it (a check that sends the user back to the field), entering nothing.
  if (exiting_ != nullptr) {
    // Tells the call that is running the exit handler that the focus was moved meanwhile.
    moved_ = true;
    if (c == exiting_) {
      active_control_ = c;
      return;
    }
    // Treats the control being left as already exited by stepping to its parent, so the loop below
    // does not call its DoExit again.
    if (entered == exiting_ && !(c && exiting_->ContainsControl(c)))
      entered = exiting_->Parent() == this ? nullptr : exiting_->Parent();
  }
  if (entered == c) {
    active_control_ = c;
    return;
  }
  // Exit the old control and its parents that do not hold the new one.
  while (entered && !(c && entered->ContainsControl(c))) {
    // Exits can nest when a handler moves the focus, so the state of the outer exit is saved here
    // and put back on both the normal and the throwing path.
    TWinControl* const outer = exiting_;
    const bool outerMoved = moved_;
    exiting_ = entered;
    // Cleared so that after DoExit it reports only moves made during this exit.
    moved_ = false;
    bool moved = false;
    try {
      entered->DoExit();  // an exception here keeps the focus where it was (or the handler put it)
    } catch (...) {
      exiting_ = outer;
      // A move made further in also counts for the outer exit, so its flag is combined and not
      // simply restored.
      moved_ = outerMoved || moved_;
      throw;
    }
    moved = moved_;
    exiting_ = outer;
    moved_ = outerMoved || moved;
    // The handler has already put the focus somewhere; going on would override its choice.
    if (moved) return;
    entered = entered->Parent() == this ? nullptr : entered->Parent();
  }
  active_control_ = c;
  if (!c) return;
  // Enter the new one's parents from the outermost, then the control.
  while (entered != c) {
    // Climbs from the target to the ancestor just below the entered control, or just below the
    // window, so each round enters one level.
    TWinControl* step = c;
    while (step->Parent() && step->Parent() != entered && step->Parent() != this) step = step->Parent();
    entered = step;
    step->DoEnter();
  }
}

void TCustomForm::SetActiveControl(TWinControl* c) {
  // Null is allowed and clears the focus. Any other control must sit on this window, not be the
  // window itself, and be able to take the focus.
  if (c && (c == this || GetParentForm(c) != this || !c->CanFocus()))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (!active_) {
    // On an inactive window the choice is only remembered; Activate enters it later, so no handler
    // runs now.
    active_control_ = c;
    return;
  }
  ChangeFocus(c);
}

void TCustomForm::FocusControl(TWinControl* c) {
  // Stricter than SetActiveControl, which accepts a choice for a window that is still hidden.
  if (!active_ && !Visible()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetActiveControl(c);
}

void TCustomForm::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // The search looks either at tab stops or at direct parents, one being the inverse of the other.
  // When it finds nothing the focus stays put.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
    FocusControl(next);
}

void TCustomForm::SelectFirst() {
  if (TWinControl* c = FindNextControl(nullptr, true, true, false)) FocusControl(c);
}

// True means the Enter key was dealt with here. Key is set to 0 when the focus moves on, but stays
// 13 for a grid that moves its own column. A memo that keeps Enter gets false and an unchanged
// key.
bool TCustomForm::EnterKeyNavigation(char32_t& Key, bool memoKeepsEnter) {
  if (Key != 13) return false;
  TWinControl* focused = ActiveControl();
  if (!focused) return false;
  if (focused->MoveColumnOnEnter()) return true;  // the key stays with the grid
  if (dynamic_cast<TCustomMemo*>(focused)) {
    if (memoKeepsEnter) return false;
  }
  Key = 0;
  SelectNext(focused, true, true);
  return true;
}

bool TCustomForm::IsShortCut(uint16_t key, TShiftState shift) {
  if (OnShortCut) {
    bool handled = false;
    // The handler gets a copy, so a key it alters without setting handled does not change what the
    // menu is asked about.
    uint16_t k = key;
    OnShortCut(k, shift, handled);
    if (handled) return true;
  }
  return Menu && Menu->IsShortCut(key, shift);
}

// Drops both focus pointers when the control that goes away is, or holds, the one they name. No
// OnExit runs for it.
void TCustomForm::ControlRemoved(TControl* c) {
  TWinControl*& entered = entered_;
  auto* w = dynamic_cast<TWinControl*>(c);
  if (!w) return;
  if (active_control_ && w->ContainsControl(active_control_)) active_control_ = nullptr;
  if (entered && w->ContainsControl(entered)) entered = nullptr;
}

void TCustomForm::ControlStateChanged(TControl* c) {
  auto* w = dynamic_cast<TWinControl*>(c);
  if (!w || w == this || !active_control_ || !w->ContainsControl(active_control_)) return;
  // A hidden or disabled parent takes the focus away from a control inside it. On an active window
  // this runs the exit handlers through ChangeFocus.
  if (!w->Visible() || !w->Enabled()) SetActiveControl(nullptr);
}

void TCustomForm::Notification(TComponent* component, bool removing) {
  TWinControl::Notification(component, removing);
  if (removing && component == Menu) Menu = nullptr;
  if (!removing) return;
  // Controls on this window may show a popup menu that goes away.
  if (auto* pm = dynamic_cast<TPopupMenu*>(component)) {
    // Starts from the window itself, so its own PopupMenu is cleared as well as those of nested
    // controls.
    std::vector<TControl*> stack{this};
    while (!stack.empty()) {
      TControl* c = stack.back();
      stack.pop_back();
      if (c->PopupMenu == pm) c->PopupMenu = nullptr;
      if (auto* w = dynamic_cast<TWinControl*>(c))
        for (int i = 0; i < w->ControlCount(); ++i) stack.push_back(w->Controls(i));
    }
  }
}

// Names match without regard to case, and null means nothing was published under that name.
const TCustomForm::TPublicField* TCustomForm::FindPublicField(const std::string& name) const {
  for (const TPublicField& f : public_fields_)
    if (SameText(f.Name, name)) return &f;
  return nullptr;
}

void TCustomForm::PublishField(const std::string& name, std::function<std::optional<std::string>()> read) {
  for (TPublicField& f : public_fields_)
    if (SameText(f.Name, name)) {
      // Publishing a name again replaces its reader and keeps a single entry.
      f.Read = std::move(read);
      return;
    }
  public_fields_.push_back({name, std::move(read)});
}

namespace {
// A script's numbers read the same whatever the user's decimal separator.
std::string PublishedNumber(double v) {
  TFormatSettings fs;
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  return FloatToStr(v, fs);
}
}  // namespace

void TCustomForm::PublishField(const std::string& name, const Variant* field) {
  // Captures the pointer and not the value, so each read gives the field's current content and the
  // field must live as long as it can be read. The overloads below work the same way. A null or
  // empty Variant reads as no value.
  PublishField(name, [field]() -> std::optional<std::string> {
    if (field->IsNullOrEmpty()) return std::nullopt;
    // Tested before the general conversion, so that a fraction gets the fixed decimal point of
    // PublishedNumber.
    if (field->IsFloat()) return PublishedNumber(field->AsFloat());
    if (field->VarType() == varBoolean) return field->AsBoolean() ? "true" : "false";
    return field->AsString();
  });
}

void TCustomForm::PublishField(const std::string& name, const double* field) {
  PublishField(name, [field]() -> std::optional<std::string> { return PublishedNumber(*field); });
}

void TCustomForm::PublishField(const std::string& name, const int* field) {
  PublishField(name, [field]() -> std::optional<std::string> { return std::to_string(*field); });
}

void TCustomForm::PublishField(const std::string& name, const bool* field) {
  PublishField(name, [field]() -> std::optional<std::string> { return *field ? "true" : "false"; });
}

void TCustomForm::PublishField(const std::string& name, const std::string* field) {
  PublishField(name, [field]() -> std::optional<std::string> { return *field; });
}

std::string TCustomForm::Dump() const {
  std::string s = ClassName() + " " + Name() + " \"" + Caption() + "\"";
  if (modal_) s += " [modal]";
  if (!Visible()) s += " [hidden]";
  if (active_) s += " [active]";
  s += "\n";
  std::vector<std::string> lines;
  DumpDetails(lines);
  for (const auto& l : lines) s += l + "\n";
  // Menus and timers, which have no parent.
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (auto* m = dynamic_cast<TMenu*>(c)) {
      s += "  " + m->ClassName() + " " + m->Name() + (m == PopupMenu ? " [window menu]" : "") + "\n";
      std::vector<std::pair<TMenuItem*, int>> stack;
      // Pushed in reverse because the stack hands back the last item first, so the lines come out
      // in menu order. Depth 2 indents by four spaces, and each submenu level adds two.
      for (int j = m->Items()->Count() - 1; j >= 0; --j) stack.push_back({m->Items()->Items(j), 2});
      while (!stack.empty()) {
        auto [it, depth] = stack.back();
        stack.pop_back();
        std::string line(static_cast<size_t>(depth) * 2, ' ');
        line += "TMenuItem " + it->Name() + " \"" + it->Caption() + "\"";
        if (it->ShortCut) line += " " + ShortCutToText(it->ShortCut);
        if (!it->Visible()) line += " [hidden]";
        if (!it->Enabled()) line += " [disabled]";
        if (it->Checked()) line += " [checked]";
        s += line + "\n";
        for (int j = it->Count() - 1; j >= 0; --j) stack.push_back({it->Items(j), depth + 1});
      }
    } else if (auto* t = dynamic_cast<TTimer*>(c)) {
      s += "  TTimer " + t->Name() + (t->Enabled() ? "" : " [disabled]") + "\n";
    }
  }
  return s;
}

// ---- TDataModule ----

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

TDataModule::~TDataModule() {
  // As with windows, a plain delete arrives here too late to call the handler; Free() runs it
  // first.
  if (!destroyed_ && OnDestroy)
    std::fprintf(stderr, "korva ui: data module %s deleted without Free(); OnDestroy not run\n",
                 Name().c_str());
  BeforeDestroyOwned(this);
  DestroyComponents();
}

void TDataModule::DoCreate() {
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TDataModule::BeforeDestruction() {
  if (destroyed_) return;
  destroyed_ = true;
  // Owned windows and modules are told first, so their handlers can still use this module before
  // its own OnDestroy runs.
  BeforeDestroyOwned(this);
  if (OnDestroy) OnDestroy(this);
}

void TDataModule::Free() {
  BeforeDestruction();
  delete this;
}

// ---- TApplication ----

namespace {
// Never destroyed: applications may go after static destruction began.
std::vector<TFormVariable>& Variables() {
  static auto* v = new std::vector<TFormVariable>;
  return *v;
}
}  // namespace

const std::vector<TFormVariable>& FormVariables() {
  return Variables();
}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
  // Handlers run before anything is deleted. Windows then destroyed by DestroyComponents take
  // themselves off forms_, which leaves only those owned elsewhere for the loop below.
  BeforeDestroyOwned(this);
  DestroyComponents();
  auto& vars = Variables();
  vars.erase(
      std::remove_if(vars.begin(), vars.end(), [this](const TFormVariable& v) { return v.App == this; }),
      vars.end());
  // Windows of this application owned elsewhere fall back to no application.
  for (TCustomForm* f : forms_) f->application_ = nullptr;
  if (Application == this) Application = nullptr;
}

// The variable's address is the key: creating another window into the same variable replaces its
// entry, with the new name, class and application. Storing the application lets its destructor
// drop the entry.
void TApplication::NoteVariable(const void* address, TComponent* made, std::function<TComponent*()> read) {
  TFormVariable v{made->Name(), made->ClassName(), std::move(read), this, address};
  auto& all = Variables();
  for (TFormVariable& e : all)
    if (e.Address == address) {
      e = std::move(v);
      return;
    }
  all.push_back(std::move(v));
}

void TApplication::ScheduleRelease(TCustomForm* f) {
  if (std::find(releases_.begin(), releases_.end(), f) == releases_.end()) releases_.push_back(f);
}

void TApplication::ProcessMessages() {
  while (!releases_.empty()) {
    TCustomForm* f = releases_.front();
    // Taken off the queue before Free, whose handlers may queue more windows or call this method
    // again. The loop goes on until those are freed too.
    releases_.erase(releases_.begin());
    f->Free();
  }
}

void TApplication::HandleException(TObject* Sender, Exception& E) {
  // EAbort is the silent exception: it ends the action without a transcript entry or a box.
  if (dynamic_cast<EAbort*>(&E)) return;
  ScriptedUser().Record({"Exception", E.ClassName(), E.Message, {}, OnException ? "OnException" : "box", 0});
  if (OnException)
    OnException(Sender, E);
  else
    ShowException(E);
}

// Runs an action as if it came from the message loop: its exceptions end here and are reported,
// except script failures, which pass through. The depth stays raised while the report is made, and
// the guard lowers it on each way out.
void TApplication::Dispatch(TObject* Sender, const std::function<void()>& action) {
  ++g_dispatch_depth;
  struct Depth {
    ~Depth() { --g_dispatch_depth; }
  } depth;
  try {
    action();
  } catch (EScriptedUserError&) {
    throw;
  } catch (Exception& e) {
    HandleException(Sender, e);
  } catch (std::exception& e) {
    // HandleException takes the platform's Exception, so a standard one is wrapped with its text.
    Exception ex(e.what());
    HandleException(Sender, ex);
  }
}

int DispatchDepth() {
  return g_dispatch_depth;
}
int ModalDepth() {
  return g_modal_depth;
}
// Compares addresses without reading through f, so the pointer may belong to a window that has
// since been deleted. A new window at the same address would also match.
bool FormExists(const TCustomForm* f) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i) == f) return true;
  return false;
}

void TApplication::ShowException(Exception& E) {
  std::string msg = E.Message;
  // Ends the text with a full stop when it lacks one: "Disk full" becomes "Disk full.", and an
  // empty message stays empty.
  if (!msg.empty() && msg.back() != '.') msg += '.';
  MessageBox(msg, Title.empty() ? "Error" : Title, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  // The leading :: picks the free function; without it the name would resolve to this method.
  return ::MessageBox(handle_, Text, Caption, Flags);
}

void TApplication::CreateHandle() {
  // The handle is the object's own address, used as a non-null value; it does not name a real
  // system window.
  if (!handle_) handle_ = reinterpret_cast<HWND>(this);
}

std::vector<TCustomForm*> TApplication::Forms() const {
  return forms_;
}

void TApplication::Notification(TComponent* component, bool removing) {
  TComponent::Notification(component, removing);
  if (removing && component == MainForm) MainForm = nullptr;
}

// ---- TScreen ----

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

void TScreen::AddForm(TCustomForm* f) {
  if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) forms_.push_back(f);
}

void TScreen::RemoveForm(TCustomForm* f) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), f), z_order_.end());
}

// Takes the window out of the stack altogether instead of moving it to the bottom; Raise puts it
// back.
void TScreen::Lower(TCustomForm* f) {
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), f), z_order_.end());
}

void TScreen::Raise(TCustomForm* f) {
  // Removing it first keeps a window in the stack at most once; the back of the vector is the top.
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), f), z_order_.end());
  z_order_.push_back(f);
}

// Goes by stacking and visibility, not by the window's active_ flag, so during a switch it can
// name a window whose Activate has not run yet.
TCustomForm* TScreen::ActiveForm() const {
  for (auto it = z_order_.rbegin(); it != z_order_.rend(); ++it)
    if ((*it)->Visible()) return *it;
  return nullptr;
}

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

std::vector<TCustomForm*> TScreen::VisibleForms() const {
  std::vector<TCustomForm*> v;
  // Read from the back, so the topmost window comes first and matches ActiveForm.
  for (auto it = z_order_.rbegin(); it != z_order_.rend(); ++it)
    if ((*it)->Visible()) v.push_back(*it);
  return v;
}
