#pragma once
// A small list window and its record window over KORVA.TESTE_BASE, written as every list
// window of the library is written on the bases, plus the fixture that gives them the
// library's frame on a fresh database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "support/app_fixture.h"

class TF_TesteBaseDetalhe;

class TF_TesteBase : public TF_EntryGrid5 {
  KORVA_CLASS(TF_TesteBase)
 public:
  explicit TF_TesteBase(TComponent* AOwner);
  TDBGrid* DBGrid1;
  TEdit* edtFiltro;  // a filter control: Find reloads with it

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  void MainTableNewRecord(TDataSet* DataSet);
  void MainTableBeforePost(TDataSet* DataSet);
};
extern TF_TesteBase* F_TesteBase;

// Extra speed buttons beyond the layout's ones, for the lock's limit.
extern int BotoesExtrasDetalhe;

class TF_TesteBaseDetalhe : public TF_DetailGrid5 {
  KORVA_CLASS(TF_TesteBaseDetalhe)
 public:
  explicit TF_TesteBaseDetalhe(TComponent* AOwner);
  TDBEdit* edtCodigo;
  TDBEdit* edtDescricao;
  TDBEdit* edtValor;
  TMemo* memObs;
  TDBGrid* DBGridFilhos;
  TSpeedButton* B_Extra;
  TMenuItem* Extra1;
  TQuery* Q_Filhos;
  TDataSource* DS_Filhos;
  std::vector<TSpeedButton*> Extras;

  int SaidasDescricao = 0;  // runs of edtDescricao's exit check
  int Mostras = 0;          // runs of the show handler
  std::vector<bool> Commits;

  void FormShow(TObject* Sender);
  void edtDescricaoExit(TObject* Sender);
};
extern TF_TesteBaseDetalhe* F_TesteBaseDetalhe;

// The library's frame on a fresh database: application, error window, data module with
// Database1 attached to the session; the list window created (not shown).
class BaseWindows : public AppFixture {
 protected:
  BaseWindows();
  void SetUp() override;
  void TearDown() override;

  // A row count or value read on an independent session (committed data only).
  int64_t Conta(const std::string& where = "1 = 1");
  std::string Descricao(int codigo);
  void Direitos(const std::string& noInsert, const std::string& noUpdate, const std::string& noDelete);
  void Idioma(int language);
  // Opens the list modelessly (its FormShow runs) and acts in it.
  TUser AbreLista();
  // The boxes shown, as "title|text|buttons".
  std::vector<std::string> Caixas(const std::string& kind = "MessageDlg") const;
};
