/*
 * Builds a certificate form on a temporary database so that a print can run with scripted answers
 * and a set clock. Set-up sets the clock, clears the scripted user, opens the database alias and
 * only then creates the form; tear-down deletes the form before the alias. Data reaches a print by
 * two routes: order, product and lot rows inserted into tables, and report lines from a SELECT
 * built out of Linha values. The two meet only through the order and product numbers a test
 * chooses. After printing, page text can be compared with a stored file and the lot table read
 * back as text.
 */
#pragma once
// A certificate window on a fresh suite database, with its report queries given literal
// rows, the first printer's report open and the workstation's clock fixed.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/sysutils.h"
#include "platform/data/bde.h"
#include "platform/ui/script.h"
#include "printing/U_CertificadoInspecao.h"
#include "support/suite_session.h"

namespace printing_test {

// One report row; the text columns are given as SQL literals' values.
struct Linha {
  std::string Descricao;
  // Peso and Quantidade are written into the SQL with three decimals, so finer digits are lost.
  double Peso;
  double Quantidade;
  std::string Natureza;
  std::string Consignatario = "FRIGORIFICO DESTINO LTDA";
  std::string Destino = "SÃO PAULO - SP";
  // Pedido and Produto have to name an order and product that Pedido() inserted if the row is to
  // belong to a lot; company 7 below is likewise the one it inserts.
  int Pedido = 1;
  int Produto = 10;
  std::string Observacao = "";
  int Empresa = 7;                // CODIGO_EMPRESA
  std::string Placa = "ABC1D23";  // PLACA_VEICULO
};

// Empty text becomes a bare NULL, so the default Observacao reaches the report as a null column.
inline std::string Literal(const std::string& s) {
  return s.empty() ? "NULL" : QuotedStr(s);
}

class PrintingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The date is part of the expected pages: with no issue date typed, the trailer prints day 05
    // and Março from this clock.
    SetClock([] { return EncodeDateTime(2026, 3, 5, 9, 30, 0, 0); });
    ScriptedUser().Reset();
    // The alias has to exist before the form's queries are opened.
    base_ = DataBaseAlias(db_);
    form = new TF_CertificadoInspecao(nullptr);
    form->RDprint1->TamanhoQteColunas.Design(160);
  }

  void TearDown() override {
    // The form is created without an owner, so this delete is what frees it. It goes first so that
    // its open queries are gone while the database object still exists.
    delete form;
    base_.reset();
    // The clock and the scripted user outlive the fixture object, so without these two calls the
    // next test would inherit them.
    SetClock(nullptr);
    ScriptedUser().Reset();
  }

  void Sql(const std::string& statement) { db_.Sess().ExecuteDirect(statement); }

  // The selected order with its products (edible flag each) and lots stamped by plant SIF.
  void Pedido(int pedido, const std::vector<std::pair<int, int>>& produtosComestivel, int sif = 1234) {
    // Each call inserts company 7 again, so LimpaPedidos() belongs between two orders of the same
    // test.
    Sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + std::to_string(pedido) + ")");
    Sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (7, " + std::to_string(sif) + ")");
    Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (" + std::to_string(pedido) +
        ", 7)");
    Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (" +
        std::to_string(pedido * 100) + ", " + std::to_string(pedido) + ")");
    // Keys derive from the order number: order 1 gets note 100 and lots 1000, 1001 and so on, one
    // per product. The same number keys the order item, its lot link and the incoming lot, which
    // keeps the joins one to one. More than 1000 products would run into the next order's range.
    int lote = pedido * 1000;
    for (auto [produto, comestivel] : produtosComestivel) {
      Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, COMESTIVEL) VALUES (" +
          std::to_string(produto) + ", " + std::to_string(comestivel) + ")");
      Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (" +
          std::to_string(pedido * 100) + ", " + std::to_string(produto) + ")");
      Sql("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
          "VALUES (" +
          std::to_string(lote) + ", " + std::to_string(pedido) + ", " + std::to_string(produto) + ")");
      Sql("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (" +
          std::to_string(lote) + ", " + std::to_string(lote) + ")");
      Sql("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (" +
          std::to_string(lote) + ", " + std::to_string(lote) + ", '" + std::to_string(sif) + "')");
      ++lote;
    }
  }

  // Drops the orders, products and lots of earlier cases.
  void LimpaPedidos() {
    // These are the nine tables Pedido() fills. A table added there must be added here too, or its
    // rows stay for the next case.
    for (const char* t : {"KORVA.CLAUSULA_IN", "KORVA_VEN.PRODUTO", "KORVA_MAT.NOTA_SAIDA",
                          "KORVA_VEN.ITEM_SAIDA_PRODUTO", "KORVA_FIS.EMPRESA", "KORVA_VEN.PEDIDO",
                          "KORVA_VEN.ITEM_PEDIDO", "KORVA_VEN.ITEM_PEDIDO_LOTE", "KORVA_PCP.LOTE_ENTRADA"})
      Sql(std::string("DELETE FROM ") + t);
  }

  // Gives Q_Relatorio literal rows with the columns the editions read, and opens it.
  void Relatorio(const std::vector<Linha>& linhas) {
    std::string sql;
    std::vector<Linha> rows = linhas;
    bool vazio = rows.empty();
    // An empty report still needs its columns, so a dummy row supplies them and WHERE 1 = 0 below
    // removes it again.
    if (vazio) rows.push_back(Linha{"x", 0, 0, "x"});
    for (size_t i = 0; i < rows.size(); ++i) {
      const Linha& l = rows[i];
      if (i > 0) sql += "\nUNION ALL\n";
      // Numbers go through kPonto because a decimal comma would split one value into two select
      // items.
      sql +=
          "SELECT " + std::to_string(i) + " ORDEM, " + Literal(l.Descricao) + " DESCRICAO, " +
          FormatFloat("0.000", l.Peso, kPonto) + " PESO, " + FormatFloat("0.000", l.Quantidade, kPonto) +
          " QUANTIDADE, " + Literal(l.Natureza) + " NATUREZA_VOLUME, " + Literal(l.Consignatario) +
          " CONSIGNATARIO, " + Literal(l.Destino) +
          " DESTINO, '501 a 503' NOTAS, 'CIDADE ALTA - MG' PONTO_EMBARQUE, 'FRIGORIFICO ORIGEM SA' "
          "REMETENTE, "
          "'FRIGORIFICO ORIGEM SA' EMBARCADOR, 'BOI BOM' MARCA, NULL ESTABELECIMENTO_ORIGEM, '1234' SIF, " +
          Literal(l.Placa) +
          " PLACA_VEICULO, 'RODOVIARIO' MEIO_TRANSPORTE, '13:30' HORA_LACRE, "
          "'PORTO NOVO - MT' CIDADE, 'ABC1D23/XYZ9K87' PLACAS, '778899' NUMERO_LACRE, "
          "TO_DATE('20/02/2026', 'DD/MM/YYYY') DATA_EMISSAO, " +
          std::to_string(l.Pedido) + " SEQUENCIAL_PEDIDO, " + std::to_string(l.Produto) +
          " SEQUENCIAL_PRODUTO, " + Literal(l.Observacao) + " OBSERVACAO_CERTIFICADO, " +
          std::to_string(l.Empresa) + " CODIGO_EMPRESA FROM DUAL";
    }
    // UNION ALL promises no order, so the row index in ORDEM restores the vector's order, on which
    // page breaks and page totals depend.
    sql = "SELECT * FROM (\n" + sql + "\n)" + (vazio ? " WHERE 1 = 0" : "") + " ORDER BY ORDEM";
    form->Q_Relatorio->SQL()->SetText(sql);
    form->Q_Relatorio->Open();
  }

  // Gives the form's side queries one constant row each, so the form must exist already. Q_Pedidos
  // names order 1, the default of Linha, with a null observation.
  void AbreConsultas() {
    form->Q_Empresa->SQL()->SetText(
        "SELECT 'CIDADE ALTA - MG' CIDADE, 'FRIGORIFICO ORIGEM SA' NOME_EMPRESA FROM DUAL");
    form->Q_Empresa->Open();
    form->Q_SIF->SQL()->SetText("SELECT '1234' SIF FROM DUAL");
    form->Q_SIF->Open();
    form->Q_Pedidos->SQL()->SetText("SELECT 1 SEQUENCIAL_PEDIDO, NULL OBSERVACAO_CERTIFICADO FROM DUAL");
    form->Q_Pedidos->Open();
  }

  // Returns one line per lot as id:type:number, sorted by id. A lot not yet stamped reads
  // "1000::", since its null columns come back as empty text.
  std::string Lotes() {
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL()->SetText(
        "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM KORVA_PCP.LOTE_ENTRADA ORDER BY 1");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next())
      out += q.FieldByName("ID_LOTE_ENTRADA")->AsString() + ":" +
             q.FieldByName("TIPO_DOCUMENTO")->AsString() + ":" +
             q.FieldByName("NUMERO_DOCUMENTO")->AsString() + "\n";
    return out;
  }

  // Kept apart from the global FormatSettings, which a test may change, so that the generated SQL
  // stays the same.
  static inline const TFormatSettings kPonto = [] {
    TFormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    return fs;
  }();

  suite::db::TempDatabase db_;
  // Declared after db_, so it is destroyed before the database it is built on.
  std::unique_ptr<TDatabase> base_;
  TF_CertificadoInspecao* form = nullptr;
};

// Expected pages kept beside the tests, in expected/<name>.txt.
inline std::string Esperado(const std::string& name) {
  std::string path = std::string(KORVA_TEST_SOURCE_DIR) + "/expected/" + name + ".txt";
  // Binary mode keeps line ends as stored, so pages are compared byte for byte. A file that cannot
  // be opened yields an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Compares pages with the expected file; a mismatch leaves the actual pages beside the
// build as <name>.actual.txt for a look.
inline void ComparaPaginas(const std::string& name, const std::string& actual) {
  std::string expected = Esperado(name);
  // EXPECT rather than ASSERT, because an ASSERT would return before the actual pages are written
  // below.
  EXPECT_EQ(actual, expected) << name;
  if (actual != expected) {
    std::ofstream out(name + ".actual.txt", std::ios::binary);
    out << actual;
  }
}

}  // namespace printing_test
