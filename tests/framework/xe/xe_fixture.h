#pragma once
// The library's frame on a fresh database with the second connection open, and a small
// list window and record window of the second family over KORVA.TESTE_XE, whose rows
// show a joined column, KORVA.TESTE_XE_GRUPO's NOME.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/C_DetailGridXE.h"
#include "framework/C_EntryGridXE.h"
#include "framework/C_Single_FormXE.h"
#include "support/app_fixture.h"

class TF_TesteXEDetalhe;

class TF_TesteXE : public TCF_EntryGridXE {
  KORVA_CLASS(TF_TesteXE)
 public:
  explicit TF_TesteXE(TComponent* AOwner, bool fechaPergunta = false);
  TEdit* edtFiltro;
  TMemo* memNota;
  TF_TesteXEDetalhe* Detalhe = nullptr;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void MainTableAfterOpen(TDataSet* DataSet);
  void Reabre();

 private:
  bool fechaPergunta_;
};

class TF_TesteXEDetalhe : public TCF_DetailGridXE {
  KORVA_CLASS(TF_TesteXEDetalhe)
 public:
  // fechaPergunta: the layout binds the close handler (the closing question).
  TF_TesteXEDetalhe(TComponent* AOwner, TDataSource* ds, bool fechaPergunta);
  TDBEdit* edtNumero;
  TDBEdit* edtDescricao;
  TMemo* memObs;
};

class TF_TesteXESimples : public TCF_Single_FormXE {
  KORVA_CLASS(TF_TesteXESimples)
 public:
  explicit TF_TesteXESimples(TComponent* AOwner);
  TEdit* Edit1;
  TMemo* Memo1;
  TEdit* Edit2;
};

class XeWindows : public AppFixture {
 protected:
  XeWindows();
  void SetUp() override;
  void TearDown() override;

  // Committed rows of KORVA.TESTE_XE as "ANO/NUMERO DESCRICAO", in key order.
  std::vector<std::string> Linhas();
  // The boxes shown, as "text|buttons".
  std::vector<std::string> Caixas() const;
  TF_TesteXE* AbreLista(bool fechaPergunta = false);

  TF_TesteXE* lista = nullptr;
};
