// The public fields a window publishes, read by `field` and checked by `expect-public`.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/forms.h"
#include "platform/ui/script.h"

namespace {

// Checks that a script can read a window's own member variables through the names the window
// publishes for them. The constructor hands over the address of each member, so what a script sees
// is the value at the moment its line runs. The fixture shows one such window under a fresh
// application and gathers the runner's output; each test sets members, runs script text and
// compares the failure count and the wording. A failed expectation is counted and the run goes on,
// while an unknown name or a wrong usage raises EScriptedUserError and ends it.
class TF_Publica : public TForm {
  KORVA_CLASS(TF_Publica)
 public:
  explicit TF_Publica(TComponent* owner) : TForm(owner) {
    SetName("F_Publica");
    PublishField("vChave", &vChave);
    PublishField("vPeso", &vPeso);
    PublishField("nVezes", &nVezes);
    PublishField("obriga", &obriga);
    PublishField("numeroOld", &numeroOld);
    PublishField("vSequencial", &vSequencial);
  }
  Variant vChave;
  double vPeso = 0;
  int nVezes = 0;
  bool obriga = false;
  std::string numeroOld;
  Variant vSequencial;
};

class PublicFields : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    app = new TApplication(nullptr);
    scope = std::make_unique<TApplicationScope>(app);
    form = CreateForm<TF_Publica>(app);
    runner.OnOutput = [this](const std::string& s) { output += s; };
    runner.EchoTranscript = false;
    form->Show();
  }
  // The application is deleted while its scope still stands, and the window it owns goes with it,
  // so form must not be used after this.
  void TearDown() override {
    delete app;
    scope.reset();
    ScriptedUser().Reset();
  }
  int Run(const std::string& script) { return runner.RunText(script, "s.txt"); }
  TApplication* app = nullptr;
  std::unique_ptr<TApplicationScope> scope;
  TF_Publica* form = nullptr;
  TScriptRunner runner;
  std::string output;
};

// Each kind of field reads as a script writes it, whatever the user's decimal separator;
// without a window named, the field is the acting window's.
TEST_F(PublicFields, EachKindReadsAsText) {
  form->vChave = Variant(500.0);
  form->vPeso = 12.5;
  form->nVezes = -3;
  form->obriga = true;
  form->numeroOld = "PF-7";
  form->vSequencial = Null;
  // Names match whatever their case, as OBRIGA finds obriga, and a window answers to its name or
  // its class. The double 500.0 reads as "500" without decimals, and Null is the bare word null,
  // not a quoted text.
  EXPECT_EQ(Run("expect-public F_Publica vChave \"500\"\n"
                "expect-public TF_Publica vPeso \"12.5\"\n"
                "expect-public nVezes \"-3\"\n"
                "expect-public F_Publica OBRIGA \"true\"\n"
                "expect-public F_Publica numeroOld \"PF-7\"\n"
                "expect-public F_Publica vSequencial null\n"
                "field F_Publica.vSequencial\n"
                "field F_Publica.vPeso\n"),
            0)
      << output;
  EXPECT_EQ(output, "field F_Publica.vSequencial = null\nfield F_Publica.vPeso = \"12.5\"\n");
}

// The value is read when the line runs, not when the field was published.
TEST_F(PublicFields, FailureNamesWindowFieldAndBothValues) {
  form->numeroOld = "PF-1";
  form->vSequencial = Variant("ABC");
  // The count of 4 shows that no failure ends the run. The last line fails because vChave was
  // never assigned in this test, and a fresh Variant reads as null.
  EXPECT_EQ(Run("expect-public F_Publica numeroOld \"PF-2\"\n"
                "expect-public F_Publica vSequencial null\n"
                "expect-public F_Publica numeroOld null\n"
                "expect-public F_Publica vChave \"\"\n"),
            4);
  EXPECT_NE(output.find("s.txt:1: window F_Publica (TF_Publica): expected numeroOld = \"PF-2\", found \"PF-1\""),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("s.txt:2: window F_Publica (TF_Publica): expected vSequencial = null, found \"ABC\""),
            std::string::npos)
      << output;
  // an empty text is no Null
  EXPECT_NE(output.find("s.txt:4: window F_Publica (TF_Publica): expected vChave = \"\", found null"),
            std::string::npos)
      << output;
}

TEST_F(PublicFields, UnknownNamesStopWithWhatExists) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Each text is looked for inside the message, so a case may give just the part that tells it
  // from the others.
  for (const Case& c : {
           Case{"field F_Publica.vNada", "s.txt:1: window F_Publica (TF_Publica) publishes no field vNada; its "
                                         "public fields: vChave, vPeso, nVezes, obriga, numeroOld, vSequencial"},
           Case{"expect-public F_Publica vNada \"1\"", "publishes no field vNada; its public fields: vChave,"},
           Case{"field F_Outra.vChave", "s.txt:1: no window F_Outra exists; windows: F_Publica (TF_Publica)"},
           Case{"expect-public F_Publica", "usage: expect-public"},
       }) {
    try {
      Run(c.line);
      ADD_FAILURE() << c.line << " did not stop";
    } catch (const EScriptedUserError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.line << ": " << e.what();
    }
  }
}

}  // namespace
