#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export_finance/U_OrdemCompraDireta.h"
#include "export_finance/U_OrdemCompraDiretaDetalhe.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/core/datetime.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

namespace {

using Lines = std::vector<std::string>;

// Order 2024/15 of export order 500, category "C" (application "IC"), with two items whose
// values with IPI and ST add up to 1000.
const char* const kBanco = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Dólar', 'US$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Euro', '€');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO, SOLICITA_JUSTIFICATIVA, APLICACAO) VALUES (1, 'RES', 'Reservada', 0, 'E');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO, SOLICITA_JUSTIFICATIVA, APLICACAO) VALUES (2, 'C', 'Consumo', 1, 'IC');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO, SOLICITA_JUSTIFICATIVA, APLICACAO) VALUES (3, 'D', 'Direta', 0, 'DIRETA');
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (7, 'Porto', 1);
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (8, 'Fábrica', 0);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CIDADE) VALUES (10, 'Embalagens Sul', '12345678000190', 'Pelotas');
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CIDADE) VALUES (11, 'Atlas Cartonagem', '98765432000110', 'Canoas');
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (5, 'Rodo Sul');
INSERT INTO KORVA_MAT.BRC_TIPO_MATERIAL (ID_TIPO_MATERIAL_BRC, DESCRICAO) VALUES (1, 'Embalagem primária');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (100, 'Caixa de papelão');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_TIPO_MATERIAL_BRC) VALUES (101, 'Filme plástico', 1);
INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (ID_PARAMETRO_MATERIAIS, CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 1, 1);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, TIPO_DESCONTO, TIPO_ACRESCIMO, TIPO_FRETE, DESCONTO, DESCONTO2, ACRESCIMOS, FRETE, VALOR_TOTAL, REDESPACHO)
  VALUES (15, 2024, 15, '2024/15', 1, 1, 0, 0, 'O', 500, 2, TO_DATE('01/06/2024', 'DD/MM/YYYY'), 1, 'P', 'P', 'C', 0, 0, 0, 0, 777, 0);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST)
  VALUES (1, 2024, 15, 100, 10, 60, 600, 30, 0);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST)
  VALUES (2, 2024, 15, 101, 5, 70, 350, 0, 20);
)";

class CompraDiretaDetalhe : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVA_ROLE_PASSWORD", "papel-secreto", 1);
    ScriptedUser().Reset();
    db = std::make_unique<suite::db::TempDatabase>(kBanco);
    db->GetEngine().SetClock([] { return EncodeDate(2024, 6, 10) + EncodeTime(10, 30, 0, 0); });
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    LibraryApplication->CreateForm(F_PesquisaGlobalXE);
    DataModule_Library->Database1->SetHandle(&db->Sess());
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
  }
  void TearDown() override {
    if (F_OrdemCompraDireta != nullptr) F_OrdemCompraDireta->Free();
    FechaGlobalLibrary();
    FreeLibraryApplication();
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    F_PesquisaGlobalXE = nullptr;
    scope.reset();
    db.reset();
    unsetenv("KORVA_ROLE_PASSWORD");
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
  }

  // "Altera Ordem Compra" of the export order window: the newest order of export order 500.
  void Altera(TWindowScript script) {
    auto* f = CreateForm<TF_OrdemCompraDireta>(LibraryApplication, db->Path(), "KORVA", "senha", "1");
    F_OrdemCompraDireta = f;
    f->OrigemOrdemCompra = "O";
    f->IdOrdemVenda = 500;
    f->vCodEmpresa = 1;
    f->FormShow(f);
    ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", std::move(script));
    try {
      f->B_AlteraClick(f);
    } catch (...) {
      f->Free();
      throw;
    }
    f->Free();
    EXPECT_EQ(Global_Library, nullptr);
  }
  static TFDQuery* Ordem() { return F_OrdemCompraDiretaDetalhe->MainTable; }
  static std::string Campo(const char* nome) { return Ordem()->FieldByName(nome)->AsString(); }
  static std::string Item(const char* nome) {
    return F_OrdemCompraDiretaDetalhe->Q_ItemCompra->FieldByName(nome)->AsString();
  }
  std::string Valor(const std::string& query) { return db->FirstValue(query); }
  std::string Gravado(const std::string& coluna) {
    return Valor("SELECT " + coluna + " FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2024/15'");
  }
  static Lines Caixas() {
    Lines out;
    for (const TTranscriptEntry& e : ScriptedUser().Transcript())
      if (e.Kind == "MessageDlg") out.push_back(e.Text);
    return out;
  }

  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
};

