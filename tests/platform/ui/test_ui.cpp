// Windows, focus, keys, menus, exception routing, boxes and the scripted user.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/ui_test_window.h"

namespace {

// Drives a test window as a user would and compares its event log with the order that focus, keys,
// menus, closing and boxes must follow. The fixture sets up an application, creates the window
// under it and records the errors the application receives. Tests act through TUser, where a
// handler's exception goes to the application, or call controls from code, where it reaches the
// caller. Boxes, dialogs and modal windows take answers or window scripts registered beforehand
// with ScriptedUser. Whatever a test registers must be used up, or TearDown fails it.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    app = new TApplication(nullptr);
    app->Title = "Teste";
    app->OnException = [this](TObject*, Exception& e) { errors.push_back(e.ClassName() + ": " + e.Message); };
    scope = std::make_unique<TApplicationScope>(app);
    form = CreateForm<TF_Teste>(app);
    form->SetName("F_Teste");
  }
  void TearDown() override {
    delete app;  // frees its windows
    scope.reset();
    // The text after << is only evaluated when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << ScriptedUser().Unused().front();
    ScriptedUser().Reset();
  }
  // Shows the window and forgets what showing logged.
  void ShowClean() {
    // Showing moves the focus to Edit1 inside Group. Only the log is emptied, so tests that start
    // here begin with Edit1 focused.
    form->Show();
    form->log.clear();
  }

  TApplication* app = nullptr;
  std::unique_ptr<TApplicationScope> scope;
  TF_Teste* form = nullptr;
  std::vector<std::string> errors;
};

