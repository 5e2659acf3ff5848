// The library's statements and blocks, word for word, on small fixtures.
#include <gtest/gtest.h>

#include "printing/U_RelatorioAgrupado.h"
#include "suite/database/suite_db.h"

namespace {

const char* kRows = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO, SIF, ESTABELECIMENTO_ORIGEM)
  VALUES (1, 'Frigorífico Matriz', 'Cuiabá', 'MT', 'Rua A', '10', 1234, 'Estab 1');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) VALUES (2, 'Filial Dois', 'Sinop', 'MT', 555);
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'BORAVESCA ALIMENTOS');
INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2);
INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (1, 'Normal', 1);
INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (2, 'Velha', 0);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (7, 'Entidade', 1);
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO) VALUES ('METODO_C');
INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '2', 2);
INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*DEFAULT COMPANY', '1', 1);
INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('OUTRA', 'x', 0);
-- the print core: one load, two orders, invoices, products, lots
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO) VALUES (10, 'Cliente A', 'Recife', 'PE', 'Av B', '5');
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO) VALUES (11, 'Cliente B', 'Natal', 'RN', 'Av C', '6');
INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (5, 'Carreta Frigorífica');
INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_VEICULO, PLACA_VEICULO, DATA_SAIDA, NUMERO_LACRE)
  VALUES (100, 5, 'ABC1234', TO_DATE('15/12/2026 17:45', 'DD/MM/YYYY HH24:MI'), 'L-99');
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, OBSERVACAO_CERTIFICADO) VALUES (1000, 1, 100, 'Obs 1');
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (1001, 1, 100);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (1002, 1, 100);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO, DESCRICAO_CERTIFICADO, ESPECIE_VOLUME, SIF, COMESTIVEL)
  VALUES (50, 'P50', 'Carne bovina', 'Carne bovina congelada', 'CAIXAS', 1234, 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO, ESPECIE_VOLUME, SIF, COMESTIVEL)
  VALUES (51, 'P51', 'Sebo', 'SACOS', 1234, NULL);
INSERT INTO KORVA_VEN.COMPOSICAO_CERTIFICADO (SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, PERCENTUAL) VALUES (50, 'Dianteiro', 2, 40);
INSERT INTO KORVA_VEN.COMPOSICAO_CERTIFICADO (SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, PERCENTUAL) VALUES (50, 'Traseiro', 0, NULL);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_EMISSAO, SITUACAO, MARCA)
  VALUES (900, 5001, 1, 10, 1000, 100, TO_DATE('14/12/2026', 'DD/MM/YYYY'), 'G', 'MARCA X');
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_EMISSAO, SITUACAO)
  VALUES (901, 5002, 1, 11, 1001, 100, TO_DATE('14/12/2026', 'DD/MM/YYYY'), 'I');
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_EMISSAO, SITUACAO)
  VALUES (902, 5003, 1, 11, 1002, 100, TO_DATE('14/12/2026', 'DD/MM/YYYY'), 'C');
INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (900, 50, 10, 250);
INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (900, 50, 5, 150);
INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (901, 51, 3, 0);
INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (902, 51, 1, 1);
INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (2000, 1000, 50);
INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (2001, 1001, 51);
INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (3000, 2000);
INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (3001, 2001);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (4000, 3000, '1234');
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (4001, 3000, '9999');
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (4002, 3001, '1234');
INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1000);
INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1001);
INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1002);
CREATE SEQUENCE KORVA_VEN.SEQ_PEDIDO START WITH 5;
)";

class Statements : public ::testing::Test {
 protected:
  Statements() : db(kRows) {
    db.GetEngine().SetClock([] { return EncodeDateTime(2026, 12, 15, 9, 30, 0, 0); });
  }
  sql::Session& S() { return db.Sess(); }

  using Row = std::vector<std::string>;
  std::vector<Row> Rows(const std::string& q,
                        const std::vector<std::pair<std::string, Variant>>& binds = {}) {
    auto st = S().Prepare(q);
    for (auto& [n, v] : binds) st->Bind(n, v);
    st->Execute();
    std::vector<Row> out;
    while (st->Fetch()) {
      Row r;
      for (int i = 0; i < st->ColumnCount(); ++i) {
        Variant v = st->Value(i);
        r.push_back(v.IsNull()               ? "NULL"
                    : v.VarType() == varDate ? FormatDateTime("dd/mm/yyyy hh:nn", v.AsDateTime())
                                             : v.AsString());
      }
      out.push_back(r);
    }
    return out;
  }
  void Run(const std::string& q, const std::vector<std::pair<std::string, Variant>>& binds = {}) {
    auto st = S().Prepare(q);
    for (auto& [n, v] : binds) st->Bind(n, v);
    st->Execute();
  }

