// The base windows' texts in each interface language.
#include <gtest/gtest.h>

#include "framework/U_GlobaisBiblioteca.h"
#include "janelas_teste.h"

namespace {

// One expected state of the windows for one value of `language`. Captions are compared letter by
// letter, ampersand included, so a moved accelerator fails as surely as a wrong word.
struct Idiomas {
  int language;
  std::vector<std::pair<std::string, std::string>> lista;     // component, caption
  std::vector<std::pair<std::string, std::string>> registro;  // component, caption
  std::string excluir;                                        // the delete question box: title|text|buttons
  std::string fechar;                                         // the closing question box
  std::string titulo;                                         // the listing's title
};

// Rows hold what the windows really show, so some words stay the same across languages:
// B_Pesquisa_Principal is "&Pesquisa" and the record window's B_Grava "&Grava" in all three. Order
// matters in two places: the test reads B_Novo as `lista.front()` and B_Sair as `registro[4]`, so
// new entries belong at the end.
const Idiomas kIdiomas[] = {
    {1,
     {{"B_Novo", "&Novo"},
      {"Novo1", "&Novo"},
      {"B_Altera", "&Altera"},
      {"Altera1", "&Altera"},
      {"B_Exclui", "&Exclui"},
      {"Exclui1", "&Exclui"},
      {"B_Filtro", "&Filtro"},
      {"Filtro1", "&Filtro"},
      {"B_Localiza", "&Localiza"},
      {"B_Print", "&Imprime"},
      {"Imprime1", "&Imprime"},
      {"B_Sair", "&Sair"},
      {"Sair1", "&Sair"},
      {"B_Pesquisa_Principal", "&Pesquisa"}},
     {{"B_Novo", "&Novo"},
      {"Novo1", "&Novo"},
      {"B_Grava", "&Grava"},
      {"Grava1", "&Grava"},
      {"B_Sair", "&Sair"},
      {"Sair1", "&Sair"},
      {"Adiciona1", "&Adiciona"},
      {"Modifica1", "&Modifica"},
      {"Exclui1", "&Exclui"}},
     "Confirmação|Deseja excluir registro?|&Sim,&Não",
     "Confirmação|Dados alterados. Deseja gravar o registro?|&Sim,&Não,Cancela",
     "Listagem Cadastro de Teste"},
    {2,
     {{"B_Novo", "&Nuevo"},
      {"Novo1", "&Nuevo"},
      {"B_Altera", "&Edita"},
      {"Altera1", "&Edita"},
      {"B_Exclui", "&Borra"},
      {"Exclui1", "&Borra"},
      {"B_Filtro", "&Filtro"},
      {"Filtro1", "&Filtro"},
      {"B_Localiza", "En&contra"},
      {"B_Print", "&Imprime"},
      {"Imprime1", "&Imprime"},
      {"B_Sair", "&Salir"},
      {"Sair1", "&Salir"},
      {"B_Pesquisa_Principal", "&Pesquisa"}},
     {{"B_Novo", "&Nuevo"},
      {"Novo1", "&Nuevo"},
      {"B_Grava", "&Grava"},
      {"Grava1", "&Grava"},
      {"B_Sair", "&Salir"},
      {"Sair1", "&Salir"},
      {"Adiciona1", "&Añade"},
      {"Modifica1", "&Modifica"},
      {"Exclui1", "&Borra"}},
     "Confirmação|Desea borrar el registro?|&Si,&No",
     "Confirmação|Desea gravar el registro?|&Si,&No,Cancela",
     "ListadoCadastro de Teste"},
    {3,
     {{"B_Novo", "&New"},
      {"Novo1", "&New"},
      {"B_Altera", "&Edit"},
      {"Altera1", "&Edit"},
      {"B_Exclui", "&Delete"},
      {"Exclui1", "&Delete"},
      {"B_Filtro", "&Filter"},
      {"Filtro1", "&Filter"},
      {"B_Localiza", "&Find"},
      {"B_Print", "&Print"},
      {"Imprime1", "&Print"},
      {"B_Sair", "E&xit"},
      {"Sair1", "E&xit"},
      {"B_Pesquisa_Principal", "&Pesquisa"}},
     {{"B_Novo", "&New"},
      {"Novo1", "&New"},
      {"B_Grava", "&Grava"},
      {"Grava1", "&Grava"},
      {"B_Sair", "E&xit"},
      {"Sair1", "E&xit"},
      {"Adiciona1", "&Adds"},
      {"Modifica1", "&Modifica"},
      {"Exclui1", "&Delete"}},
     "Confirm|Do you delete record?|&Yes,&No",
     "Confirm|Do you save record?|&Yes,&No,Cancel",
     "ReportCadastro de Teste"},
};

// A dynamic_cast of a null pointer gives null, so a name that was not found falls through both
// casts and yields "<missing>". A component of another kind yields its class name in brackets, and
// the failed comparison then tells which of the two happened.
std::string Legenda(TComponent* c) {
  if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->Caption();
  if (auto* item = dynamic_cast<TMenuItem*>(c)) return item->Caption();
  return "<" + (c ? c->ClassName() : std::string("missing")) + ">";
}

class BaseWindowsIdioma : public BaseWindows, public ::testing::WithParamInterface<Idiomas> {};

}  // namespace

TEST_P(BaseWindowsIdioma, CaptionsQuestionsAndButtons) {
  const Idiomas& i = GetParam();
  // SetUp has already made both windows, so the captions checked below belong to windows that
  // existed before the switch.
  Idioma(i.language);
  TUser lista = AbreLista();
  for (const auto& [nome, legenda] : i.lista)
    EXPECT_EQ(Legenda(F_TesteBase->FindComponent(nome)), legenda) << nome;
  for (const auto& [nome, legenda] : i.registro)
    EXPECT_EQ(Legenda(F_TesteBaseDetalhe->FindComponent(nome)), legenda) << nome;
  EXPECT_EQ(F_TesteBase->TituloListagem(), i.titulo);

  // The first No goes to the delete question and leaves both rows in place, which the count of 2
  // confirms. The second is queued for the closing question, which appears because "Outra" differs
  // from the stored description.
  ScriptedUser().Answer(mrNo);
  lista.Click("B_Exclui");
  ScriptedUser().Answer(mrNo);
  // Registered before the click on B_Altera, because that click runs the record window modally and
  // returns only when it has closed.
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    u.Type("edtDescricao", "Outra");
    u.Click("B_Sair");
  });
  lista.Click("B_Altera");
  EXPECT_EQ(Caixas(), (std::vector<std::string>{i.excluir, i.fechar}));
  EXPECT_EQ(Conta(), 2);

  // A window made after the switch shows the language at once.
  F_TesteBase->Free();
  // Freeing the list also freed the record window, and creating the list makes a new one, so both
  // captions below come from fresh objects.
  LibraryApplication->CreateForm(F_TesteBase);
  EXPECT_EQ(F_TesteBase->B_Novo->Caption(), i.lista.front().second);
  EXPECT_EQ(F_TesteBaseDetalhe->B_Sair->Caption(), i.registro[4].second);
}

INSTANTIATE_TEST_SUITE_P(Languages, BaseWindowsIdioma, ::testing::ValuesIn(kIdiomas),
                         [](const ::testing::TestParamInfo<Idiomas>& p) {
                           // Test names must be unique within the suite. Any language other than 1
                           // and 2 is named "English", so a fourth row needs its own branch here.
                           return std::string(p.param.language == 1   ? "Portuguese"
                                              : p.param.language == 2 ? "Spanish"
                                                                      : "English");
                         });