TEST_F(CompraDiretaDetalhe, TotalsCombineTheDiscountsAndTheSurchargeOnTheItemsValue) {
  struct Caso {
    const char* nome;
    const char* itens;  // statement run on the items first, or nothing
    double desconto;
    const char* tipoDesconto;
    double desconto2;
    double acrescimo;
    const char* tipoAcrescimo;
    std::string totalDesconto, totalAcrescimo, totalGeral;
  };
  const Caso casos[] = {
      {"10 percent", nullptr, 10, "P", 0, 0, "P", "100", "0", "900"},
      {"10 in value", nullptr, 10, "V", 0, 0, "P", "10", "0", "990"},
      {"10 percent then 5 of the rest", nullptr, 10, "P", 5, 0, "P", "145", "0", "855"},
      {"10 in value then 5 of the rest", nullptr, 10, "V", 5, 0, "P", "59,5", "0", "940,5"},
      {"the payment condition's 5 alone", nullptr, 0, "P", 5, 0, "P", "50", "0", "950"},
      {"surcharge 2 percent", nullptr, 0, "P", 0, 2, "P", "0", "20", "1020"},
      {"surcharge 2 in value", nullptr, 0, "P", 0, 2, "V", "0", "2", "1002"},
      {"halves away from zero",
       "UPDATE KORVA_MAT.ITEM_COMPRA SET VALOR_TOTAL = DECODE(ID_ITEM_COMPRA, 1, 333.33, 0), VALOR_IPI = 0, "
       "VALOR_ICMS_ST = 0",
       1.5, "P", 0, 0, "P", "5", "0", "328,33"},
      {"items worth nothing",
       "UPDATE KORVA_MAT.ITEM_COMPRA SET VALOR_TOTAL = 0, VALOR_IPI = 0, VALOR_ICMS_ST = 0", 10, "V", 5, 0,
       "P", "0", "0", "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA");
    db->Run(
        "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
        "CODIGO_MATERIAL, "
        "VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST) VALUES (1, 2024, 15, 100, 600, 30, 0)");
    db->Run(
        "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
        "CODIGO_MATERIAL, "
        "VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST) VALUES (2, 2024, 15, 101, 350, 0, 20)");
    if (c.itens != nullptr) db->Run(c.itens);
    db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 777, DESCONTO = " + std::to_string(c.desconto) +
            ", TIPO_DESCONTO = '" + c.tipoDesconto + "', DESCONTO2 = " + std::to_string(c.desconto2) +
            ", ACRESCIMOS = " + std::to_string(c.acrescimo) + ", TIPO_ACRESCIMO = '" + c.tipoAcrescimo + "'");
    Altera([&](TUser& u) {
      // The opening computed the totals; VALOR_TOTAL follows them once a discount editor is left.
      EXPECT_EQ(Item("TOTAL_DESCONTO"), c.totalDesconto);
      EXPECT_EQ(Item("TOTAL_ACRESCIMO"), c.totalAcrescimo);
      EXPECT_EQ(Item("TOTAL_GERAL"), c.totalGeral);
      u.SelectPage("PageControl1", "tabCondicoesComerciais");
      u.Focus("edtDesconto");
      u.Focus("edtAcrescimo");
      EXPECT_EQ(Campo("VALOR_TOTAL"), c.totalGeral);
      u.Click("B_Grava");
    });
    EXPECT_EQ(Gravado("VALOR_TOTAL"), c.totalGeral);
  }
}

TEST_F(CompraDiretaDetalhe, AnOrderWithoutItemsKeepsItsTotal) {
  db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA");
  db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET DESCONTO = 10");
  Altera([](TUser& u) {
    EXPECT_TRUE(F_OrdemCompraDiretaDetalhe->Q_ItemCompra->IsEmpty());
    u.SelectPage("PageControl1", "tabCondicoesComerciais");
    u.Focus("edtDesconto");
    u.Focus("edtAcrescimo");
    EXPECT_EQ(Campo("VALOR_TOTAL"), "777");
    u.Click("B_Grava");
  });
  EXPECT_EQ(Gravado("VALOR_TOTAL"), "777");
}