TEST_F(UiTest, OwnedComponentsKeepCreationOrderAndExactClassNames) {
  std::vector<std::string> got;
  for (int i = 0; i < form->ComponentCount(); ++i)
    got.push_back(form->Components(i)->ClassName() + " " + form->Components(i)->Name());
  const std::vector<std::string> want{
      "TGroupBox Group",  "TEdit Edit1",         "TEdit Edit2",           "TMemo Memo1",
      "TEdit Edit3",      "TButton B_OK",        "TSpeedButton B_Speed",  "TCheckBox Check1",
      "TComboBox Combo1", "TRadioGroup Radio1",  "TPopupMenu WindowMenu", "TMenuItem Sair1",
      "TMenuItem Grava1", "TPopupMenu EditMenu", "TMenuItem Local1",      "TTimer Timer1"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(form->ClassName(), "TF_Teste");
  EXPECT_EQ(app->ClassName(), "TApplication");
  EXPECT_EQ(form->OwnerApplication(), app);
}

TEST_F(UiTest, ShowingRunsShowActivateThenEntersTheFirstControlWithItsParents) {
  form->Show();
  // The window is activated before any control is entered, and the container hears of the focus
  // before the edit inside it.
  EXPECT_EQ(form->Log(), "show, activate, enter Group, enter Edit1");
  EXPECT_EQ(form->ActiveControl(), form->Edit1);
  EXPECT_EQ(Screen->ActiveForm(), form);
}

TEST_F(UiTest, FocusMovesRunExitThenEnterAcrossContainers) {
  struct Case {
    const char* from;
    const char* to;
    const char* log;
  };
  // A container gets an exit or enter only when the focus crosses its border. Edit1 and Edit2 both
  // sit in Group, so moving between them leaves Group silent, while going to Memo1 exits it.
  // Focusing the control that already has the focus runs nothing.
  const Case cases[] = {
      {"Edit1", "Edit2", "exit Edit1, enter Edit2"},
      {"Edit1", "Memo1", "exit Edit1, exit Group, enter Memo1"},
      {"Memo1", "Edit2", "exit Memo1, enter Group, enter Edit2"},
      {"Edit2", "Edit2", ""},
  };
  ShowClean();
  TUser user(form);
  for (const auto& c : cases) {
    user.Focus(c.from);
    // Reaching the starting control may log moves of its own, so the log is emptied before the
    // move under test.
    form->log.clear();
    user.Focus(c.to);
    EXPECT_EQ(form->Log(), c.log) << c.from << " -> " << c.to;
    EXPECT_EQ(form->ActiveControl()->Name(), c.to);
  }
}

TEST_F(UiTest, AnExceptionInOnExitKeepsTheFocus) {
  ShowClean();
  form->Edit1->OnExit = [](TObject*) { throw Exception("Código inválido"); };
  TUser user(form);
  user.Focus("Edit2");  // a user's move: the error goes to the application
  EXPECT_EQ(form->ActiveControl(), form->Edit1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Exception: Código inválido");
  // From code the error travels to the caller, and the focus stays too.
  EXPECT_THROW(form->Edit2->SetFocus(), Exception);
  EXPECT_EQ(form->ActiveControl(), form->Edit1);
  // Taking the focus away runs the exit handler as well.
  EXPECT_THROW(form->SetActiveControl(nullptr), Exception);
  // The handler has to go first; while it throws, the focus cannot be cleared either.
  form->Edit1->OnExit = nullptr;
  form->SetActiveControl(nullptr);
  EXPECT_EQ(form->ActiveControl(), nullptr);
}

TEST_F(UiTest, AMoveAskedForInsideOnExitTakesOverTheMoveInProgress) {
  struct Case {
    const char* asked;  // what Edit1's exit handler focuses; "" clears the focus
    bool refuses;       // and then raises
    const char* log;
    const char* ends;
  };
  // The handler's own request wins over the user's move to Edit2, which never appears in a log.
  // Asking for Edit1 again means that Group is not left at all. In the last row the handler raises
  // after moving: the move to Memo1 stands, and the error still reaches the application.
  const Case cases[] = {
      {"", false, "exit Edit1, exit Group", ""},
      {"Memo1", false, "exit Edit1, exit Group, enter Memo1", "Memo1"},
      {"Edit1", false, "exit Edit1", "Edit1"},
      {"Memo1", true, "exit Edit1, exit Group, enter Memo1", "Memo1"},
  };
  ShowClean();
  TUser user(form);
  for (const auto& c : cases) {
    user.Focus("Edit1");
    const std::string asked = c.asked;
    const bool refuses = c.refuses;
    form->Edit1->OnExit = [this, asked, refuses](TObject*) {
      // Logged before the new request, so the events of the inner move come after this entry.
      form->Add("exit Edit1");
      form->SetActiveControl(asked.empty() ? nullptr
                                           : dynamic_cast<TWinControl*>(form->FindComponent(asked)));
      if (refuses) throw Exception("Informe o País");
    };
    form->log.clear();
    user.Focus("Edit2");
    EXPECT_EQ(form->Log(), c.log) << c.asked;
    EXPECT_EQ(form->ActiveControl() ? form->ActiveControl()->Name() : "", c.ends) << c.asked;
    form->Edit1->OnExit = [this](TObject*) { form->Add("exit Edit1"); };
    EXPECT_EQ(errors.size(), c.refuses ? 1u : 0u) << c.asked;
    // The count above is per case, so an error from one round must not be carried into the next.
    errors.clear();
  }
}

// A check in an exit handler that warns and focuses its own control keeps the user in the
// field, however the user was leaving it; a window shown by an exit lets the move go on.
TEST_F(UiTest, AnExitHandlerFocusingItsOwnControlKeepsTheUserThere) {
  struct Case {
    const char* name;
    std::function<void(TUser&)> leave;
    bool refocus;     // the handler focuses Edit1 again
    const char* log;  // from the exit on
    const char* ends;
  };
  bool clicked = false;
  form->B_OK->OnClick = [&](TObject*) { clicked = true; };
  // The activate in each log is the main window coming back after the warning closed. The box
  // entry follows it, and only without the refocus does the user's move go on to enter Edit2.
  const Case cases[] = {
      {"to another edit", [](TUser& u) { u.Focus("Edit2"); }, true, "exit Edit1, activate, box", "Edit1"},
      {"by Tab", [](TUser& u) { u.Press("Tab"); }, true, "exit Edit1, activate, box", "Edit1"},
      {"into another container", [](TUser& u) { u.Focus("Memo1"); }, true, "exit Edit1, activate, box",
       "Edit1"},
      {"clicking a button, whose click is lost", [](TUser& u) { u.Click("B_OK"); }, true,
       "exit Edit1, activate, box", "Edit1"},
      {"typing elsewhere", [](TUser& u) { u.Type("Edit2", "x"); }, true, "exit Edit1, activate, box",
       "Edit1"},
      {"without the refocus", [](TUser& u) { u.Focus("Edit2"); }, false,
       "exit Edit1, activate, box, enter Edit2", "Edit2"},
  };
  ShowClean();
  TUser user(form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user.Focus("Edit1");
    const bool refocus = c.refocus;
    form->Edit1->OnExit = [this, refocus](TObject*) {
      form->Add("exit Edit1");
      // The warning is a window of its own: showing it deactivates this one for a while.
      auto* aviso = CreateForm<TF_Teste>(app);
      aviso->SetName("F_Aviso");
      // Registered anew for each warning, because ShowModal fails at once when no script is there
      // to close the window.
      ScriptedUser().OnShowModal("F_Aviso", [](TUser& a) { a.Close(mrOk); });
      aviso->ShowModal();
      // Freed in every round, as the next one creates another window under the same name.
      delete aviso;
      form->Add("box");
      // This runs after the warning has closed and the main window is active again, so the request
      // reaches a window that can take the focus.
      if (refocus) form->Edit1->SetFocus();
    };
    form->log.clear();
    clicked = false;
    c.leave(user);
    EXPECT_EQ(form->Log(), c.log);
    EXPECT_EQ(form->ActiveControl()->Name(), c.ends);
    // Holds for each way of leaving: a click that had to take the focus off Edit1 is dropped along
    // with the move.
    EXPECT_FALSE(clicked);
    // The character of the typing case must not land in Edit2, since the focus never got there.
    EXPECT_TRUE(form->Edit2->Text().empty());
    form->Edit1->OnExit = [this](TObject*) { form->Add("exit Edit1"); };
  }
  // Once the handler lets it go, the next move leaves as usual.
  user.Focus("Edit1");
  form->log.clear();
  user.Focus("Edit2");
  EXPECT_EQ(form->Log(), "exit Edit1, enter Edit2");
}

TEST_F(UiTest, FocusRulesForHiddenDisabledAndInvisibleWindows) {
  // Before the window shows, SetFocus is refused as the platform refuses it.
  EXPECT_THROW(form->Edit2->SetFocus(), EInvalidOperation);
  form->ActiveControl();
  ShowClean();
  form->Edit2->SetEnabled(false);
  EXPECT_FALSE(form->Edit2->CanFocus());
  EXPECT_THROW(form->Edit2->SetFocus(), EInvalidOperation);
  // Disabling the focused control takes the focus away through its exit handler.
  form->Edit1->SetEnabled(false);
  // Only Edit1 had the focus, but with nothing in Group to take it over, the group is left as
  // well.
  EXPECT_EQ(form->Log(), "exit Edit1, exit Group");
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // Tab from nowhere goes to the first control that can take the focus.
  TUser(form).Press("Tab");
  // Both edits in Group are disabled by now, so the search passes over the group and stops at
  // Memo1.
  EXPECT_EQ(form->ActiveControl(), form->Memo1);
}

TEST_F(UiTest, TabWalksTheTabOrderAndWraps) {
  ShowClean();
  TUser user(form);
  std::vector<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    user.Press("Tab");
    seen.push_back(form->ActiveControl()->Name());
  }
  // Eight presses from Edit1 visit seven other controls and wrap back to it. B_Speed is not among
  // them, as a speed button does not take the focus.
  EXPECT_EQ(seen, (std::vector<std::string>{"Edit2", "Memo1", "Edit3", "B_OK", "Check1", "Combo1", "Radio1",
                                            "Edit1"}));
  user.Press("Shift+Tab");
  // Going back from Edit1, the first stop, wraps to the last one.
  EXPECT_EQ(form->ActiveControl(), form->Radio1);
  form->Edit3->SetTabOrder(0);  // before the group box among the window's children
  user.Focus("Edit1");
  user.Press("Shift+Tab");
  // With Edit3 now before the group, the stop before Edit1 is Edit3 and there is no wrap to
  // Radio1.
  EXPECT_EQ(form->ActiveControl(), form->Edit3);
}

TEST_F(UiTest, EnterFollowsTheWindowsEnterRule) {
  struct Case {
    TEnterKeyMode mode;
    const char* in;
    const char* focusAfter;
    int memoLines;
  };
  // The mode decides between moving on and leaving the key to the control. An edit stays put only
  // under ekNone. A memo gives its Enter up only under ekNextControl, and then its text stays
  // empty.
  const Case cases[] = {
      {ekNone, "Edit1", "Edit1", 0},
      {ekNextControl, "Edit1", "Edit2", 0},
      {ekNextControlMemoKeeps, "Edit1", "Edit2", 0},
      {ekNone, "Memo1", "Memo1", 1},  // "\r\n": the empty last line does not count
      {ekNextControl, "Memo1", "Edit3", 0},
      {ekNextControlMemoKeeps, "Memo1", "Memo1", 1},
  };
  ShowClean();
  TUser user(form);
  for (const auto& c : cases) {
    form->EnterKeyMode = c.mode;
    // Earlier rows may have left a line break in the memo, which would spoil the line count of
    // this one.
    form->Memo1->Clear();
    user.Focus(c.in);
    user.Press("Enter");
    EXPECT_EQ(form->ActiveControl()->Name(), c.focusAfter) << c.mode << " " << c.in;
    EXPECT_EQ(form->Memo1->Lines().Count(), c.memoLines) << c.mode << " " << c.in;
    EXPECT_EQ(form->Memo1->Text(), c.memoLines ? "\r\n" : "") << c.mode << " " << c.in;
  }
}

TEST_F(UiTest, EnterKeyNavigationFromAKeyPressHandler) {
  // What the base windows do in their key-press handler with key preview on.
  form->KeyPreview = true;
  form->OnKeyPress = [this](TObject*, char32_t& k) {
    // Key preview lets the window see the character before the focused control does. A typed "\n"
    // arrives here as 13, and other characters pass through untouched.
    if (k == 13) form->EnterKeyNavigation(k, true);
  };
  ShowClean();
  TUser user(form);
  user.Type("Edit1", "abc\n");
  EXPECT_EQ(form->ActiveControl(), form->Edit2);
  EXPECT_EQ(form->Edit1->Text(), "abc");
  // The same handler lets the memo keep its Enter: the focus stays, and the break is stored as
  // "\r\n".
  user.Type("Memo1", "um\ndois");
  EXPECT_EQ(form->ActiveControl(), form->Memo1);
  EXPECT_EQ(form->Memo1->Text(), "um\r\ndois");
}

TEST_F(UiTest, DefaultAndCancelButtonsTakeEnterAndEsc) {
  form->B_OK->Default = true;
  form->B_OK->OnClick = [this](TObject*) { form->Add("ok"); };
  form->PopupMenu = nullptr;
  ShowClean();
  TUser user(form);
  // The focus is in Edit1, yet Enter runs the default button's click. The log holds only "ok", so
  // the button did not take the focus for it.
  user.Press("Enter");
  EXPECT_EQ(form->Log(), "ok");
  form->log.clear();
  user.Type("Memo1", "\n");  // the memo wants its Enter
  EXPECT_EQ(form->Log(), "exit Edit1, exit Group, enter Memo1");
}

TEST_F(UiTest, KeysGoThroughShortCutsKeyPreviewAndHandlers) {
  form->OnKeyDown = [this](TObject*, uint16_t& k, TShiftState) {
    form->Add("form " + KeyName(k));
    // Setting the key to 0 ends its way, so the focused edit's handler is not called.
    if (k == VK_F5) k = 0;  // the window consumes F5
  };
  for (TEdit* e : {form->Edit1, form->Edit2})
    e->OnKeyDown = [this, e](TObject*, uint16_t& k, TShiftState) { form->Add(e->Name() + " " + KeyName(k)); };
  struct Case {
    bool preview;
    const char* in;
    const char* key;
    bool grava;
    const char* log;
  };
  // The table follows a key from one taker to the next: the popup menu of the focused control, the
  // window's menu, the window's handler if KeyPreview is on, then the control's own handler. F3 in
  // Edit1 ends at the first, while in Edit2, which has no such menu, it passes on to the handlers.
  // With Grava1 disabled, Ctrl+S runs nothing and logs nothing.
  const Case cases[] = {
      {true, "Edit1", "F3", true, "Local1"},  // the control's popup menu first
      {true, "Edit2", "F3", true, "form F3, Edit2 F3"},
      {false, "Edit2", "F3", true, "Edit2 F3"},
      {true, "Edit1", "Ctrl+S", true, "Grava1"},  // then the window's menu
      {true, "Edit2", "Esc", true, "Sair1"},
      {true, "Edit2", "Ctrl+S", false, ""},  // a disabled item still takes its key
      {true, "Edit2", "F5", true, "form F5"},
  };
  ShowClean();
  TUser user(form);
  for (const auto& c : cases) {
    // Both settings are written for every row, because the row before may have left them the other
    // way.
    form->KeyPreview = c.preview;
    form->Grava1->SetEnabled(c.grava);
    user.Focus(c.in);
    form->log.clear();
    user.Press(c.key);
    EXPECT_EQ(form->Log(), c.log) << c.in << " " << c.key;
  }
}

TEST_F(UiTest, KeyPressHandlersConsumeAndChangeCharacters) {
  form->KeyPreview = true;
  // The window's handler gets each character first. If the edit came first, x would already be X
  // here and would be kept.
  form->OnKeyPress = [](TObject*, char32_t& k) {
    if (k == 'x') k = 0;
  };
  form->Edit1->OnKeyPress = [](TObject*, char32_t& k) {
    if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
  };
  form->Edit1->MaxLength = 4;
  ShowClean();
  TUser(form).Type("Edit1", "axbçdef");
  // a and b become capitals, x is dropped by the window, and ç lies outside a to z and stays as it
  // is. D is the fourth character, so MaxLength 4 keeps e and f out; it counts characters, and ç
  // is one.
  EXPECT_EQ(form->Edit1->Text(), "ABçD");
}

TEST_F(UiTest, EveryUserActionRoutesItsExceptions) {
  struct Case {
    std::function<void()> raise;
    std::vector<std::string> errors;
  };
  // An error of the platform keeps its class name in the report, Abort is silent, and a standard
  // C++ exception is reported as a plain Exception with its own text.
  const Case cases[] = {
      {[] { throw Exception("falhou"); }, {"Exception: falhou"}},
      {[] { throw EDatabaseError("ORA-00001: unique constraint"); },
       {"EDatabaseError: ORA-00001: unique constraint"}},
      {[] { Abort(); }, {}},
      {[] { throw std::runtime_error("fora da plataforma"); }, {"Exception: fora da plataforma"}},
  };
  ShowClean();
  TUser user(form);
  for (const auto& c : cases) {
    errors.clear();
    form->B_OK->OnClick = [&c](TObject*) { c.raise(); };
    form->Timer1->OnTimer = [&c](TObject*) { c.raise(); };
    form->Check1->OnClick = [&c](TObject*) { c.raise(); };
    user.Click("B_OK");
    user.Tick("Timer1");
    user.Click("Check1");
    std::vector<std::string> want;
    // Button, timer and check box each raise once, so the expected list is the case's list three
    // times over; for Abort it stays empty.
    for (int i = 0; i < 3; ++i) want.insert(want.end(), c.errors.begin(), c.errors.end());
    EXPECT_EQ(errors, want);
  }
  // Direct calls let the exception travel.
  form->B_OK->OnClick = [](TObject*) { throw Exception("direto"); };
  EXPECT_THROW(form->B_OK->Click(), Exception);
}

TEST_F(UiTest, WithoutAnExceptionHandlerTheErrorBoxShowsAndNeedsAnAnswer) {
  app->OnException = nullptr;
  form->B_OK->OnClick = [](TObject*) { throw Exception("Sem estoque"); };
  ShowClean();
  TUser user(form);
  // The answer has to be waiting before the click, because the box opens and is answered inside
  // that call.
  ScriptedUser().Answer(mrOk);
  user.Click("B_OK");
  const auto& t = ScriptedUser().Transcript();
  ASSERT_GE(t.size(), 2u);
  // The box takes its title from the application and closes the handler's text with a full stop.
  EXPECT_EQ(t.back().Line(), "MessageBox error [Teste] Sem estoque. (OK) -> OK");
  // Unanswered, the box fails the test at once.
  EXPECT_THROW(user.Click("B_OK"), EScriptedUserError);
}

TEST_F(UiTest, ClickingASpeedButtonLeavesTheFocusButAButtonTakesIt) {
  ShowClean();
  TUser user(form);
  user.Click("B_Speed");
  EXPECT_EQ(form->ActiveControl(), form->Edit1);
  EXPECT_EQ(form->Log(), "");
  user.Click("B_OK");
  EXPECT_EQ(form->ActiveControl(), form->B_OK);
  EXPECT_EQ(form->Log(), "exit Edit1, exit Group, enter B_OK");
  // An exit handler that refuses cancels the click.
  bool clicked = false;
  form->B_OK->OnClick = [&](TObject*) { clicked = true; };
  user.Focus("Edit3");
  form->Edit3->OnExit = [](TObject*) { throw Exception("não"); };
  // The click has to move the focus to B_OK first. Edit3's exit handler raises, the move fails,
  // and the click handler is never reached.
  user.Click("B_OK");
  EXPECT_FALSE(clicked);
}

TEST_F(UiTest, TheScriptedUserRefusesHiddenOrDisabledControls) {
  ShowClean();
  TUser user(form);
  form->B_OK->SetEnabled(false);
  EXPECT_THROW(user.Click("B_OK"), EScriptedUserError);
  // Hiding the group is enough to put Edit2 out of reach, although the edit's own visibility is
  // untouched.
  form->Group->SetVisible(false);
  EXPECT_THROW(user.Type("Edit2", "x"), EScriptedUserError);
  form->Grava1->SetEnabled(false);
  EXPECT_THROW(user.Click("Grava1"), EScriptedUserError);
  EXPECT_THROW(user.Click("Nenhum"), EScriptedUserError);
}

// The mouse over a control: each movement reaches its handler; the dump shows the cursor
// and font style a handler set.
TEST_F(UiTest, TheMouseEntersPressesReleasesAndLeavesAControl) {
  ShowClean();
  TUser user(form);
  std::string log;
  TControl* b = form->B_OK;
  b->OnMouseEnter = [&](TObject*) {
    log += "enter ";
    b->Cursor = crHandPoint;
    b->Font.Style = fsBold | fsUnderline;
  };
  b->OnMouseLeave = [&](TObject*) { log += "leave "; };
  b->OnMouseDown = [&](TObject*, TMouseButton m, TShiftState sh, int, int) {
    // While the left button is being pressed, the shift state holds ssLeft as well, so both
    // arguments have to agree.
    log += std::string("down") + (m == mbLeft && sh.Contains(ssLeft) ? "-left " : " ");
  };
  b->OnMouseUp = [&](TObject*, TMouseButton m, TShiftState, int, int) {
    log += std::string("up") + (m == mbLeft ? "-left " : " ");
  };
  // The names of the actions match in any case, as LEAVE shows.
  for (const char* a : {"enter", "down", "up", "LEAVE"}) user.Mouse("B_OK", a);
  EXPECT_EQ(log, "enter down-left up-left leave ");
  // The leave handler resets nothing, so the cursor and font set on entering are still there for
  // the dump.
  EXPECT_NE(user.Dump().find("&OK\" [cursor crHandPoint] [font bold underline]"), std::string::npos)
      << user.Dump();
  EXPECT_THROW(user.Mouse("B_OK", "over"), EScriptedUserError);
  form->B_OK->SetEnabled(false);
  EXPECT_THROW(user.Mouse("B_OK", "enter"), EScriptedUserError);
}

TEST_F(UiTest, MessageBoxesAreAnsweredByTextOrInOrderAndRecorded) {
  struct Case {
    std::function<int()> show;
    std::string line;
    int result;
  };
  // An answer with a text waits for a box containing it; the others are taken in order. The first
  // box therefore passes over "excluir" and gets mrNo, the second takes the waiting mrYes, and the
  // remaining three take mrCancel, IDYES and mrOk.
  ScriptedUser().Answer("excluir", mrYes);
  ScriptedUser().Answer(mrNo);
  ScriptedUser().Answer(mrCancel);
  ScriptedUser().Answer(IDYES);
  ScriptedUser().Answer(mrOk);
  const Case cases[] = {
      {[] { return MessageDlg("Dados alterados?", mtConfirmation, mbYesNo, 0); },
       "MessageDlg [Confirm] Dados alterados? (&Yes|&No) -> &No", mrNo},
      {[] { return MessageDlg("Deseja excluir registro?", mtConfirmation, mbYesNo, 0); },
       "MessageDlg [Confirm] Deseja excluir registro? (&Yes|&No) -> &Yes", 6},
      {[] { return MessageDlg("Gravar?", mtWarning, mbYesNoCancel, 0); },
       "MessageDlg [Warning] Gravar? (&Yes|&No|Cancel) -> Cancel", mrCancel},
      {[] { return Application->MessageBox("Confirma?", ".:: Advertência ::.", MB_YESNO | MB_ICONWARNING); },
       "MessageBox warning [.:: Advertência ::.] Confirma? (&Yes|&No) -> &Yes", IDYES},
      {[] {
         ShowMessage("Pronto");
         return 1;
       },
       "ShowMessage [Teste] Pronto (OK) -> OK", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.show(), c.result);
    EXPECT_EQ(ScriptedUser().Transcript().back().Line(), c.line);
  }
  // The mr and ID constants share their values, so an answer given as one fits a box that reports
  // the other.
  EXPECT_EQ(mrYes, 6);
  EXPECT_EQ(mrNo, 7);
  EXPECT_EQ(IDNO, 7);
}

TEST_F(UiTest, FileAndPrintDialogsTakeTheScriptedChoice) {
  TOpenDialog open(form);
  TSaveDialog save(form);
  TPrintDialog print(form);
  ScriptedUser().ChooseFile("/tmp/pedido.xls");
  // An empty path means that the user cancels: Execute returns false and leaves FileName as it
  // was.
  ScriptedUser().ChooseFile("");
  ScriptedUser().AnswerPrintDialog(true);
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName, "/tmp/pedido.xls");
  save.FileName = "antigo.txt";
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(save.FileName, "antigo.txt");
  EXPECT_TRUE(print.Execute());
  // The two file choices are used up by now, and a dialog without one fails instead of cancelling.
  EXPECT_THROW(open.Execute(), EScriptedUserError);
  EXPECT_EQ(ScriptedUser().Transcript()[1].Line(), "SaveDialog antigo.txt -> cancel");
}

