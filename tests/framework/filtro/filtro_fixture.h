#pragma once
// A small list window over KORVA.TESTE_FILTRO (a text, a number, a date and an optional
// column) with two parameters of its own, written as the library's list windows are,
// and the fixture that gives it the library's frame on a fresh database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/C_EntryGrid5.h"
#include "support/app_fixture.h"

class TF_TesteFiltro : public TF_EntryGrid5 {
  KORVA_CLASS(TF_TesteFiltro)
 public:
  explicit TF_TesteFiltro(TComponent* AOwner);
  TDBGrid* DBGrid1;
  void FormShow(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
};
extern TF_TesteFiltro* F_TesteFiltro;

// One criterion as the user writes it in the dialog.
struct Criterio {
  std::string conector, campo, operador, valor1, valor2;
};

class FiltroLista : public AppFixture {
 protected:
  FiltroLista();
  void SetUp() override;
  void TearDown() override;

  // Opens the list modelessly (its FormShow runs) and acts in it.
  TUser AbreLista();
  // Scripts the dialog: the kept criteria deleted, these typed (in table order), then OK
  // (or Cancel).
  void Dialogo(const std::vector<Criterio>& criterios, bool ok = true);
  // The CODIGO of the list's rows, in order.
  std::vector<int> Codigos() const;
  // The list's text from the line after its own text on.
  std::vector<std::string> Condicao() const;
  // The list's parameters as NAME=value.
  std::vector<std::string> Parametros() const;
  // The kept criteria, one "CONECTOR|CAMPO|OPERADOR|VALOR1|VALOR2" (trimmed) per row.
  std::vector<std::string> Mantidos() const;
  // The boxes shown, as "title|text".
  std::vector<std::string> Caixas() const;

  size_t linhasProprias = 0;  // lines of the list's own text
};