TEST_F(CompraDiretaDetalhe, TheItemsCarryTheOrdersSumsAndTheTracedCount) {
  Altera([](TUser& u) {
    TFDQuery* itens = F_OrdemCompraDiretaDetalhe->Q_ItemCompra;
    ASSERT_EQ(itens->RecordCount(), 2);
    for (itens->First(); !itens->Eof(); itens->Next()) {
      EXPECT_EQ(Item("SUBTOTAL"), "950");
      EXPECT_EQ(Item("VALOR_TOTAL_ITEM"), "1000");
      EXPECT_EQ(Item("TOTAL_IPI"), "30");
      EXPECT_EQ(Item("TOTAL_ST"), "20");
      EXPECT_EQ(Item("ITENS_BRC_RASTREADO"), "1");
      EXPECT_EQ(Item("MARCA"), "DEFAULT");
      EXPECT_EQ(Item("TIPO_IPI"), "P");
    }
    itens->First();
    EXPECT_EQ(Item("DESCRICAO_MATERIAL"), "Caixa de papelão");
    EXPECT_EQ(Item("TOTAL_ITEM"), "630");
    itens->Next();
    EXPECT_EQ(Item("DESCRICAO_TIPO_MATERIAL_BRC"), "Embalagem primária");
    EXPECT_EQ(itens->FieldByName("TOTAL_GERAL")->DisplayText(), "1.000,00");
    EXPECT_EQ(itens->FieldByName("TOTAL_GERAL")->ProviderFlags() & pfInUpdate, 0u);
    EXPECT_NE(itens->FieldByName("CODIGO_MATERIAL")->ProviderFlags() & pfInKey, 0u);
    // Traceability rules on: the picture shows a traced item.
    EXPECT_EQ(F_OrdemCompraDiretaDetalhe->ItensRastreados(), 1);
    EXPECT_TRUE(F_OrdemCompraDiretaDetalhe->imgBRCFOOD->Visible());
    EXPECT_EQ(u.Value("txtTotalCompra"), "1.000,00");
    u.Click("B_Sair");
  });
  db->Run("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET UTILIZA_NORMATIVA_BRC = 0");
  Altera([](TUser& u) {
    EXPECT_EQ(F_OrdemCompraDiretaDetalhe->ItensRastreados(), -1);
    EXPECT_FALSE(F_OrdemCompraDiretaDetalhe->imgBRCFOOD->Visible());
    u.Click("B_Sair");
  });
}

