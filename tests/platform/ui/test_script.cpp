// Script files: parsing, window blocks, answers, expectations and host commands.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/ui/ui_test_window.h"

namespace {

// Runs script text against a small window and checks what the commands do, print and report when
// they fail. The splitter test needs no window; the others share a fixture with an application, a
// dialog whose OK button asks for confirmation, and a runner that gets extra commands from a host
// callback. A script states its answers and window blocks first, and they take effect when a later
// command such as open calls ShowModal and the dialog runs its block. RunText returns the number
// of failed expectations, whereas an error raises EScriptedUserError naming the script and line.
TEST(ScriptLine, SplitsWordsQuotedTextsAndComments) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"type Edit1 \"Olá, mundo\"", {"type", "Edit1", "Olá, mundo"}},
      {"  answer \"diz \\\"sim\\\"\" yes  ", {"answer", "diz \"sim\"", "yes"}},
      {"type Memo1 \"um\\ndois\"", {"type", "Memo1", "um\ndois"}},
      {"# a comment", {}},
      {"", {}},
      {"click B_OK # not a comment after a word",
       {"click", "B_OK", "#", "not", "a", "comment", "after", "a", "word"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitScriptLine(c.line), c.words) << c.line;
  // A quote that is never closed is an error rather than a word running to the end of the line.
  EXPECT_THROW(SplitScriptLine("type Edit1 \"open"), EScriptedUserError);
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    app = new TApplication(nullptr);
    app->Title = "Teste";
    app->OnException = [this](TObject*, Exception& e) { errors.push_back(e.Message); };
    scope = std::make_unique<TApplicationScope>(app);
    dlg = CreateForm<TF_Teste>(app);
    dlg->SetName("F_Pedido");
    dlg->SetCaption("Pedido");
    dlg->Edit1->PopupMenu = nullptr;  // F3 reaches the edit's own key handler
    dlg->Edit1->OnKeyDown = [this](TObject*, uint16_t& k, TShiftState) {
      if (k == VK_F3) dlg->Edit2->SetText("lookup");
    };
    // The dialog gets its modal result only when the box returns mrYes; after a No it stays open
    // and the button can be clicked again.
    dlg->B_OK->OnClick = [this](TObject*) {
      if (MessageDlg("Confirma o pedido?", mtConfirmation, mbYesNo, 0) == mrYes) dlg->SetModalResult(mrOk);
    };
    runner.OnOutput = [this](const std::string& s) { output += s; };
    // The return value tells the runner whether the command was known here. False for the rest is
    // what lets a word like frobnicate end as an unknown command.
    runner.OnHostCommand = [this](const TScriptLine& l, TScriptRunner&) {
      if (l.Command == "open") {
        TCustomForm* f = dynamic_cast<TCustomForm*>(app->FindComponent(l.Args.at(0)));
        if (!f) throw EScriptedUserError("no window " + l.Args.at(0));
        // ShowModal returns only after the window's block has closed it, so the result is stored
        // in the order the windows close.
        results.push_back(f->ShowModal());
        return true;
      }
      if (l.Command == "show") {
        dynamic_cast<TCustomForm*>(app->FindComponent(l.Args.at(0)))->Show();
        return true;
      }
      if (l.Command == "raise") throw Exception("falhou");
      if (l.Command == "raise-std") throw std::runtime_error("stoi");
      if (l.Command == "acting") {
        output += "acting " + runner.ActingWindow()->Name() + "\n";
        return true;
      }
      return false;
    };
  }
  void TearDown() override {
    delete app;
    scope.reset();
    ScriptedUser().Reset();
  }
  TApplication* app = nullptr;
  std::unique_ptr<TApplicationScope> scope;
  TF_Teste* dlg = nullptr;
  TScriptRunner runner;
  std::string output;
  std::vector<int> results;
  std::vector<std::string> errors;
};

TEST_F(ScriptTest, ReplaysAWholeSessionFromAScriptFile) {
  const char* script = R"(# an order is confirmed in its window
answer "Confirma" yes
on F_Pedido
  type Edit1 "Olá"
  key Edit1 F3
  check Check1 on
  choose Combo1 "Dois"
  choose Radio1 #2
  type Memo1 "linha 1\nlinha 2"
  expect Edit1 "Olá"
  expect Edit2 "lookup"
  expect-state Check1 checked
  dump
  click B_OK
end
open F_Pedido
expect-box "Confirma o pedido?"
unused
)";
  // The block is only recorded when its lines are read; it runs inside open. That is why the
  // answer to the box can stand at the top, before anything asks for it.
  EXPECT_EQ(runner.RunText(script, "pedido.txt"), 0) << output;
  EXPECT_EQ(results, std::vector<int>{mrOk});
  EXPECT_EQ(dlg->Edit1->Text(), "Olá");
  EXPECT_TRUE(dlg->Check1->Checked());
  EXPECT_EQ(dlg->Combo1->Text(), "Dois");
  EXPECT_EQ(dlg->Radio1->ItemIndex(), 2);
  EXPECT_EQ(dlg->Memo1->Lines().Count(), 2);
  EXPECT_EQ(ScriptedUser().TranscriptText(),
            "ShowModal [Pedido] F_Pedido (TF_Teste)\n"
            "MessageDlg [Confirm] Confirma o pedido? (&Yes|&No) -> &Yes\n"
            "Closed [Pedido] F_Pedido (TF_Teste) -> mrOk\n");
  EXPECT_NE(output.find("    TEdit Edit1 = \"Olá\"\n"), std::string::npos) << output;
  // The script ends with unused, which prints no list here because the box took the one answer and
  // the window took its block.
  EXPECT_EQ(output.find("unused:"), std::string::npos) << output;
}

