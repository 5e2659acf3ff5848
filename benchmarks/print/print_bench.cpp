// A Kelvina sanitary certificate of 1,000 report rows (KORVA_BENCH_ROWS gives another
// count) printed through the library's entry point (the library loaded as the host loads
// it), against walking the same rows on the engine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "benchmarks/ratio.h"
#include "platform/core/datetime.h"
#include "platform/data/bde.h"
#include "platform/textprinter/rdprint.h"
#include "printing/U_CertificadoInspecao.h"
#include "suite/database/suite_db.h"
#include "suite/host/host/loader.h"

namespace {

const int kRows = [] {
  const char* v = std::getenv("KORVA_BENCH_ROWS");
  return v && *v ? std::atoi(v) : 1000;
}();

// The selected order (edible product, one lot) and the report rows, in a table of the
// benchmark's own that the report query reads.
const char* const kRowsSetUp = R"(
INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1);
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (7, 1234);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (1, 7);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (100, 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, COMESTIVEL) VALUES (10, 1);
INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (100, 10);
INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (1000, 1, 10);
INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1000, 1000);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (1000, 1000, '1234');
CREATE TABLE BENCH_RELATORIO (ORDEM NUMBER(6), DESCRICAO VARCHAR2(60), PESO NUMBER(12,3),
  QUANTIDADE NUMBER(12,3), NATUREZA_VOLUME VARCHAR2(20));
)";

const char* const kReport =
    "SELECT ORDEM, DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, 'FRIGORIFICO DESTINO LTDA' CONSIGNATARIO,\n"
    "       'SÃO PAULO - SP' DESTINO, '501 a 503' NOTAS, 'CIDADE ALTA - MG' PONTO_EMBARQUE,\n"
    "       'FRIGORIFICO ORIGEM SA' REMETENTE, 'FRIGORIFICO ORIGEM SA' EMBARCADOR, 'BOI BOM' MARCA,\n"
    "       NULL ESTABELECIMENTO_ORIGEM, '1234' SIF, 'ABC1D23' PLACA_VEICULO, 'ABC1D23/XYZ9K87' PLACAS,\n"
    "       '778899' NUMERO_LACRE, TO_DATE('20/02/2026', 'DD/MM/YYYY') DATA_EMISSAO, 1 SEQUENCIAL_PEDIDO,\n"
    "       10 SEQUENCIAL_PRODUTO, NULL OBSERVACAO_CERTIFICADO\n"
    "  FROM BENCH_RELATORIO ORDER BY ORDEM";

std::string BuildDir() {
  const char* b = std::getenv("KORVA_BUILD_DIR");
  return b ? b : KORVA_BENCH_BUILD_DIR;
}

// The host's side: the library loaded and handed the session, and its certificate window
// with the report and the other queries it reads.
struct Host {
  suite::db::TempDatabase db{kRowsSetUp};
  std::unique_ptr<host::PluginLibrary> lib;
  using PrintEntry = void (*)(TF_CertificadoInspecao**);
  PrintEntry print = nullptr;
  TF_CertificadoInspecao* form = nullptr;

  Host() {
    sql::Session& s = db.Sess();
    s.StartTransaction();
    auto row = s.Prepare("INSERT INTO BENCH_RELATORIO VALUES (:1, :2, :3, :4, 'CAIXA')");
    for (int i = 1; i <= kRows; ++i) {
      row->Bind(0, Variant(i));
      row->Bind(1, Variant("CORTE BOVINO " + std::to_string(i)));
      row->Bind(2, Variant(1234.5 * i));
      row->Bind(3, Variant(10.0 * i));
      row->Execute();
    }
    s.Commit();
    SetClock([] { return EncodeDateTime(2026, 3, 5, 9, 30, 0, 0); });
    lib = std::make_unique<host::PluginLibrary>(BuildDir() + "/lib/libkorva_library.so");
    lib->DBSync(&s);
    print = reinterpret_cast<PrintEntry>(lib->Find("ex_impressao_certificado_sanitario_kelvina"));
    form = new TF_CertificadoInspecao(nullptr);
    form->RDprint1->TamanhoQteColunas.Design(160);
    auto literal = [](TQuery* q, const char* text) {
      q->SQL()->SetText(text);
      q->Open();
    };
    literal(form->Q_Empresa,
            "SELECT 'CIDADE ALTA - MG' CIDADE, 'FRIGORIFICO ORIGEM SA' NOME_EMPRESA FROM DUAL");
    literal(form->Q_SIF, "SELECT '1234' SIF FROM DUAL");
    literal(form->Q_Pedidos, "SELECT 1 SEQUENCIAL_PEDIDO, NULL OBSERVACAO_CERTIFICADO FROM DUAL");
    form->Q_Relatorio->SQL()->SetText(kReport);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->NumeroDocumento = 4711;
    form->ContagemRegistros = 1;
  }

  ~Host() {
    delete form;
    lib.reset();
    SetClock(nullptr);
  }

  // The host opens the report and a new print job; the library prints every row.
  void Print() {
    form->Q_Relatorio->Close();
    form->Q_Relatorio->Open();
    form->RDprint1->Abrir();
    print(&form);
  }
};

Host& TheHost() {
  static Host* h = new Host;
  return *h;
}

void PrintCertificate(benchmark::State& state) {
  Host& h = TheHost();
  for (auto _ : state) h.Print();
  state.counters["pages"] = h.form->RDprint1->PaginaAtual();
}

void WalkReportRows(benchmark::State& state) {
  Host& h = TheHost();
  auto st = h.db.Sess().Prepare(kReport);
  for (auto _ : state) {
    st->Execute();
    size_t values = 0;
    const int n = st->ColumnCount();
    while (st->Fetch())
      for (int c = 0; c < n; ++c) values += st->Value(c).IsNull() ? 0 : 1;
    benchmark::DoNotOptimize(values);
  }
}

}  // namespace

BENCHMARK(PrintCertificate)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkReportRows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  TheHost();  // the fixture is built before any benchmark runs
  const std::string label = "Kelvina certificate of " + std::to_string(kRows) + " report rows";
  int rc = bench::RunWithRatios(
      argc, argv, {{label.c_str(), "PrintCertificate", "WalkReportRows", kRows == 1000 ? 1.2 : 0}});
  delete &TheHost();
  return rc;
}