TEST_F(CompraDiretaDetalhe, EachCodeCheckClearsRefusesOrFills) {
  struct Caso {
    const char* pagina;
    const char* editor;
    const char* codigo;
    const char* descricao;  // column filled
    std::string esperado;   // its value afterwards
    std::string caixa;      // the error box, or nothing
  };
  const std::string fornecedor = "ATENÇÃO! Fornecedor não localizado. Por favor verifique.";
  const std::string categoria = "ATENÇÃO! Categoria não localizada. Por favor verifique.";
  const std::string moeda = "ATENÇÃO! Moeda não localizada. Por favor verifique.";
  const std::string local = "ATENÇÃO! Local de Entrega não localizado. Por favor verifique.";
  const std::string transportadora = "ATENÇÃO! Transportadora não localizada. Por favor verifique.";
  const Caso casos[] = {
      {nullptr, "edtFornecedor", "0", "RAZAO_SOCIAL_FORNECEDOR", "", ""},
      {nullptr, "edtFornecedor", "", "RAZAO_SOCIAL_FORNECEDOR", "", ""},
      {nullptr, "edtFornecedor", "999", "RAZAO_SOCIAL_FORNECEDOR", "", fornecedor},
      {nullptr, "edtFornecedor", "10", "RAZAO_SOCIAL_FORNECEDOR", "Embalagens Sul", ""},
      {nullptr, "edtCategoria", "0", "DESCRICAO_CATEGORIA", "", ""},
      {nullptr, "edtCategoria", "XX", "DESCRICAO_CATEGORIA", "", categoria},
      {nullptr, "edtCategoria", "RES", "DESCRICAO_CATEGORIA", "",
       "ATENÇÃO! Categoria (RES - Reservada) não permitida. Por favor verifique."},
      {nullptr, "edtCategoria", "D", "DESCRICAO_CATEGORIA", "Direta", ""},
      {nullptr, "edtMoeda", "0", "DESCRICAO_MOEDA_CIFRA", "", ""},
      {nullptr, "edtMoeda", "9", "DESCRICAO_MOEDA_CIFRA", "", moeda},
      {nullptr, "edtMoeda", "2", "DESCRICAO_MOEDA_CIFRA", "(€) Euro", ""},
      {"tabEntrega", "edtLocalEntrega", "", "LOCAL_ENTREGA", "", ""},
      {"tabEntrega", "edtLocalEntrega", "99", "LOCAL_ENTREGA", "", local},
      {"tabEntrega", "edtLocalEntrega", "8", "LOCAL_ENTREGA", "Fábrica", ""},
      {"tabEntrega", "edtTransportadora", "0", "RAZAO_SOCIAL_TRANSPORTADORA", "", ""},
      {"tabEntrega", "edtTransportadora", "6", "RAZAO_SOCIAL_TRANSPORTADORA", "", transportadora},
      {"tabEntrega", "edtTransportadora", "5", "RAZAO_SOCIAL_TRANSPORTADORA", "Rodo Sul", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.editor) + " " + c.codigo);
    ScriptedUser().ClearTranscript();
    if (!c.caixa.empty()) ScriptedUser().Answer(c.caixa, mrOk);
    Altera([&](TUser& u) {
      if (c.pagina != nullptr) u.SelectPage("PageControl1", c.pagina);
      // A description there before: a clearing case must empty it.
      Ordem()->FieldByName(c.descricao)->SetAsString("antes");
      u.Type(c.editor, c.codigo);
      u.Focus(c.pagina != nullptr ? "edtValorFrete" : "edtEmissao");
      EXPECT_EQ(Campo(c.descricao), c.esperado);
      if (!c.caixa.empty()) {
        EXPECT_EQ(u.Form()->FocusedControl()->Name(), c.editor);  // kept
      }
      if (std::string(c.editor) == "edtCategoria" && c.esperado == "Direta") {
        EXPECT_EQ(Campo("ID_CATEGORIA_COMPRA_DIRETA"), "3");
        EXPECT_EQ(Campo("APLICACAO"), "DIRETA");
      }
      if (std::string(c.editor) == "edtCategoria" && !c.caixa.empty()) {
        EXPECT_EQ(Campo("ID_CATEGORIA_COMPRA_DIRETA"), "");
        EXPECT_EQ(Campo("APLICACAO"), "");
      }
      Ordem()->Cancel();
      u.Click("B_Sair");
    });
    EXPECT_EQ(Caixas(), c.caixa.empty() ? Lines{} : Lines{c.caixa});
  }
}