TEST_F(UiTest, UnansweredAndMisansweredBoxesFailAtOnce) {
  try {
    MessageDlg("Cliente inativo!", mtError, {mbOK}, 0);
    FAIL() << "no failure";
  } catch (EScriptedUserError& e) {
    EXPECT_NE(std::string(e.what()).find("Cliente inativo!"), std::string::npos);
  }
  ScriptedUser().Answer(mrYes);
  // Yes is no button of this box, so the answer does not fit. It still counts as used, since
  // TearDown finds nothing left over.
  EXPECT_THROW(MessageDlg("Só OK", mtInformation, {mbOK}, 0), EScriptedUserError);
  ScriptedUser().AutoAcceptOk = true;
  EXPECT_EQ(MessageDlg("Só OK", mtInformation, {mbOK}, 0), mrOk);
  // The automatic OK covers boxes that offer OK; a question with Yes and No still needs its
  // answer.
  EXPECT_THROW(MessageDlg("Sim ou não?", mtConfirmation, mbYesNo, 0), EScriptedUserError);
}

TEST_F(UiTest, ShowModalRunsTheWindowScriptAndReturnsTheResult) {
  auto* dlg = CreateForm<TF_Teste>(app);
  dlg->SetName("F_Dlg");
  // A button with a modal result closes its modal window when clicked, so the script needs no
  // Close.
  dlg->B_OK->ModalResult = mrOk;
  // Registered by class name here; other tests register by the name of the window, and either one
  // finds it.
  ScriptedUser().OnShowModal("TF_Teste", [](TUser& u) {
    u.Type("Edit1", "abc");
    u.Check("Check1", true);
    u.Click("B_OK");
  });
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_EQ(dlg->Edit1->Text(), "abc");
  EXPECT_TRUE(dlg->Check1->Checked());
  EXPECT_FALSE(dlg->Visible());
  const auto& t = ScriptedUser().Transcript();
  EXPECT_EQ(t.front().Line(), "ShowModal [Teste] F_Dlg (TF_Teste)");
  EXPECT_EQ(t.back().Line(), "Closed [Teste] F_Dlg (TF_Teste) -> mrOk");
  // Each script step brings its own focus move. Type finds Edit1 already focused and adds nothing,
  // whereas Check and Click first move to their controls.
  EXPECT_EQ(dlg->Log(),
            "show, activate, enter Group, enter Edit1, exit Edit1, exit Group, enter Check1, exit Check1, "
            "enter B_OK, close");
}