  suite::db::TempDatabase db;
};

TEST_F(Statements, SessionHandOver) {
  auto rows = Rows("select * from korva.korva_session where name like '*BDE*%' order by n_value");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "*BDE*DEFAULT COMPANY");
  EXPECT_EQ(rows[1][1], "2");
  // LIKE is case-sensitive, as in Oracle
  EXPECT_TRUE(Rows("select * from korva.korva_session where name like '*bde*%'").empty());
  auto st = S().Prepare("delete korva.korva_session where name like '*BDE*%'");
  st->Execute();
  EXPECT_EQ(st->RowsAffected(), 2);
  EXPECT_EQ(Rows("select count(*) from korva.korva_session")[0][0], "1");
}

TEST_F(Statements, ConnectionSetUp) {
  Run("SET ROLE KORVA_USER IDENTIFIED BY uma_senha");
  Run("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
  Run("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", Variant(2.0)}});
  EXPECT_EQ(Rows("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")[0][0], "2");
  EXPECT_FALSE(S().InTransaction());
}

TEST_F(Statements, GlobalRoutines) {
  EXPECT_EQ(Rows("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
                 {{"empresa", Variant(1.0)}}),
            (std::vector<Row>{{"Frigorífico Matriz"}}));
  Run("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", Variant(1)}});
  EXPECT_EQ(
      Rows("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"),
      (std::vector<Row>{{"NULL"}}));
  EXPECT_EQ(Rows("select user \"USER\" from dual")[0][0], "KORVA");
  // BuscaValor: key bound as text, optional condition on a second line
  EXPECT_EQ(Rows("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1\nAND (UF = 'MT')",
                 {{"1", Variant("2")}}),
            (std::vector<Row>{{"Filial Dois"}}));
  EXPECT_EQ(Rows("SELECT calculo_faturamento FROM KORVA.CONFIG_KORVA")[0][0], "METODO_C");
  EXPECT_EQ(Rows("SELECT KORVA_VEN.SEQ_PEDIDO.NEXTVAL SEQUENCIAL FROM DUAL")[0][0], "5");
  auto st = S().Prepare("SELECT SYSDATE \"Data\" FROM DUAL");
  st->Execute();
  ASSERT_TRUE(st->Fetch());
  EXPECT_EQ(st->Column(0).Name, "Data");
  EXPECT_EQ(st->Value(0).VarType(), varDate);
  EXPECT_DOUBLE_EQ(st->Value(0).AsDateTime(), EncodeDateTime(2026, 12, 15, 9, 30, 0, 0));
}

TEST_F(Statements, ScratchListRoutines) {
  Run("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
  Run("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", Variant(0)}});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")[0][0], "0");
  // InsereClausulaIn binds the value's text
  Run("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
      {{"CHAVE", Variant(1)}, {"DADOS", Variant("12,5")}});
  Run("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , DATA )VALUES ( :CHAVE , :DADOS )",
      {{"CHAVE", Variant(1)}, {"DADOS", Variant("14/12/2026")}});
  Run("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )",
      {{"CHAVE", Variant(1)}, {"DADOS", Variant("abc")}});
  EXPECT_EQ(Rows("SELECT NUMERO, DATA, CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"),
            (std::vector<Row>{
                {"12,5", "NULL", "NULL"}, {"NULL", "14/12/2026 00:00", "NULL"}, {"NULL", "NULL", "abc"}}));
}

TEST_F(Statements, HeadOfficeOverAUnionWithRownum) {
  const char* q =
      " select codigo_empresa from ( \n"
      "                   select codigo_empresa \n"
      "                     from korva_fis.filial \n"
      "                    where codigo_empresa_filial = :codigo_empresa \n"
      "      union all \n"
      "                   select codigo_empresa \n"
      "                     from korva_fis.empresa \n"
      "                    where codigo_empresa = :codigo_empresa \n"
      " ) where rownum = 1 ";
  struct Case {
    double empresa;
    std::vector<Row> want;
  } cases[] = {{2, {{"1"}}}, {1, {{"1"}}}, {3, {{"3"}}}, {9, {}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.empresa);
    EXPECT_EQ(Rows(q, {{"codigo_empresa", Variant(c.empresa)}}), c.want);
  }
}