TEST_F(CompraDiretaDetalhe, ASituationSetsTheButtonTheColourAndTheLock) {
  struct Caso {
    const char* situacao;
    const char* ordem;  // statement giving the view that situation
    const char* legenda;
    bool fecharReabrir;
    bool altera;
    TColor cor;
  };
  const Caso casos[] = {
      {"Pendente", "WORKFLOW = 0", "&Fechar", true, true, clRed},
      {"Liberado Aprovação", "WORKFLOW = 1, ENVIADA = 0", "&Reabrir", true, false, clNavy},
      {"Aguardando Recebimento",
       "WORKFLOW = 1, ENVIADA = 1, PREVISAO_ENTREGA = TO_DATE('30/06/2024', 'DD/MM/YYYY')", "&Reabrir", true,
       false, clNavy},
      {"Recebimento em Atraso",
       "WORKFLOW = 1, ENVIADA = 1, PREVISAO_ENTREGA = TO_DATE('01/06/2024', 'DD/MM/YYYY')", "&Reabrir", true,
       false, clNavy},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao);
    db->Run(std::string("UPDATE KORVA_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 777, ") + c.ordem);
    Altera([&](TUser& u) {
      TF_OrdemCompraDiretaDetalhe* f = F_OrdemCompraDiretaDetalhe;
      EXPECT_EQ(Campo("SITUACAO_COMPRA"), c.situacao);
      EXPECT_EQ(f->B_FecharReabrir->Caption(), c.legenda);
      EXPECT_EQ(f->B_FecharReabrir->Enabled(), c.fecharReabrir);
      EXPECT_EQ(f->permiteAlteracao, c.altera);
      EXPECT_EQ(f->txtSituacao->Font.Color, c.cor);
      EXPECT_EQ(f->edtFornecedor->ReadOnly(), !c.altera);
      EXPECT_EQ(f->edtFornecedor->Color, c.altera ? clWindow : clBtnFace);
      EXPECT_EQ(f->edtPrevisaoEntrega->Properties.ReadOnly, !c.altera);
      EXPECT_EQ(f->rgFretePorConta->Enabled(), c.altera);
      EXPECT_EQ(f->edtJustificativa->ReadOnly(), !c.altera);
      EXPECT_EQ(f->btnFornecedor->Enabled(), c.altera);
      EXPECT_EQ(f->B_Adiciona->Enabled(), c.altera);
      EXPECT_EQ(f->B_Exclui->Enabled(), c.altera);
      EXPECT_TRUE(f->B_Altera->Enabled());
      EXPECT_EQ(f->DBCkB_Redespacho->Enabled(), c.altera);
      EXPECT_EQ(f->cxGridParcelasDBTV->OptionsData.Editing, c.altera);
      EXPECT_TRUE(f->txtOrdemVenda->Visible());  // made for export order 500
      // A closed order's totals are shown, never written.
      f->CalculaTotais();
      EXPECT_EQ(Campo("VALOR_TOTAL"), c.altera ? "1000" : "777");
      Ordem()->Cancel();
      u.Click("B_Sair");
    });
  }
}

