/*
 * Checks the global column maps that pair a key with a data set column, an API name and a JSON
 * kind. Each map is a string list whose strings are the keys and whose objects carry the rest. The
 * fixture builds the maps before each test and clears them afterwards, so no test sees another's.
 * Entries are read by position through Item or by key through ItemDoMapa, and the tests pin both
 * the order and the lookup.
 */
#include <gtest/gtest.h>

#include "framework/UDeDadosParaJSON.h"

namespace {

class ColumnMaps : public ::testing::Test {
 protected:
  void SetUp() override { UDeDadosParaJSON_Initialization(); }
  void TearDown() override { UDeDadosParaJSON_Finalization(); }
};

// The cast is unchecked, so i must lie between 0 and Count() - 1.
TDeDadosParaJSON* Item(TStringList* m, int i) {
  return static_cast<TDeDadosParaJSON*>(m->Objects(i));
}

TEST_F(ColumnMaps, SizesAndOrderOfCreation) {
  ASSERT_NE(MapaTitulo, nullptr);
  EXPECT_EQ(MapaTitulo->Count(), 58);
  EXPECT_EQ(MapaTipoImpressao->Count(), 1);
  EXPECT_EQ(MapaCedente->Count(), 11);
  EXPECT_EQ(MapaConta->Count(), 10);
  EXPECT_EQ(MapaConvenio->Count(), 15);
}

TEST_F(ColumnMaps, TituloKeysColumnsAndKinds) {
  // Counts the entries without a data set column: 26 of the 58, which leaves 32 with a key.
  int empty = 0;
  for (int i = 0; i < MapaTitulo->Count(); ++i) {
    TDeDadosParaJSON* it = Item(MapaTitulo, i);
    EXPECT_EQ((*MapaTitulo)[i], it->NomeColunaDataSet()) << i;
    if ((*MapaTitulo)[i].empty()) ++empty;
    // TituloValor is the one money field of this map; every other entry must be a string.
    EXPECT_EQ(it->TipoDoCampoJSON(), it->NomeColunaAPI() == "TituloValor" ? tpMoney : tpString) << i;
  }
  EXPECT_EQ(empty, 26);
  struct Case {
    int index;
    const char* key;
    const char* api;
  };
  // The index is part of what is checked, so an entry inserted in the middle shifts the rows after
  // it and fails here.
  const Case cases[] = {{0, "LOCAL_PAGAMENTO", "TituloLocalPagamento"},
                        {24, "TituloDocEspecie", "TituloDocEspecie"},
                        {25, "", "TituloCodDesconto"},
                        {26, "DATA_DESCONTO", "TituloDataDesconto"},
                        {28, "", "TituloCodDesconto2"},
                        {34, "TituloCodigoMulta", "TituloCodigoMulta"},
                        {38, "DIAS_PROTESTO", "TituloPrazoProtesto"},
                        {39, "", "TituloCodBaixaDevolucao"},
                        {57, "", "TituloTipoCobranca"}};
  for (const Case& c : cases) {
    EXPECT_EQ((*MapaTitulo)[c.index], c.key) << c.index;
    EXPECT_EQ(Item(MapaTitulo, c.index)->NomeColunaAPI(), c.api) << c.index;
  }
}

TEST_F(ColumnMaps, LookupFindsFirstEntryOfAKey) {
  ASSERT_NE(ItemDoMapa(MapaTitulo, "VALOR"), nullptr);
  EXPECT_EQ(ItemDoMapa(MapaTitulo, "VALOR")->NomeColunaAPI(), "TituloValor");
  // The empty key is shared by many entries; the lookup gives the first, TituloCodDesconto at
  // index 25, so the others can be reached only by position.
  EXPECT_EQ(ItemDoMapa(MapaTitulo, "")->NomeColunaAPI(), "TituloCodDesconto");
  // An unknown key gives null, not an exception, so callers have to test the result.
  EXPECT_EQ(ItemDoMapa(MapaTitulo, "NAO_EXISTE"), nullptr);
  TDeDadosParaJSON* t = ItemDoMapa(MapaTipoImpressao, "TIPO_IMPRESSAO_PLUGBOLETO");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->NomeColunaAPI(), "TipoImpressao");
  EXPECT_EQ(t->TipoDoCampoJSON(), tpInteger);
}

TEST_F(ColumnMaps, KindOnlyMapsCarryNoNames) {
  struct Case {
    TStringList* map;
    const char* key;
    TJSONTipoCampo kind;
  };
  const Case cases[] = {{MapaCedente, "CedenteEmail", tpString},
                        {MapaConta, "ContaCodigoEmpresa", tpString},
                        {MapaConta, "ContaImpressaoAtualizada", tpBoolean},
                        {MapaConvenio, "ConvenioReiniciarDiariamente", tpBoolean},
                        {MapaConvenio, "Conta", tpInteger},
                        {MapaConvenio, "ConvenioDensidaDeRemessa", tpInteger},
                        {MapaConvenio, "ConvenioApiSecret", tpString},
                        {MapaConvenio, "ConvenioNossoNumeroBanco", tpBoolean}};
  for (const Case& c : cases) {
    TDeDadosParaJSON* it = ItemDoMapa(c.map, c.key);
    ASSERT_NE(it, nullptr) << c.key;
    EXPECT_EQ(it->TipoDoCampoJSON(), c.kind) << c.key;
  }
  // In these three maps the key alone identifies an entry; both names stay empty and only the kind
  // is filled in.
  for (TStringList* m : {MapaCedente, MapaConta, MapaConvenio})
    for (int i = 0; i < m->Count(); ++i) {
      EXPECT_EQ(Item(m, i)->NomeColunaDataSet(), "");
      EXPECT_EQ(Item(m, i)->NomeColunaAPI(), "");
    }
}

TEST_F(ColumnMaps, FinalizationClearsEveryMapAndRepeats) {
  UDeDadosParaJSON_Finalization();
  EXPECT_EQ(MapaTitulo, nullptr);
  EXPECT_EQ(MapaConvenio, nullptr);
  // A second finalization must do no harm: TearDown runs another one after each test.
  UDeDadosParaJSON_Finalization();
  UDeDadosParaJSON_Initialization();
  // Still 58 and not 116: building again starts from empty maps instead of adding to old ones.
  EXPECT_EQ(MapaTitulo->Count(), 58);
}

}  // namespace
