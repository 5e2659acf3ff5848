/*
 * Builds four lookup dialogs without showing them and compares their visible texts and shortcuts
 * with a table. Each table row names a dialog and a component; the loop finds the form by its
 * Name, then the component in it, and checks a menu item or a control accordingly. The operator
 * lists of two of the dialogs are checked apart from the table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/ui/controls.h"
#include "platform/ui/stdctrls.h"

namespace {

// What the user sees of each dialog: captions, hints and menu keys.
struct Entry {
  const char* dialog;
  const char* component;
  const char* caption;
  const char* extra;  // a menu entry's key, else the hint
};

TEST(LookupLayoutTest, CaptionsHintsAndKeys) {
  // The vector owns the forms. Positions 0 and 1 are cast to their concrete types below with
  // static_cast, which checks nothing, so a change in this order must be carried to those casts.
  std::vector<std::unique_ptr<TForm>> dialogs;
  dialogs.emplace_back(new TF_PesquisaGlobal5(nullptr));
  dialogs.emplace_back(new TF_PesquisaGlobalXE(nullptr));
  dialogs.emplace_back(new TF_PesquisaGlobal2(nullptr));
  dialogs.emplace_back(new TF_PesquisaGlobal(nullptr));
  const Entry entries[] = {
      {"F_PesquisaGlobal5", "B_OK", "&OK", ""},
      {"F_PesquisaGlobal5", "B_Cancela", "&Cancela", ""},
      {"F_PesquisaGlobal5", "B_Localiza", "&Localizar", "Localiza um registro"},
      {"F_PesquisaGlobal5", "B_Tabela", "&Tabela", ""},
      {"F_PesquisaGlobal5", "RadioMaiuscula", "&Maiúsculas", ""},
      {"F_PesquisaGlobal5", "RadioMinuscula", "Mi&núsculas", ""},
      {"F_PesquisaGlobal5", "RadioIdentico", "&Idêntico", ""},
      {"F_PesquisaGlobal5", "Pesquisar1", "&Localizar", "F3"},
      {"F_PesquisaGlobal5", "OK1", "OK", "Enter"},
      {"F_PesquisaGlobal5", "Cancela1", "Cancela", "Esc"},
      {"F_PesquisaGlobal5", "Localizar1", "Localizar", "Enter"},
      {"F_PesquisaGlobalXE", "B_Localiza", "&Localizar", "Localiza um registro"},
      {"F_PesquisaGlobalXE", "Pesquisar1", "&Localizar", "F3"},
      {"F_PesquisaGlobalXE", "Localizar1", "Localizar", "Enter"},
      {"F_PesquisaGlobal2", "B_Pesquisa", "&Pesquisar", ""},
      {"F_PesquisaGlobal2", "Pesquisar1", "&Localizar", "F3"},
      {"F_PesquisaGlobal2", "Localizar1", "Localizar", "Enter"},
      {"F_PesquisaGlobal", "B_Pesquisa", "&Pesquisar", ""},
      {"F_PesquisaGlobal", "Label1", "Modo de Pesquisa:", ""},
      {"F_PesquisaGlobal", "RB_Conteudo", "Conteúdo",
       "Considera o conteúdo do campo para executar a pesquisa"},
      {"F_PesquisaGlobal", "RB_Iniciado", "Iniciado por",
       "Considera o início do campo para executar a pesquisa"},
      {"F_PesquisaGlobal", "RB_Finalizado", "Finalizado por",
       "Considera o final do campo para executar a pesquisa"},
      {"F_PesquisaGlobal", "Pesquisar1", "&Pesquisar", "F3"},
      {"F_PesquisaGlobal", "OK1", "OK", "Enter"},
      {"F_PesquisaGlobal", "Cancela1", "Cancela", "Esc"},
      {"F_PesquisaGlobal", "Pesquisar2", "&Localizar", "Enter"},
  };
  // The trailing blank in the caption is part of the expected text.
  for (const auto& d : dialogs) EXPECT_EQ(d->Caption(), "Pesquisa ") << d->Name();
  // The order counts as well as the content, because Open picks its default operator by position:
  // 3 means "Contendo" in this list.
  const std::vector<std::string> operators = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                              "<=",       ">",          ">=",       "<>"};
  EXPECT_EQ(static_cast<TF_PesquisaGlobal5*>(dialogs[0].get())->ComboBox2->Items().Lines(), operators);
  EXPECT_EQ(static_cast<TF_PesquisaGlobalXE*>(dialogs[1].get())->ComboBox2->Items().Lines(), operators);
  for (const Entry& e : entries) {
    SCOPED_TRACE(std::string(e.dialog) + "." + e.component);
    // Stays null when no form has the name, and the assertion then ends the test before the
    // pointer is used.
    TForm* dialog = nullptr;
    for (const auto& d : dialogs)
      if (d->Name() == e.dialog) dialog = d.get();
    ASSERT_NE(dialog, nullptr);
    TComponent* c = dialog->FindComponent(e.component);
    ASSERT_NE(c, nullptr);
    // A menu item is tried first because it has a shortcut to compare; whatever is not one must be
    // a control, with a caption and a hint.
    if (auto* item = dynamic_cast<TMenuItem*>(c)) {
      EXPECT_EQ(item->Caption(), e.caption);
      // The key is compared as a shortcut code, so "F3" in the table is converted first.
      EXPECT_EQ(item->ShortCut, TextToShortCut(e.extra));
    } else {
      auto* control = dynamic_cast<TControl*>(c);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->Caption(), e.caption);
      EXPECT_EQ(control->Hint, e.extra);
    }
  }
}

}  // namespace
