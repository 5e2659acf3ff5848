/*
 * Declares a form that lists inconsistencies in a grid and can print them. The components of the
 * screen are filled in from layout tables during construction, and those of the report by
 * MontaRelatorio right after. Two texts made in FormCreate head the printed page.
 */
#pragma once
// The accounting inconsistencies recorded after a failed online accounting.
#include <string>

#include "framework/C_Form5.h"
#include "platform/data/bde.h"
#include "platform/report/ppreport.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
  KORVA_CLASS(TF_ProcessarContabilizacaoInconsistencia)
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(TComponent* Owner);

  // These pointers have no initial value; they are usable once leiaute::Monta has run in the
  // constructor.
  TSpeedButton* B_Imprime;
  TQuery* Q_Inconsistencia;
  TDataSource* DS_Inconsistencia;
  TcxGrid* cxGrid1;
  TcxGridDBTableView* cxGrid1DBTableView1;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void B_ImprimeClick(TObject* Sender);
  void RelatorioBeforePrint(TObject* Sender);

  // The printed list of the same rows.
  TDataSource* DS_Relatorio;
  // A report pipeline and not a query, despite its prefix; it reads through DS_Relatorio.
  TppDBPipeline* Q_Relatorio;
  TppReport* Relatorio;
  TppLabel* pplbEmpresa;
  TppLabel* pplbPeriodo;
  const std::string& EmpresaContabil() const { return sEmpresaContabil; }
  const std::string& PeriodoContabil() const { return sPeriodoContabil; }

 private:
  void MontaRelatorio();
  std::string sEmpresaContabil;
  std::string sPeriodoContabil;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