TEST_F(CompraDiretaDetalhe, ACategoryNoLongerAllowedStopsTheOpening) {
  struct Caso {
    const char* nome;
    const char* mudanca;
    std::string caixa;
  };
  const Caso casos[] = {
      {"id 1", "UPDATE KORVA_MAT.ORDEM_COMPRA SET ID_CATEGORIA_COMPRA_DIRETA = 1",
       "ATENÇÃO! Categoria (RES - Reservada) não permitida. Por favor verifique."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().ClearTranscript();
    db->Run(c.mudanca);
    ScriptedUser().Answer(c.caixa, mrOk);
    EXPECT_THROW(Altera([](TUser&) { ADD_FAILURE() << "the window was shown"; }), EAbort);
    ScriptedUser().ForgetScriptsOf(nullptr);
    EXPECT_EQ(Caixas(), Lines{c.caixa});
    EXPECT_EQ(Global_Library, nullptr);
  }
}

TEST_F(CompraDiretaDetalhe, TheDivergencePageShowsOnlyWithTheConsoleAndOpensExpanded) {
  db->Run(R"(
INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_DIVERGENCIA, DESCRICAO, TIPO) VALUES (1, 'Preço divergente', 'NO');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_DIVERGENCIA, DESCRICAO, TIPO) VALUES (2, 'Quantidade a menor', 'NF');
INSERT INTO KORVA_MAT.OCORRENCIAS_COMPRAS (ID_OCORRENCIA, DESCRICAO) VALUES (4, 'Devolução');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO) VALUES (31, 2024, 15, 'A');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO) VALUES (32, 2024, 15, 'X');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO) VALUES (33, 2024, 99, 'R');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA, ID_DIVERGENCIA, ID_OCORRENCIA, SITUACAO, DATA_CRIACAO)
  VALUES (1, 31, 1, 4, 'N', TO_DATE('05/06/2024', 'DD/MM/YYYY'));
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA, ID_DIVERGENCIA, SITUACAO) VALUES (2, 32, 2, 'R');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA, ID_DIVERGENCIA, SITUACAO) VALUES (3, 33, 2, 'P');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_LOG (ID_NOTA_ENTRADA_OCORR_LOG, ID_NOTA_ENTRADA_OCORRENCIA, DESCRICAO, DATA, USUARIO, NOME)
  VALUES (1, 31, 'Criada', TO_DATE('05/06/2024', 'DD/MM/YYYY'), 'ANA', 'ESTACAO01');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_LOG (ID_NOTA_ENTRADA_OCORR_LOG, ID_NOTA_ENTRADA_OCORRENCIA, DESCRICAO, DATA, USUARIO, NOME)
  VALUES (2, 31, 'Enviada para aprovação', TO_DATE('06/06/2024', 'DD/MM/YYYY'), 'ANA', 'ESTACAO01');
)");
  Altera([](TUser& u) {
    EXPECT_FALSE(F_OrdemCompraDiretaDetalhe->tabOcorrenciasDivergencias->TabVisible());
    u.Click("B_Sair");
  });
  db->Run(
      "INSERT INTO KORVA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, UTILIZA_CONSOLE_DIVERGENCIA) VALUES "
      "(1, 1)");
  Altera([](TUser& u) {
    TF_OrdemCompraDiretaDetalhe* f = F_OrdemCompraDiretaDetalhe;
    ASSERT_TRUE(f->tabOcorrenciasDivergencias->TabVisible());
    u.SelectPage("PageControl1", "tabOcorrenciasDivergencias");
    TFDQuery* itens = f->Q_ItensOcorencias;
    ASSERT_EQ(itens->RecordCount(), 2);  // the other order's occurrence is left out
    EXPECT_EQ(itens->FieldByName("TIPO")->AsString(), "Nota Entrada x Ordem Compra");
    EXPECT_EQ(itens->FieldByName("SITUACAO")->AsString(), "Aguardando Aprovação");
    EXPECT_EQ(itens->FieldByName("SITUACAO_OCORRENCIA")->AsString(), "Aguardando Aprovação");
    EXPECT_EQ(itens->FieldByName("DESCRICAO_OCORRENCIA")->AsString(), "Devolução");
    EXPECT_EQ(itens->FieldByName("DATA_CRIACAO")->AsString(), "05/06/2024");
    itens->Next();
    EXPECT_EQ(itens->FieldByName("TIPO")->AsString(), "Nota Entrada x Físico");
    EXPECT_EQ(itens->FieldByName("SITUACAO")->AsString(), "Reprovada");
    EXPECT_EQ(itens->FieldByName("SITUACAO_OCORRENCIA")->AsString(), "Pendente");
    EXPECT_EQ(f->Q_Historico->FieldByName("DESCRICAO")->AsString(),
              "Enviada para aprovação");  // newest first
    // Both grids grouped by occurrence and situation, every group open.
    for (TcxGridDBBandedTableView* v : {f->view_ItensOcorrencias, f->view_ConsultaLog}) {
      SCOPED_TRACE(v->Name());
      EXPECT_EQ(v->GroupedColumnCount(), 2);
      int dados = 0;
      for (const TcxGridViewRow& r : v->ViewRows()) {
        if (r.IsGroup) {
          EXPECT_TRUE(r.Expanded) << r.Key;
        }
        if (r.IsData()) ++dados;
      }
      EXPECT_EQ(dados, 2);
      EXPECT_FALSE(v->OptionsData.Editing);
    }
    u.Click("B_Sair");
  });
}

TEST_F(CompraDiretaDetalhe, ClosingWithChangesAsksAndEachAnswerDoesItsPart) {
  struct Caso {
    const char* nome;
    int resposta;
    std::string gravado;
  };
  const Caso casos[] = {
      {"yes saves", mrYes, "Urgente"}, {"no drops", mrNo, "<null>"}, {"cancel stays", mrCancel, "<null>"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().ClearTranscript();
    db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET OBSERVACAO = NULL");
    ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", c.resposta);
    if (c.resposta == mrCancel) ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrNo);
    Altera([&](TUser& u) {
      u.SelectPage("PageControl1", "tabObservacao");
      u.Type("edtJustificativa", "Urgente");
      u.Click("B_Sair");
      if (c.resposta == mrCancel) {
        EXPECT_TRUE(u.Form()->Showing());
        EXPECT_EQ(Ordem()->State(), dsEdit);
        u.Click("B_Sair");
      }
    });
    EXPECT_EQ(Gravado("OBSERVACAO"), c.gravado);
  }
}

}  // namespace
