/*
 * Shows the recorded accounting inconsistencies in a grid and prints the same rows as a landscape
 * list. The screen is described by constant tables that leiaute::Monta turns into components; the
 * printed report is built by hand in MontaRelatorio. Both draw on Q_Inconsistencia, so Monta has
 * to run first. FormCreate prepares the company and period texts, and they reach the report's
 * labels when printing begins.
 */
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

using W = TF_ProcessarContabilizacaoInconsistencia;
using namespace leiaute;

// clang-format off
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Inconsistencia>, "Q_Inconsistencia",
     "select i.*,\n"
     "       substr(i.descricao_erro, 1, 250) descricao\n"
     "  from korva_fis.inconsistencia_contabilizacao i\n"
     " order by i.data, i.especie",
     "Data_Base", kDireta, em<&W::DS_Inconsistencia>, "DS_Inconsistencia"},
};
// The names given here are the keys the later tables use: the view finds its grid by "cxGrid1" and
// the click event finds its button by "B_Imprime". A renamed control must be renamed there too.
const Controle<W> kControles[] = {
    {em<&W::B_Imprime>, "B_Imprime", "ToolBar1", "&Imprime", "", "Imprimir o relatório", kBarra},
    {em<&W::cxGrid1>, "cxGrid1", "", "", "", "", kCliente},
};
const Visao<W> kVisoes[] = {
    {em<&W::cxGrid1DBTableView1>, "cxGrid1DBTableView1", "cxGrid1", "DS_Inconsistencia", kRodape},
};
// DESCRICAO is the query's alias for the first 250 characters of descricao_erro, which keeps the
// grid cell short; the printed list takes the full DESCRICAO_ERRO instead.
const Coluna<W> kColunas[] = {
    {{}, "cxGrid1DBTableView1", "CODIGO_EMPRESA", "Empresa", 0, kContagem, kTexto, "", -1, "", "Total:,0"},
    {{}, "cxGrid1DBTableView1", "DATA", "Data"},
    {{}, "cxGrid1DBTableView1", "CHAVE", "Chave"},
    {{}, "cxGrid1DBTableView1", "ESPECIE", "Espécie"},
    {{}, "cxGrid1DBTableView1", "DOCUMENTO", "Documento"},
    {{}, "cxGrid1DBTableView1", "DESCRICAO", "Descrição"},
};
// An empty name stands for the form itself, so the last two rows attach its own OnCreate and
// OnShow.
const Evento<W> kEventos[] = {
    {"B_Imprime", Clique<&W::B_ImprimeClick>},
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
};
// clang-format on

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponent* Owner)
    : TF_Single_Form5(Owner) {
  SetName("F_ProcessarContabilizacaoInconsistencia");
  SetCaption("Inconsistências Contábeis");
  Position = poScreenCenter;
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos});
  // Has to follow Monta, which makes Q_Inconsistencia: the member has no initial value, and the
  // report's data source is pointed at it straight away.
  MontaRelatorio();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  sEmpresaContabil = NomeEmpresa(EmpresaAtual().AsFloat());
  std::string hoje = DateToStr(DataHoraServidor());
  // Both ends of the period are the server's current date, so one day appears twice around " a ".
  // The text is made once, at creation, and does not follow the clock while the form stays open.
  sPeriodoContabil = hoje + " a " + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject* /*Sender*/) {
  // Set before each print, so the output goes to the printer whatever device was chosen earlier;
  // no dialog appears, as ShowPrintDialog is off.
  Relatorio->DeviceType = "Printer";
  Relatorio->Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TObject* /*Sender*/) {
  // MontaRelatorio creates these two labels blank, and they take their texts here, so what
  // FormCreate stored is what gets printed.
  pplbEmpresa->Caption = sEmpresaContabil;
  pplbPeriodo->Caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
  // The report has its own data source over the grid's query, so both show the same rows in the
  // same order and no second select is needed.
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
  // Names a band, sizes it and attaches it to the report, so Relatorio must exist before the first
  // call.
  auto faixa = [this](TppBand* b, const char* nome, double altura) {
    b->SetName(nome);
    b->Height = altura;
    b->SetReport(Relatorio);
    return b;
  };
  // Returns the component with its concrete type, so that callers can go on to set properties of
  // that type. Height starts at 5 and may be overridden afterwards, as the title does with 8 and
  // the footer line with 1.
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
  // Local to this function, where it hides the Coluna template that the grid's table uses.
  struct Coluna {
    const char* titulo;
    const char* campo;
    double left, width;
  };
  // Positions are in millimetres with a gap of 2 between columns: the first ends at 0 + 18 = 18
  // and the next starts at 20. The last ends at 140 + 137 = 277, the width of the title and the
  // footer line; a widened column must take its space from another.
  const Coluna colunas[] = {{"Empresa", "CODIGO_EMPRESA", 0, 18}, {"Data", "DATA", 20, 22},
                            {"Chave", "CHAVE", 44, 40},           {"Espécie", "ESPECIE", 86, 20},
                            {"Documento", "DOCUMENTO", 108, 30},  {"Descrição", "DESCRICAO_ERRO", 140, 137}};
  TppBand* det = faixa(new TppDetailBand(this), "ppDetailBand1", 6);
  // Lets the band grow with the stretched description memo, so a long text is not cut at the 6 mm
  // height.
  det->PrintHeight = phDynamic;
  int n = 0;
  for (const Coluna& c : colunas) {
    ++n;
    TppLabel* t = rotulo(cab, "ppTitulo" + std::to_string(n), c.left, 20, c.width, c.titulo);
    t->Font.Style = fsBold;
    // Compared as std::string because two char pointers would be compared by address. The
    // description alone gets a stretching memo; the other five columns are single texts, numbered
    // ppDBText1 to ppDBText5.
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