TEST_F(Statements, CategoryAndEntity) {
  const char* cat =
      " Select Ativa \n   from korva_ven.categoria_pedido \n  where sequencial_categoria_pedido = "
      ":sequencial_categoria_pedido";
  EXPECT_EQ(Rows(cat, {{"sequencial_categoria_pedido", Variant(1.0)}}), (std::vector<Row>{{"1"}}));
  EXPECT_EQ(Rows(cat, {{"sequencial_categoria_pedido", Variant(2.0)}}), (std::vector<Row>{{"0"}}));
  EXPECT_TRUE(Rows(cat, {{"sequencial_categoria_pedido", Variant(3.0)}}).empty());
  const char* ent = " select ativa \n   from korva_ven.entidade \n  where id_entidade = :id_entidade ";
  EXPECT_EQ(Rows(ent, {{"id_entidade", Variant(7.0)}}), (std::vector<Row>{{"1"}}));
}

TEST_F(Statements, ErrorWindowStatements) {
  EXPECT_EQ(Rows("select KORVA.pkg_erro.mensagem_erro(:1) mensagem from dual",
                 {{"1", Variant("ORA-20001: Texto do usuário")}}),
            (std::vector<Row>{{"Texto do usuário"}}));
  Run("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, ESPECIE, DESCRICAO_ERRO) "
      "VALUES (1, SYSDATE, 'NF', 'erro longo')");
  Run(std::string("BEGIN") + "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;");
  auto rows = Rows(
      "select i.*, substr(i.descricao_erro, 1, 250) descricao from korva_fis.inconsistencia_contabilizacao i "
      "order by i.data, i.especie");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].back(), "erro longo");
  Run(std::string("BEGIN") + "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
      "  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;");
  EXPECT_EQ(Rows("select count(*) from korva_fis.inconsistencia_contabilizacao")[0][0], "0");
}

TEST_F(Statements, EdibleCheck) {
  std::string q =
      "SELECT /*PRG#8641*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL \n"
      "  FROM KORVA_MAT.NOTA_SAIDA         NOTA,\n"
      "       KORVA_VEN.ITEM_SAIDA_PRODUTO ITEM,\n"
      "       KORVA_VEN.PRODUTO            PROD\n"
      " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\n"
      "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO\n"
      "   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE=0)";
  auto rows = Rows(q);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<Row>{{"0"}, {"1"}}));
  Run("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = 0");
  EXPECT_TRUE(Rows(q).empty());
}

TEST_F(Statements, LotStamp) {
  const char* block =
      "BEGIN\n"
      "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA\n"
      "              FROM KORVA_FIS.EMPRESA E,\n"
      "                   KORVA_VEN.PEDIDO P,\n"
      "                   KORVA_VEN.ITEM_PEDIDO IP,\n"
      "                   KORVA_VEN.ITEM_PEDIDO_LOTE IPL,\n"
      "                   KORVA_PCP.LOTE_ENTRADA LE\n"
      "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
      "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
      "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
      "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
      "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\n"
      "               AND IP.SEQUENCIAL_PEDIDO IN (select numero from korva.clausula_in where chave = 0))\n"
      " LOOP\n"
      "   UPDATE KORVA_PCP.LOTE_ENTRADA\n"
      "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n"
      "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
      "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n"
      " END LOOP;\n"
      "END;";
  auto st = S().Prepare(block);
  ASSERT_EQ(st->ParamCount(), 2);
  st->Bind("TIPO_DOCUMENTO", Variant("G"));
  st->Bind("NUMERO_DOCUMENTO", Variant(77));
  st->Execute();
  EXPECT_EQ(
      Rows("SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM KORVA_PCP.LOTE_ENTRADA ORDER BY 1"),
      (std::vector<Row>{{"4000", "G", "77"}, {"4001", "NULL", "NULL"}, {"4002", "G", "77"}}));
}