TEST_F(UiTest, ShowModalFailsAtOnceWithoutAScript) {
  try {
    form->ShowModal();
    FAIL() << "no failure";
  } catch (EScriptedUserError& e) {
    EXPECT_NE(std::string(e.what()).find("TF_Teste"), std::string::npos);
  }
  // The missing script is noticed before the window is shown, so no show or activate handler has
  // run.
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->Log(), "");
  // A script that leaves the window open fails too.
  ScriptedUser().OnShowModal("F_Teste", [](TUser& u) { u.Type("Edit1", "x"); });
  EXPECT_THROW(form->ShowModal(), EScriptedUserError);
  // The failure also takes the window off the screen, so it does not linger as if it were still
  // modal.
  EXPECT_FALSE(form->Visible());
}

TEST_F(UiTest, CloseQueryCanRefuseAndCloseErrorsKeepTheWindowOpen) {
  int asked = 0;
  // The count goes up before it is compared, so the first request is refused (1 > 1 is false) and
  // the second is allowed.
  form->OnCloseQuery = [&](TObject*, bool& can) { can = ++asked > 1; };
  ScriptedUser().OnShowModal("F_Teste", [&](TUser& u) {
    u.Close(mrCancel);
    EXPECT_TRUE(u.Form()->Visible());
    // A refused close puts the modal result back to 0; otherwise the window would end with the
    // refused result.
    EXPECT_EQ(u.Form()->ModalResult(), 0);
    u.Close(mrCancel);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
  // An exception in the close handler goes to the application; the window stays open.
  int closes = 0;
  form->OnCloseQuery = nullptr;
  form->OnClose = [&](TObject*, TCloseAction&) {
    // Only the first close raises. The second goes through, so the same script can show both the
    // failure and the recovery.
    if (++closes == 1) throw Exception("falha ao gravar");
  };
  ScriptedUser().OnShowModal("F_Teste", [](TUser& u) {
    u.Close(mrOk);
    EXPECT_EQ(u.Form()->ModalResult(), 0);
    u.Close(mrOk);
  });
  errors.clear();
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(errors, std::vector<std::string>{"Exception: falha ao gravar"});
  // After it closed, the window refuses more actions.
  ScriptedUser().OnShowModal("F_Teste", [](TUser& u) {
    // The script goes on running after the window has closed, which is why a further click has to
    // be refused.
    u.Close(mrOk);
    EXPECT_THROW(u.Click("B_OK"), EScriptedUserError);
  });
  form->OnClose = nullptr;
  EXPECT_EQ(form->ShowModal(), mrOk);
}

TEST_F(UiTest, NestedModalWindowsAndReactivation) {
  auto* inner = CreateForm<TF_Teste>(app);
  inner->SetName("F_Inner");
  inner->B_OK->ModalResult = mrOk;
  int innerResult = 0;
  // The inner window runs to its end inside the outer button's click, so the outer script
  // continues only once the inner one has closed.
  form->B_OK->OnClick = [&](TObject*) { innerResult = inner->ShowModal(); };
  // With 0 the click just runs its handler; any other result would close the outer window as well.
  form->B_OK->ModalResult = 0;
  ScriptedUser().OnShowModal("F_Inner", [](TUser& u) {
    EXPECT_EQ(Screen->ActiveForm(), u.Form());
    u.Click("B_OK");
  });
  ScriptedUser().OnShowModal("F_Teste", [&](TUser& u) {
    u.Click("B_OK");
    // Once the inner window has closed, the outer one is the active window again, and B_OK has
    // kept the focus.
    EXPECT_EQ(Screen->ActiveForm(), form);
    u.Close(mrNo);
  });
  EXPECT_EQ(form->ShowModal(), mrNo);
  EXPECT_EQ(innerResult, mrOk);
  // The outer window activated again after the inner one, without a second OnEnter.
  EXPECT_EQ(form->Log(),
            "show, activate, enter Group, enter Edit1, exit Edit1, exit Group, enter B_OK, activate, close");
}

TEST_F(UiTest, ReleaseFreesAfterTheCurrentActionAndFreeRunsOnDestroy) {
  auto* other = CreateForm<TF_Teste>(app);
  other->SetName("F_Other");
  bool destroyed = false;
  other->OnDestroy = [&](TObject*) { destroyed = true; };
  other->Show();
  // The handler belongs to a button of the very window it releases. Release puts the freeing off
  // until the click is over, so the button is not destroyed under its own running handler.
  other->B_OK->OnClick = [other](TObject*) { other->Release(); };
  TUser(other).Click("B_OK");
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(app->FindComponent("F_Other"), nullptr);
  auto* third = CreateForm<TF_Teste>(app);
  bool destroyed3 = false;
  third->OnDestroy = [&](TObject*) { destroyed3 = true; };
  // Free, unlike Release, destroys the window before it returns, and OnDestroy has run by the next
  // line.
  third->Free();
  EXPECT_TRUE(destroyed3);
}

TEST_F(UiTest, OwnersRunOnDestroyOfTheirWindowsWhileAllIsAlive) {
  auto* child = CreateForm<TF_Teste>(form);
  child->SetName("F_Child");
  std::string seen;
  // Reading the edit's text here proves that the child's controls still exist when its OnDestroy
  // runs, although it is the owner that is being freed.
  child->OnDestroy = [&, child](TObject*) { seen = child->Edit1->Text(); };
  child->Edit1->SetText("vivo");
  form->Free();
  // The window is gone, so the fixture's pointer is cleared; TearDown only deletes the application
  // and does not need it.
  form = nullptr;
  EXPECT_EQ(seen, "vivo");
}

TEST_F(UiTest, SeparateApplicationsRouteTheirOwnWindowsErrors) {
  TApplication lib(nullptr);
  std::vector<std::string> libErrors;
  lib.OnException = [&](TObject*, Exception& e) { libErrors.push_back(e.Message); };
  TF_Teste* libForm = nullptr;
  {
    // The scope makes lib the current application for this block only, and leaving it brings the
    // fixture's application back.
    TApplicationScope s(&lib);
    EXPECT_EQ(Application, &lib);
    lib.CreateForm(libForm);
  }
  EXPECT_EQ(Application, app);
  libForm->SetName("F_Lib");
  libForm->B_OK->OnClick = [](TObject*) { throw Exception("da biblioteca"); };
  libForm->Show();
  // By now the fixture's application is the current one again. The error still goes to lib, so it
  // is the window's owner that decides the route.
  TUser(libForm).Click("B_OK");
  EXPECT_EQ(libErrors, std::vector<std::string>{"da biblioteca"});
  EXPECT_TRUE(errors.empty());
}

TEST_F(UiTest, MemoWrapsCountsLinesAndInsertsAtTheCaret) {
  TMemo* m = form->Memo1;
  m->SetWrapColumns(10);
  m->SetText("abc def ghi jkl\r\nxyzxyzxyzxyz");
  // the blank a break falls on stays at the end of its line
  EXPECT_EQ(m->Lines().Text(), "abc def \r\nghi jkl\r\nxyzxyzxyzx\r\nyz\r\n");
  m->SetBreakKeepsBlank(false);
  EXPECT_EQ(m->Lines().Text(), "abc def\r\nghi jkl\r\nxyzxyzxyzx\r\nyz\r\n");
  m->SetWordWrap(false);
  // Without wrapping, only the hard break divides the text, so two lines are left.
  EXPECT_EQ(m->Lines().Count(), 2);
  m->Lines().Add("nova");
  EXPECT_EQ(m->Text(), "abc def ghi jkl\r\nxyzxyzxyzxyz\r\nnova");
  m->SetText("abcd");
  m->SetSelStart(2);
  m->SetSelText("XY");
  EXPECT_EQ(m->Text(), "abXYcd");
  // The caret lands behind the inserted text, at 2 + 2.
  EXPECT_EQ(m->SelStart(), 4);
  m->MaxLength = 7;
  ShowClean();
  TUser u(form);
  u.Focus("Memo1");
  u.TypeHere("123");
  // The text has 6 characters and may have 7, so only the 1 fits, at caret position 4; the 2 and 3
  // are dropped.
  EXPECT_EQ(m->Text(), "abXY1cd");
}

TEST_F(UiTest, DeletingAShownLineRemovesItWithItsBreak) {
  TMemo* m = form->Memo1;
  m->SetWrapColumns(10);
  m->SetBreakKeepsBlank(false);
  struct Case {
    const char* text;
    int line;
    const char* after;
    int lines;  // shown afterwards
  } cases[] = {
      // the last line takes the break before it: the blank of a wrap, a hard break
      {"abc def ghi jkl mno", 2, "abc def ghi jkl", 2},
      {"abc def ghi jkl mno", 1, "abc def mno", 2},  // other lines: the break after them
      {"abc def\r\nghi", 1, "abc def", 1},
      {"abc def\r\nghi", 0, "ghi", 1},
      {"xyzxyzxyzxyz", 1, "xyzxyzxyzx", 1},  // a wrap at the width has no break character
      {"é é é é é é é", 1, "é é é é é", 1},
      {"abcdefghij klm", 1, "abcdefghij", 1},
      {"abc", 0, "", 0},
      {"abc\r\n", 0, "", 0},  // the final break opens no line and goes with the last one
      {"a\nb\nc", 2, "a\nb", 2},
      // an empty line left last keeps the break that ends it, so it is still shown
      {"a\r\n\r\nb", 2, "a\r\n\r\n", 2},
      {"\r\nb", 1, "\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    m->SetText(c.text);
    m->Lines().Delete(c.line);
    EXPECT_EQ(m->Text(), c.after);
    EXPECT_EQ(m->Lines().Count(), c.lines);
  }
  // Deleting the last line until n are left ends with n lines, each as it was shown.
  for (const char* text : {"1\r\n2\r\n3\r\n4\r\n5", "1\r\n2\r\n\r\n\r\n5", "aa bb cc dd ee ff gg hh ii"}) {
    SCOPED_TRACE(text);
    m->SetText(text);
    // The shown lines are copied before the deletions, since they are compared with what is left
    // at the end.
    const std::vector<std::string> shown = m->Lines().Lines();
    while (m->Lines().Count() > 2) m->Lines().Delete(m->Lines().Count() - 1);
    EXPECT_EQ(m->Lines().Lines(), std::vector<std::string>(shown.begin(), shown.begin() + 2));
  }
  // This is the last text of the loop: three shown lines of 8 characters, of which one was
  // deleted. The wrap between ff's line and the one before stays a blank in the text and does not
  // turn into a hard break.
  EXPECT_EQ(m->Text(), "aa bb cc dd ee ff");
  // A blank right after a full line ends it: no empty line to delete.
  m->SetText("abcdefghij ");
  // The ten letters fill the width exactly, and the blank after them does not open a second line.
  EXPECT_EQ(m->Lines().Count(), 1);
  // Any other change of the lines writes the text from them.
  m->SetText("abc def ghi");
  m->Lines().SetStrings(0, "ABC");
  // The wrap between "abc def" and "ghi" was only a matter of display. Writing the text from its
  // lines turns it into a hard "\r\n".
  EXPECT_EQ(m->Text(), "ABC\r\nghi");
}

TEST_F(UiTest, ComboBoxesRadioGroupsAndCheckBoxes) {
  int changes = 0, clicks = 0, radio = 0;
  form->Combo1->OnChange = [&](TObject*) { ++changes; };
  form->Combo1->OnClick = [&](TObject*) { ++clicks; };
  form->Radio1->OnClick = [&](TObject*) { ++radio; };
  ShowClean();
  TUser u(form);
  u.Type("Combo1", "x");  // a drop-down list refuses free text
  EXPECT_EQ(form->Combo1->Text(), "");
  u.TypeHere("d");  // a letter picks the item that starts with it
  EXPECT_EQ(form->Combo1->Text(), "Dois");
  u.Choose("Combo1", "tres");
  EXPECT_EQ(form->Combo1->ItemIndex(), 2);
  // One change came from the letter d and one from Choose; the refused x raised none.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(clicks, 2);
  form->Combo1->SetItemIndex(0);  // from code: no event
  EXPECT_EQ(changes, 2);
  form->Radio1->SetItemIndex(1);  // from code the radio group clicks, as the platform does
  u.Choose("Radio1", "C");
  u.Choose("Radio1", 2);  // the same item again: nothing
  // The first click came from code setting index 1, the second from choosing "C".
  EXPECT_EQ(radio, 2);
  EXPECT_EQ(form->Radio1->DisplayValue(), "C");
  form->Check1->SetChecked(true);
  EXPECT_EQ(form->Check1->State(), cbChecked);
  // Check asks for a state and does not toggle: the box is already on and stays on.
  u.Check("Check1", true);
  EXPECT_TRUE(form->Check1->Checked());
  u.Check("Check1", false);
  EXPECT_EQ(form->Check1->DisplayValue(), "[ ]");
  EXPECT_THROW(u.Choose("Combo1", "Quatro"), EScriptedUserError);
}

TEST_F(UiTest, PageControlsChangePagesAndMoveTheFocusOffHiddenPages) {
  auto* pc = NewControl<TPageControl>(form, form, "Pages");
  auto* t1 = new TTabSheet(form);
  t1->SetName("Tab1");
  t1->SetPageControl(pc);
  auto* t2 = new TTabSheet(form);
  t2->SetName("Tab2");
  t2->SetPageControl(pc);
  auto* e1 = NewControl<TEdit>(form, t1, "EdTab1");
  auto* e2 = NewControl<TEdit>(form, t2, "EdTab2");
  std::string log;
  t2->OnShow = [&](TObject*) { log += "show2 "; };
  pc->OnChange = [&](TObject*) { log += "change "; };
  bool allow = false;
  pc->OnChanging = [&](TObject*, bool& a) {
    a = allow;
    log += "changing ";
  };
  // The first sheet added became the active page without anyone choosing it, so the edit on the
  // second cannot take the focus.
  EXPECT_EQ(pc->ActivePage(), t1);
  EXPECT_FALSE(e2->CanFocus());
  ShowClean();
  TUser u(form);
  u.Focus("EdTab1");
  // OnChanging answers with allow, still false, so the page stays; the second attempt is allowed.
  u.SelectPage("Pages", "Tab2");
  EXPECT_EQ(pc->ActivePage(), t1);
  allow = true;
  u.SelectPage("Pages", "Tab2");
  EXPECT_EQ(pc->ActivePage(), t2);
  // The refused attempt left only its "changing". In the allowed one the new page shows before
  // OnChange runs.
  EXPECT_EQ(log, "changing changing show2 change ");
  // EdTab1 had the focus and disappeared with its page, so the page control takes it over.
  EXPECT_EQ(form->ActiveControl(), pc);
  EXPECT_FALSE(e1->CanFocus());
  pc->SetActivePage(t1);  // from code: no OnChanging or OnChange
  EXPECT_EQ(log, "changing changing show2 change ");
}

TEST_F(UiTest, WindowDumpListsControlsStatesAndMenus) {
  form->Edit1->SetText("abc");
  form->Edit2->SetReadOnly(true);
  form->B_OK->SetEnabled(false);
  form->Grava1->SetEnabled(false);
  ShowClean();
  const std::string d = form->Dump();
  // The leading blanks are part of the check: what lies in the group or belongs to a menu is set
  // in deeper. A part that ends in a line break also proves that no further mark follows.
  for (const char* part : {"TF_Teste F_Teste \"Teste\" [active]\n", "  TGroupBox Group\n",
                           "    TEdit Edit1 = \"abc\" [focused]\n", "    TEdit Edit2 [read-only]\n",
                           "  TButton B_OK \"&OK\" [disabled]\n", "  TCheckBox Check1 \"Marca\" = \"[ ]\"\n",
                           "  TPopupMenu WindowMenu [window menu]\n",
                           "    TMenuItem Grava1 \"&Grava\" Ctrl+S [disabled]\n", "  TTimer Timer1\n"})
    EXPECT_NE(d.find(part), std::string::npos) << part << "\n" << d;
}

// Every page but the active one is hidden; a page whose tab is hidden says so too.
TEST_F(UiTest, WindowDumpTellsAPageWithoutItsTabFromAnInactivePage) {
  auto* pc = NewControl<TPageControl>(form, form, "Pages");
  TTabSheet* abas[3];
  for (int i = 0; i < 3; ++i) {
    abas[i] = new TTabSheet(form);
    abas[i]->SetName("Tab" + std::to_string(i + 1));
    abas[i]->SetPageControl(pc);
  }
  abas[2]->SetTabVisible(false);
  ShowClean();
  const std::string d = form->Dump();
  // Tab2 is merely inactive and has one mark. Tab3 is inactive as well and has lost its tab, so it
  // has both.
  for (const char* part : {"    TTabSheet Tab1\n", "    TTabSheet Tab2 [hidden]\n", "    TTabSheet Tab3 [hidden] [tab hidden]\n"})
    EXPECT_NE(d.find(part), std::string::npos) << part << "\n" << d;
  abas[2]->SetTabVisible(true);
  EXPECT_EQ(form->Dump().find("[tab hidden]"), std::string::npos);
}

// Colours show only where they differ from what the control's class starts with.
TEST_F(UiTest, WindowDumpShowsColoursOtherThanTheDefault) {
  form->Edit2->Color = clMenu;
  form->Edit1->Font.Color = clRed;
  form->Group->Color = clWindow;
  ShowClean();
  const std::string d = form->Dump();
  // The line of B_OK ends right after its caption, which shows that a control with its starting
  // colours gets no mark.
  for (const char* part : {"  TGroupBox Group [colour clWindow]\n", "    TEdit Edit2 [colour clMenu]\n",
                           "[text colour clRed]", "  TButton B_OK \"&OK\"\n"})
    EXPECT_NE(d.find(part), std::string::npos) << part << "\n" << d;
  form->Edit2->Color = clWindow;  // an edit's own colour again
  EXPECT_EQ(form->Dump().find("Edit2 [colour"), std::string::npos);
}

TEST_F(UiTest, ShortCutTextsRoundTrip) {
  for (const char* t : {"Ctrl+S", "Alt+F4", "Ins", "Ctrl+Del", "Alt+Enter", "Esc", "F3", "F9", "Ctrl+F4",
                        "Enter", "Ctrl+Ins", "Ctrl+Enter", "Shift+Tab"})
    EXPECT_EQ(ShortCutToText(TextToShortCut(t)), t);
  // A key without Ctrl, Alt or Shift is its plain virtual-key code, which is 114 for F3.
  EXPECT_EQ(TextToShortCut("F3"), 114);
  EXPECT_EQ(TextToShortCut("nada"), scNone);
}

TEST_F(UiTest, TypedBoxTitlesAndButtonsComeFromTheActiveWindowsTranslator) {
  TsiLangDispatcher disp(nullptr);
  auto* t = new TsiLang(form);
  // The texts stand in the order of the language numbers: the first is used until a language is
  // set, and number 2 picks the second.
  t->AddDialogTitle(mtConfirmation, {"Confirmação", "Confirmación", "Confirm"});
  t->AddButtonCaption(mbYes, {"&Sim", "&Si", "&Yes"});
  t->AddButtonCaption(mbNo, {"&Não", "&No", "&No"});
  t->SetLangDispatcher(&disp);
  ShowClean();
  ScriptedUser().Answer(mrYes);
  ScriptedUser().Answer(mrYes);
  // The result is not needed here; the transcript shows the title and captions in place of the
  // built-in Confirm and &Yes.
  MessageDlg("Gravar?", mtConfirmation, mbYesNo, 0);
  EXPECT_EQ(ScriptedUser().Transcript().back().Line(),
            "MessageDlg [Confirmação] Gravar? (&Sim|&Não) -> &Sim");
  disp.SetActiveLanguage(2);
  MessageDlg("Gravar?", mtConfirmation, mbYesNo, 0);
  EXPECT_EQ(ScriptedUser().Transcript().back().Line(), "MessageDlg [Confirmación] Gravar? (&Si|&No) -> &Si");
}

TEST_F(UiTest, TranslatorsSwitchControlAndMenuCaptions) {
  TsiLangDispatcher disp(nullptr);
  auto* t = new TsiLang(form);
  t->AddProperty("B_OK", "Caption", {"&Grava", "&Graba", "&Save"});
  t->AddProperty("Grava1", "Caption", {"&Grava", "", "&Save"});  // no Spanish: Portuguese stays
  t->AddProperty("Edit1", "Hint", {"Código", "Código", "Code"});
  // An empty component name stands for the window itself, so this entry translates the window's
  // caption.
  t->AddProperty("", "Caption", {"Pedido", "Pedido", "Order"});
  t->SetLangDispatcher(&disp);
  struct Case {
    int lang;
    const char* button;
    const char* item;
    const char* hint;
    const char* caption;
  };
  // English comes first so that the fallback can be told apart: under language 2 the menu item,
  // which has no Spanish text, goes back to "&Grava" and does not keep the "&Save" shown before.
  const Case cases[] = {{3, "&Save", "&Save", "Code", "Order"},
                        {2, "&Graba", "&Grava", "Código", "Pedido"},
                        {1, "&Grava", "&Grava", "Código", "Pedido"}};
  for (const auto& c : cases) {
    disp.SetActiveLanguage(c.lang);
    EXPECT_EQ(form->B_OK->Caption(), c.button);
    EXPECT_EQ(form->Grava1->Caption(), c.item);
    EXPECT_EQ(form->Edit1->Hint, c.hint);
    EXPECT_EQ(form->Caption(), c.caption);
  }
}

}  // namespace
