#pragma once
// The short editions that capture their own parties and issue date (Nordisca, Hervoset,
// Feltrano): a window with its host queries open, a selected order, rows on demand, and
// where the edition put its texts.
#include "printing_fixture.h"

namespace printing_test {

class CurtasProprias : public PrintingFixture {
 public:
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    form->RDprint1->TamanhoQteLinhas.Design(51);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
    form->NumeroDocumento = 4711;
    form->ContagemRegistros = 1;
    Pedido(1, {{10, 1}});
  }

  static std::vector<Linha> Linhas(int n) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back(Linha{"CORTE " + std::to_string(i), 100.0 * i, 2.0 * i, "CX"});
    return rows;
  }
  // A new report of these rows; `validade` gives row i (from 0) its production and expiry text.
  void Nova(const std::vector<Linha>& rows, const std::string& memo = "",
            const std::vector<std::pair<int, std::string>>& validade = {}) {
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    Relatorio(rows);
    std::string casos;
    for (const auto& [i, texto] : validade)
      casos += " WHEN " + std::to_string(i) + " THEN " + QuotedStr(texto);
    const std::string sql = form->Q_Relatorio->SQL()->Text();
    form->Q_Relatorio->Close();
    form->Q_Relatorio->SQL()->SetText("SELECT R.*, " +
                                      (casos.empty() ? std::string("NULL") : "CASE ORDEM" + casos + " END") +
                                      " producao_validade_produto FROM (" + sql + ") R ORDER BY ORDEM");
    form->Q_Relatorio->Open();
    form->Memo1->SetText(memo);
  }
  void Nova(int linhas, const std::string& memo = "") { Nova(Linhas(linhas), memo); }
  void MetodoC(bool on) {
    Sql("DELETE FROM KORVA.CONFIG_KORVA");
    if (on) Sql("INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO) VALUES ('METODO_C')");
  }

  // Where a text starting with `inicio` stands: "page:line:column" for each, in print order.
  std::vector<std::string> Onde(const std::string& inicio) const {
    std::vector<std::string> out;
    const auto& ps = form->RDprint1->Paginas();
    for (size_t p = 0; p < ps.size(); ++p)
      for (const TRDprintItem& it : ps[p].Itens)
        if (it.Texto.rfind(inicio, 0) == 0)
          out.push_back(std::to_string(p + 1) + ":" + std::to_string(it.Linha) + ":" +
                        std::to_string(it.Coluna));
    return out;
  }
  // The texts printed at a page's line and column, in print order.
  std::vector<std::string> Em(int pagina, int linha, int coluna) const {
    std::vector<std::string> out;
    for (const TRDprintItem& it : form->RDprint1->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Linha == linha && it.Coluna == coluna) out.push_back(it.Texto);
    return out;
  }
  // Lines of a page that hold a text starting with `inicio`.
  std::vector<int> LinhasCom(int pagina, const std::string& inicio) const {
    std::vector<int> out;
    for (const TRDprintItem& it : form->RDprint1->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Texto.rfind(inicio, 0) == 0) out.push_back(it.Linha);
    return out;
  }
  size_t Paginas() const { return form->RDprint1->Paginas().size(); }
  std::string Texto() const { return form->RDprint1->ReportText(); }
  using V = std::vector<std::string>;
  using Edicao = void (*)(TF_CertificadoInspecao*&);

  static std::vector<int> De(int primeira, int ultima) {
    std::vector<int> out;
    for (int l = primeira; l <= ultima; ++l) out.push_back(l);
    return out;
  }
};

}  // namespace printing_test

namespace printing_test {

// The documents whose whole pages are kept in expected/: three rows, the first with an
// expiry text, and an observation in each source.
inline constexpr const char* kValidadePrimeira = "PROD 01/03/2026 VAL 01/03/2027";

inline std::vector<Linha> LinhasDocumento() {
  return {Linha{"CORTE BOVINO 1", 1234.5, 10, "CAIXA"}, Linha{"CORTE BOVINO 2", 2469, 20, "CAIXA"},
          Linha{"CORTE BOVINO 3", 3703.5, 30, "CAIXA"}};
}

}  // namespace printing_test