TEST_F(ScriptTest, FailedExpectationsAreCountedAndTheRunGoesOn) {
  const char* script = R"(show F_Pedido
type Edit1 "abc"
expect Edit1 "abd"
expect-state B_OK disabled
type Edit2 "depois"
)";
  EXPECT_EQ(runner.RunText(script, "s.txt"), 2);
  EXPECT_EQ(dlg->Edit2->Text(), "depois");
  EXPECT_NE(output.find("s.txt:3: expected Edit1 = \"abd\", found \"abc\""), std::string::npos) << output;
}

// A page is visible only while it is the active one: a failed state check of a page says
// whether its tab shows, the other property a reader may have meant.
TEST_F(ScriptTest, AFailedStateOfAPageSaysWhetherItsTabShows) {
  auto* pc = new TPageControl(dlg);
  pc->SetName("Pages");
  pc->SetParent(dlg);
  for (const char* nome : {"Tab1", "Tab2", "Tab3"}) {
    auto* t = new TTabSheet(dlg);
    t->SetName(nome);
    t->SetPageControl(pc);
  }
  dynamic_cast<TTabSheet*>(dlg->FindComponent("Tab3"))->SetTabVisible(false);
  const char* script = R"(show F_Pedido
expect-state Tab1 visible
expect-state Tab2 hidden
expect-property Tab2 TabVisible true
expect-state Tab2 visible
expect-state Tab3 visible
)";
  EXPECT_EQ(runner.RunText(script, "s.txt"), 2);
  EXPECT_NE(output.find("s.txt:5: expected Tab2 visible (a page shows only while active; its tab shows: "
                        "expect-property Tab2 TabVisible)"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("s.txt:6: expected Tab3 visible (a page shows only while active; its tab is hidden"),
            std::string::npos)
      << output;
}

TEST_F(ScriptTest, ScriptErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"frobnicate x\n", "s.txt:1: unknown command 'frobnicate'"},
      {"\n\nopen F_Pedido\n", "s.txt:3: unscripted modal window TF_Teste 'F_Pedido'"},
      {"on F_Pedido\n  click B_OK\n", "s.txt:1: 'on' without 'end'"},
      {"show F_Pedido\nclick Nada\n", "s.txt:2: window F_Pedido (TF_Teste) has no component 'Nada'"},
      {"on F_Pedido\n  click B_OK\nend\nopen F_Pedido\n",
       "s.txt:2: unanswered MessageDlg [Confirm]: \"Confirma o pedido?\""},
      // whatever stops a script says where
      {"\nraise\n", "s.txt:2: stopped by Exception: falhou"},
      {"raise-std\n", "s.txt:1: stopped by stoi"},
      {"on F_Pedido\n  raise\nend\nopen F_Pedido\n", "s.txt:2: stopped by Exception: falhou"},
  };
  for (const auto& c : cases) {
    // A case that stops midway can leave answers, window blocks or a visible dialog behind, and
    // the next case must meet none of them.
    ScriptedUser().Reset();
    if (dlg->Visible()) dlg->Hide();
    try {
      runner.RunText(c.script, "s.txt");
      ADD_FAILURE() << "no error for " << c.script;
    } catch (EScriptedUserError& e) {
      // rfind from position 0 can only match at the start, so a result of 0 means that the message
      // begins with the expected text and may go on after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// A host command in a window's block acts in that window, even under another one.
TEST_F(ScriptTest, HostCommandsInABlockActInTheBlocksWindow) {
  auto* other = CreateForm<TF_Teste>(app);
  other->SetName("F_Outra");
  // The first acting runs in the block of F_Pedido and names that window although F_Outra was
  // shown over it. The second runs after the modal window closed, when F_Outra is the window left.
  EXPECT_EQ(runner.RunText("on F_Pedido\n  show F_Outra\n  acting\n  close ok\nend\nopen F_Pedido\nacting\n"),
            0);
  EXPECT_NE(output.find("acting F_Pedido\nacting F_Outra\n"), std::string::npos) << output;
}

TEST_F(ScriptTest, WindowBlocksLastAsLongAsTheirRunner) {
  {
    TScriptRunner other;
    other.RunText("every F_Pedido\n  close ok\nend\n");
    // A block opened with every serves each showing of the window, so two calls in a row both find
    // it.
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    EXPECT_EQ(dlg->ShowModal(), mrOk);
  }
  EXPECT_THROW(dlg->ShowModal(), EScriptedUserError);  // gone with its runner, nothing dangles
}

TEST_F(ScriptTest, ModelessWindowsAnswersInOrderAndCloseResults) {
  const char* script = R"(show F_Pedido
window F_Pedido
answer no
click B_OK
answer yes
on F_Pedido
  close cancel
end
closebox
open F_Pedido
transcript
)";
  // The first click takes the "no", so the dialog stays open. The block then closes it by cancel
  // without clicking B_OK, which leaves the "yes" over.
  EXPECT_EQ(runner.RunText(script), 0);
  EXPECT_EQ(results, std::vector<int>{mrCancel});
  EXPECT_NE(output.find("MessageDlg [Confirm] Confirma o pedido? (&Yes|&No) -> &No\n"), std::string::npos)
      << output;
  EXPECT_FALSE(ScriptedUser().Unused().empty());  // the "yes" was never asked for
  // A result may be written with its mr name, its ID name or as a plain number.
  EXPECT_EQ(TScriptRunner::ParseResult("mrYes"), 6);
  EXPECT_EQ(TScriptRunner::ParseResult("IDNO"), 7);
  EXPECT_EQ(TScriptRunner::ParseResult("3"), 3);
}

}  // namespace
