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

  MontaRelatorio();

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

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject* /*Sender*/) {
  Relatorio->DeviceType = "Printer";
  Relatorio->Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TObject* /*Sender*/) {
  pplbEmpresa->Caption = sEmpresaContabil;
  pplbPeriodo->Caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
  DS_Relatorio = new TDataSource(this);
  DS_Relatorio->SetName("DS_Relatorio");
  DS_Relatorio->SetDataSet(Q_Inconsistencia);
  Q_Relatorio = new TppDBPipeline(this);
  Q_Relatorio->SetName("Q_Relatorio");
  Q_Relatorio->DataSource = DS_Relatorio;
  Relatorio = new TppReport(this);
  Relatorio->SetName("Relatorio");
  Relatorio->Units = utMillimeters;
  Relatorio->DataPipeline = Q_Relatorio;
  Relatorio->PrinterSetup.Orientation = poLandscape;
  Relatorio->ShowPrintDialog = false;
  Relatorio->BeforePrint = [this](TObject* s) { RelatorioBeforePrint(s); };
  auto faixa = [this](TppBand* b, const char* nome, double altura) {
    b->SetName(nome);
    b->Height = altura;
    b->SetReport(Relatorio);
    return b;
  };
  auto item = [this](auto* c, TppBand* b, const std::string& nome, double left, double top, double width) {
    c->SetName(nome);
    c->Left = left;
    c->Top = top;
    c->Width = width;
    c->Height = 5;
    c->SetBand(b);
    return c;
  };
  auto rotulo = [&](TppBand* b, const std::string& nome, double left, double top, double width,
                    const std::string& texto) {
    TppLabel* l = item(new TppLabel(this), b, nome, left, top, width);
    l->Caption = texto;
    return l;
  };
  TppBand* cab = faixa(new TppHeaderBand(this), "ppHeaderBand1", 30);
  TppLabel* titulo = rotulo(cab, "ppLabel1", 0, 0, 277, "Relação Inconsistências Contabilização");
  titulo->TextAlignment = taCenter;
  titulo->Font.Size = 14;
  titulo->Font.Style = fsBold;
  titulo->Height = 8;
  rotulo(cab, "ppLabel2", 0, 10, 20, "Empresa:");
  pplbEmpresa = rotulo(cab, "pplbEmpresa", 22, 10, 120, "");
  rotulo(cab, "ppLabel3", 150, 10, 20, "Período:");
  pplbPeriodo = rotulo(cab, "pplbPeriodo", 172, 10, 80, "");
  struct Coluna {
    const char* titulo;
    const char* campo;
    double left, width;
  };
  const Coluna colunas[] = {{"Empresa", "CODIGO_EMPRESA", 0, 18}, {"Data", "DATA", 20, 22},
                            {"Chave", "CHAVE", 44, 40},           {"Espécie", "ESPECIE", 86, 20},
                            {"Documento", "DOCUMENTO", 108, 30},  {"Descrição", "DESCRICAO_ERRO", 140, 137}};
  TppBand* det = faixa(new TppDetailBand(this), "ppDetailBand1", 6);
  det->PrintHeight = phDynamic;
  int n = 0;
  for (const Coluna& c : colunas) {
    ++n;
    TppLabel* t = rotulo(cab, "ppTitulo" + std::to_string(n), c.left, 20, c.width, c.titulo);
    t->Font.Style = fsBold;
    if (std::string(c.campo) == "DESCRICAO_ERRO") {
      TppDBMemo* m = item(new TppDBMemo(this), det, "ppDBMemo1", c.left, 0, c.width);
      m->DataPipeline = Q_Relatorio;
      m->DataField = c.campo;
      m->Stretch = true;
    } else {
      TppDBText* d = item(new TppDBText(this), det, "ppDBText" + std::to_string(n), c.left, 0, c.width);
      d->DataPipeline = Q_Relatorio;
      d->DataField = c.campo;
    }
  }
  TppBand* rod = faixa(new TppFooterBand(this), "ppFooterBand1", 8);
  item(new TppLine(this), rod, "ppLine1", 0, 0, 277)->Height = 1;
  rotulo(rod, "ppLabel4", 0, 2, 40, "KORVA");
  rotulo(rod, "ppLabel5", 110, 2, 18, "Emissão:");
  TppSystemVariable* data = item(new TppSystemVariable(this), rod, "ppSystemVariable1", 130, 2, 25);
  data->VarType = vtDate;
  rotulo(rod, "ppLabel6", 240, 2, 12, "Pag.:");
  TppSystemVariable* pag = item(new TppSystemVariable(this), rod, "ppSystemVariable2", 253, 2, 20);
  pag->VarType = vtPageNo;
}
