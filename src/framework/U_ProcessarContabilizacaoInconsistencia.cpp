#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/U_KORVA.h"

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponent* Owner)
    : TF_Single_Form5(Owner) {
  SetName("F_ProcessarContabilizacaoInconsistencia");
  SetCaption("Inconsistências Contábeis");
  Position = poScreenCenter;

  B_Imprime = NovoBotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório",
                             [this](TObject* s) { B_ImprimeClick(s); });

  Q_Inconsistencia = new TQuery(this);
  Q_Inconsistencia->SetName("Q_Inconsistencia");
  Q_Inconsistencia->SetDatabaseName("Data_Base");
  for (const char* l : {"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                        "  from korva_fis.inconsistencia_contabilizacao i", " order by i.data, i.especie"})
    Q_Inconsistencia->SQL()->Add(l);
  DS_Inconsistencia = new TDataSource(this);
  DS_Inconsistencia->SetName("DS_Inconsistencia");
  DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

  cxGrid1 = NewControl<TcxGrid>(this, this, "cxGrid1");
  cxGrid1->Align = alClient;
  cxGrid1DBTableView1 = new TcxGridDBTableView(this);
  cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(DS_Inconsistencia);
  cxGrid1->Levels(0)->SetGridView(cxGrid1DBTableView1);
  struct Coluna {
    const char* nome;
    const char* titulo;
    const char* campo;
  };
  for (const Coluna& c : {Coluna{"cxGrid1DBTableView1CODIGO_EMPRESA", "Empresa", "CODIGO_EMPRESA"},
                          Coluna{"cxGrid1DBTableView1DATA", "Data", "DATA"},
                          Coluna{"cxGrid1DBTableView1CHAVE", "Chave", "CHAVE"},
                          Coluna{"cxGrid1DBTableView1ESPECIE", "Espécie", "ESPECIE"},
                          Coluna{"cxGrid1DBTableView1DOCUMENTO", "Documento", "DOCUMENTO"},
                          Coluna{"cxGrid1DBTableView1DESCRICAO", "Descrição", "DESCRICAO"}}) {
    auto* col = static_cast<TcxGridDBColumn*>(cxGrid1DBTableView1->CreateColumn());
    col->SetName(c.nome);
    col->SetCaption(c.titulo);
    col->DataBinding.FieldName = c.campo;
    if (std::string(c.campo) == "CODIGO_EMPRESA") {
      col->Summary.FooterKind = skCount;
      col->Summary.FooterFormat = "Total:,0";
    }
  }

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  sEmpresaContabil = NomeEmpresa(EmpresaAtual().AsFloat());
  std::string hoje = DateToStr(DataHoraServidor());
  sPeriodoContabil = hoje + " a " + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject* Sender) {
  // The listing itself is printed by the report platform's pipeline over Q_Inconsistencia.
  RelatorioBeforePrint(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TObject* /*Sender*/) {
  pplbEmpresa = sEmpresaContabil;
  pplbPeriodo = sPeriodoContabil;
}
