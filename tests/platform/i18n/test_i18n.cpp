// The language dispatcher and its translators.
#include <gtest/gtest.h>

#include "platform/i18n/silang.h"

namespace {

// A component with two translatable texts.
class TTextHolder : public TComponent, public IStringProperties {
  KORVA_CLASS(TTextHolder)
 public:
  using TComponent::TComponent;
  std::string Caption, Hint;
  bool GetStringProperty(const std::string& name, std::string& value) const override {
    // The comma operator stores the text and then yields true, so value is written on a matching
    // name and left untouched when false is returned.
    if (name == "Caption") return value = Caption, true;
    if (name == "Hint") return value = Hint, true;
    return false;
  }
  bool SetStringProperty(const std::string& name, const std::string& value) override {
    if (name == "Caption") return Caption = value, true;
    if (name == "Hint") return Hint = value, true;
    return false;
  }
};

// One window named F_Lista, with a button and a translator constructed with it as owner. TearDown
// deletes window alone, so the other two depend on that ownership to be freed.
class I18nTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = new TTextHolder(nullptr);
    window->SetName("F_Lista");
    button = new TTextHolder(window);
    button->SetName("B_Novo");
    translator = new TsiLang(window);
    // Texts stand in language order: 1 Portuguese, 2 Spanish, 3 English.
    translator->AddProperty("B_Novo", "Caption", {"&Novo", "&Nuevo", "&New"});
    // The two empty texts make languages 2 and 3 show the Portuguese hint.
    translator->AddProperty("B_Novo", "Hint", {"Cria um novo registro", "", ""});
    // An empty component name addresses the translator's owner, here window itself.
    translator->AddProperty("", "Caption", {"Lista", "Lista", "List"});
    translator->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
    // A list may be shorter than the number of languages; the missing entries fall back just as
    // empty ones do.
    translator->AddString("IDS_1", {"Só português"});
    translator->AddDialogTitle(0, {"Advertência", "", "Warning"});
  }
  void TearDown() override { delete window; }
  TTextHolder* window = nullptr;
  TTextHolder* button = nullptr;
  TsiLang* translator = nullptr;
};

TEST_F(I18nTest, TheDispatcherSwitchesEveryBoundTranslatorWithPortugueseFallback) {
  TsiLangDispatcher dispatcher(nullptr);
  EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
  translator->SetLangDispatcher(&dispatcher);
  struct Case {
    int language;
    const char* caption;
    const char* hint;
    const char* window;
    const char* ids0;
    const char* ids1;
    const char* title;
  };
  // Language 9 lies past the end of each list, so its row equals that of language 1.
  const Case cases[] = {
      {1, "&Novo", "Cria um novo registro", "Lista", "Listagem ", "Só português", "Advertência"},
      {2, "&Nuevo", "Cria um novo registro", "Lista", "Listado", "Só português", "Advertência"},
      {3, "&New", "Cria um novo registro", "List", "Report", "Só português", "Warning"},
      {9, "&Novo", "Cria um novo registro", "Lista", "Listagem ", "Só português", "Advertência"},
  };
  for (const auto& c : cases) {
    dispatcher.SetActiveLanguage(c.language);
    EXPECT_EQ(button->Caption, c.caption) << c.language;
    EXPECT_EQ(button->Hint, c.hint) << c.language;
    EXPECT_EQ(window->Caption, c.window) << c.language;
    EXPECT_EQ(translator->GetText("IDS_0"), c.ids0) << c.language;
    EXPECT_EQ(translator->GetText("IDS_1"), c.ids1) << c.language;
    EXPECT_EQ(translator->DialogTitle(0), c.title) << c.language;
  }
  EXPECT_EQ(translator->GetText("IDS_9"), "");
  EXPECT_EQ(translator->GetTextOrDefault("IDS_9", "x"), "x");
  EXPECT_FALSE(translator->HasDialogTitle(1));
}

TEST_F(I18nTest, BindingAppliesTheCurrentLanguageAndFreedPartsUnbind) {
  TsiLangDispatcher dispatcher(nullptr);
  // The language is chosen before binding, so "&New" on the button can come only from
  // SetLangDispatcher applying it at once.
  dispatcher.SetActiveLanguage(3);
  translator->SetLangDispatcher(&dispatcher);
  EXPECT_EQ(button->Caption, "&New");
  auto* second = new TsiLang(window);
  second->SetLangDispatcher(&dispatcher);
  EXPECT_EQ(dispatcher.Translators().size(), 2u);
  // A freed translator has to leave the dispatcher's list, or the next language change would call
  // into a deleted object.
  delete second;
  EXPECT_EQ(dispatcher.Translators().size(), 1u);
  delete button;  // a missing component is skipped
  dispatcher.SetActiveLanguage(2);
  // Language 3 had set this caption to "List", so "Lista" shows that the window is still
  // translated after its button is gone.
  EXPECT_EQ(window->Caption, "Lista");
}

TEST_F(I18nTest, ADispatcherFreedFirstLeavesItsTranslatorsUnbound) {
  auto* dispatcher = new TsiLangDispatcher(nullptr);
  translator->SetLangDispatcher(dispatcher);
  delete dispatcher;
  EXPECT_EQ(translator->LangDispatcher(), nullptr);
  // Without a dispatcher the translator still switches its own texts when called directly.
  translator->SetActiveLanguage(2);
  EXPECT_EQ(button->Caption, "&Nuevo");
}

}  // namespace