TEST_F(Statements, LotStampPerReportRow) {
  const char* block =
      "BEGIN\n"
      "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA\n"
      "              FROM KORVA_FIS.EMPRESA E,\n"
      "                   KORVA_VEN.PEDIDO P,\n"
      "                   KORVA_VEN.ITEM_PEDIDO IP,\n"
      "                   KORVA_VEN.ITEM_PEDIDO_LOTE IPL,\n"
      "                   KORVA_PCP.LOTE_ENTRADA LE\n"
      "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
      "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
      "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
      "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
      "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\n"
      "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
      "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)\n"
      " LOOP\n"
      "   UPDATE KORVA_PCP.LOTE_ENTRADA\n"
      "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n"
      "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
      "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n"
      " END LOOP;\n"
      "END;";
  // the same row twice stamps the same lots again
  for (int i = 0; i < 2; ++i)
    Run(block, {{"SEQUENCIAL_PEDIDO", Variant(1001)},
                {"SEQUENCIAL_PRODUTO", Variant(51)},
                {"TIPO_DOCUMENTO", Variant("C")},
                {"NUMERO_DOCUMENTO", Variant(8)}});
  EXPECT_EQ(
      Rows("SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM KORVA_PCP.LOTE_ENTRADA ORDER BY 1"),
      (std::vector<Row>{{"4000", "NULL", "NULL"}, {"4001", "NULL", "NULL"}, {"4002", "C", "8"}}));
}

// The grouped report query as the second-printer editions give it to their report query.
std::string GroupedQuery(bool observation) {
  std::string out;
  for (const std::string& l : U_RelatorioAgrupado::Linhas(observation ? U_RelatorioAgrupado::Forma::Observacao
                                                                      : U_RelatorioAgrupado::Forma::Base))
    out += l + "\n";
  return out;
}

TEST_F(Statements, GroupedReportQuery) {
  for (bool obs : {false, true}) {
    SCOPED_TRACE(obs);
    auto st = S().Prepare(GroupedQuery(obs));
    st->Execute();
    std::map<std::string, int> col;
    for (int i = 0; i < st->ColumnCount(); ++i) col[st->Column(i).Name] = i;
    EXPECT_EQ(st->Column(col.at("DATA_EMISSAO")).Type, sql::DataType::Date);
    EXPECT_EQ(st->Column(col.at("HORA_LACRE")).Type, sql::DataType::Varchar);
    std::vector<Row> rows;
    while (st->Fetch()) {
      auto v = [&](const char* n) {
        Variant x = st->Value(col.at(n));
        return x.IsNull() ? std::string("NULL") : x.AsString();
      };
      Row r = {v("NOTAS"),
               v("DESCRICAO"),
               v("QUANTIDADE"),
               v("PESO"),
               v("QUANTIDADE_TOTAL"),
               v("PESO_TOTAL"),
               v("CONSIGNATARIO"),
               v("DESTINO"),
               v("MEIO_TRANSPORTE"),
               v("HORA_LACRE"),
               v("MARCA"),
               v("PONTO_EMBARQUE")};
      if (obs) {
        r.push_back(v("QTDE_ITEM_NOTA"));
        r.push_back(v("OBSERVACAO_CERTIFICADO"));
      }
      rows.push_back(r);
    }
    // invoice 5001: product 50 with two composition rows; 5002: product 51 without; 5003 is cancelled
    std::vector<Row> want = {
        {"5001", "Dianteiro", "30", "160", "3", "560", "Cliente A", "Recife - PE",
         "Carreta Frigorífica PLACA: ABC1234", "17:45", "MARCA X", "Cuiabá - MT"},
        {"5001", "Traseiro", "15", "400", "3", "560", "Cliente A", "Recife - PE",
         "Carreta Frigorífica PLACA: ABC1234", "17:45", "MARCA X", "Cuiabá - MT"},
        {"5002", "Sebo", "3", "0", "3", "560", "Cliente B", "Natal - RN",
         "Carreta Frigorífica PLACA: ABC1234", "17:45", " ", "Cuiabá - MT"},
    };
    if (obs) {
      want[0].insert(want[0].end(), {"2", "Obs 1"});
      want[1].insert(want[1].end(), {"2", "Obs 1"});
      want[2].insert(want[2].end(), {"1", "NULL"});
    }
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, want);
  }
}

TEST_F(Statements, CompanyThreeName) {
  EXPECT_EQ(Rows("Select Razao_Social\n  from korva_fis.empresa\n where codigo_empresa = 3"),
            (std::vector<Row>{{"BORAVESCA ALIMENTOS"}}));
  auto st = S().Prepare("Select Razao_Social\n  from korva_fis.empresa\n where codigo_empresa = 3");
  st->Execute();
  EXPECT_EQ(st->Column(0).Name, "RAZAO_SOCIAL");
}

}  // namespace
