// What the detail window shows around its fields, read from its dump: each code field of
// the sale tab between its label and the descriptions its exit writes, the captions of the
// bank texts, the incoterms group, the invoices tab's panels and the attached documents'
// style sheet.
#include <sstream>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDetalheDocsAnexos.h"
#include "export_orders/item/U_OrdemVendaExportacaoDetalheProduto.h"
#include "export_orders/satelites/U_OrdemVendaDetalheExigenciaDetalhe.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheContraMarca.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoObservacaoBanco.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoObservacaoBancoDetalhe.h"

namespace {

class LeiauteDetalhe : public DetalheOrdem {};

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> l;
  std::istringstream in(texto);
  for (std::string s; std::getline(in, s);) l.push_back(s.substr(s.find_first_not_of(' ')));
  return l;
}

// The dump holds these lines one after the other (each as the start of its line).
::testing::AssertionResult Seguidas(const std::vector<std::string>& dump,
                                    const std::vector<std::string>& esperadas) {
  for (size_t i = 0; i + esperadas.size() <= dump.size(); ++i) {
    size_t k = 0;
    while (k < esperadas.size() && dump[i + k].rfind(esperadas[k], 0) == 0) ++k;
    if (k == esperadas.size()) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not in the dump: " << ::testing::PrintToString(esperadas);
}

TEST_F(LeiauteDetalhe, CamposDaVendaEntreRotuloEDescricoes) {
  AbreLista();
  ScriptedUser().AnswerAlways("Deseja gravar", mrNo);
  std::vector<std::string> dump;
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl2", "tabNegociacao");
    u.Type("DBEdit11", "2");  // the currency's exit writes its description and symbol
    u.Focus("DBEdit1");
    dump = Linhas(detalhe->Dump());
    u.Click("B_Sair");
  });
  const std::vector<std::vector<std::string>> casos = {
      {"TLabel lblImportador \"Importador\"", "TDBEdit DBEdit4 [CODIGO_CLIENTE] = \"100\"",
       "TDBText dbtRazaoSocialCliente = \"Importadora Ativa\""},
      {"TLabel lblNotificado \"Notificado\"", "TDBEdit DBEdit15 [CODIGO_NOTIFICADO]",
       "TDBText dbtRazaoSocialNotificado"},
      {"TLabel lblConsignatario \"Consignatário\"", "TDBEdit DBEdit5 [CODIGO_CONSIGNATARIO]",
       "TDBText dbtRazaoSocialConsignatario", "TLabel lblDespachante \"Despachante Padrão\"",
       "TDBEdit DBEdit14 [CODIGO_DESPACHANTE]", "TDBText dbtRazaoSocialDespachante"},
      {"TLabel lblAgente \"Agente\"", "TDBEdit DBEdit12 [CODIGO_AGENTE]", "TDBText dbtRazaoSocialAgente"},
      {"TLabel lblDestinoAbate \"Mercado Destino\"", "TDBEdit dbedtDestinoAbate [ID_DESTINO_ABATE] = \"1\"",
       "TDBText dbtDescricaoDestinoAbate = \"Mercado Geral\"", "TLabel lblComprador \"Comprador\"",
       "TDBEdit dbeComprador [CODIGO_COMPRADOR]", "TDBText dbtNomeComprador"},
      {"TLabel lblProforma \"Proforma\"", "TDBEdit edtProforma [NUMERO_PROFORMA]"},
      {"TLabel lblPais \"País\"", "TDBEdit DBEdit6 [CODIGO_PAIS] = \"160\"",
       "TDBText dbtDescricaoPais = \"China\"", "TLabel lblMoeda \"Moeda\"",
       "TDBEdit DBEdit11 [CODIGO_MOEDA] = \"2\"", "TDBText dbtDescricaoMoeda = \"Dólar\"",
       "TDBText dbtCifraMoeda = \"US$\"", "TLabel lblIdioma \"Idioma\"", "TDBEdit edtIdioma [ID_IDIOMA]",
       "TDBText dbtDescricaoIdioma"},
      {"TLabel lblPortoDestino \"Porto Destino\"", "TDBEdit edtPortoDestino [porto_destino]",
       "TDBText dbtDescricaoPorto", "TGroupBox gbIncoterms \"Incoterms\"", "TLabel lblIncoterms \"Código\"",
       "TDBEdit DBEdit8 [CODIGO_INCOTERMS]", "TDBText dbtDescricaoIncoterms", "TSpeedButton b_incoterms"},
      {"TLabel lblFormaPagamento \"Forma Pagamento\"", "TDBEdit DBEdit10 [CODIGO_FORMA_PAGAMENTO]",
       "TDBText dbtDescricaoFormaPagamento"},
      // The bank texts' captions: the beneficiary bank's label stands over its code and memo.
      {"TLabel lblBancoBeneficiario \"Banco Beneficiário\"", "TDBEdit DBEdit16 [CODIGO_BANCO]",
       "TDBText dbtNomeBanco", "TSpeedButton b_banco", "TDBMemo DBMemo2 [BANCO_BRASIL]",
       "TSpeedButton SpeedButton13", "TLabel lblBancoCliente \"Banco do Cliente\"",
       "TDBMemo DBMemo3 [BANCO_EXTERIOR]", "TSpeedButton btnBancoCliente",
       "TLabel lblBancoCoResponsavel \"Banco Co-responsável\"", "TDBMemo DBMemo4 [BANCO_CO_RESPONSAVEL]"},
      {"TLabel lblReferenciaFrigorifico \"No. Referência Frigorífico\"", "TDBEdit dbeReferenciaFrigorifico",
       "TLabel lblReferenciaCliente \"No. Referência Cliente\"", "TDBEdit dbeReferenciaCliente",
       "TLabel lblMarca \"Marca\"", "TDBEdit dbeMarca", "TLabel lblShipper \"Shipper\"",
       "TDBEdit dbeShipper"},
      {"TLabel lblBrand \"Brand\"", "TDBText dbtBrand"},
      {"TLabel lblValidity \"Validity\"", "TDBEdit dbeValidity", "TLabel lblTemperature \"Temperature\"",
       "TDBEdit dbeTemperature", "TLabel lblPacking \"Packing\"", "TDBEdit dbePacking",
       "TLabel lblInsurance \"Insurance\"", "TDBEdit dbeInsurance",
       "TLabel lblObservacaoCondicao \"Observação\"", "TDBMemo dbmObservacaoCondicao"},
      // "Invoices": the shipping close above the grid, the buttons in the panel beside it.
      {"TPanel Panel15", "TSpeedButton SpeedButton15 \"&Encerrar Expedição\"", "TDBText DBText16",
       "TcxGrid cxGrid1"},
      {"TPanel Panel4", "TSpeedButton b_adiciona", "TSpeedButton b_modifica", "TSpeedButton b_exclui",
       "TSpeedButton b_EnviarEmail [hidden]", "TSpeedButton b_LiberarExpedicao",
       "TSpeedButton b_LiberarFaturamento", "TSpeedButton b_MoverContainer",
       "TSpeedButton b_CopiarContainer"},
      {"TcxGridDBTableView grdDocsAnexosDBTableView1 style Default2 (Windows Standard)"},
  };
  for (const auto& c : casos) EXPECT_TRUE(Seguidas(dump, c));
}

// What the order's small windows show that their dumps leave out: the memos' scroll bars,
// the bank observations' read-only list over its rows, the counter-mark items' quantity
// band and their tick posting at once, the item's unit types and their values.
TEST_F(LeiauteDetalhe, JanelasMenoresForaDoDump) {
  AbreLista();
  auto* exigencia = CreateForm<TF_OrdemVendaDetalheExigenciaDetalhe>(nullptr);
  auto* observacoes = CreateForm<TF_OrdemVendaExportacaoObservacaoBanco>(nullptr);
  TF_OrdemVendaExportacaoObservacaoBancoDetalhe* observacao = F_OrdemVendaExportacaoObservacaoBancoDetalhe;
  ASSERT_NE(observacao, nullptr);
  TF_OrdemVendaExportacaoDetalheDocsAnexos* anexos = F_OrdemVendaExportacaoDetalheDocsAnexos;
  TF_OrdemVendaExportacaoDetalheContraMarca* contraMarca = F_OrdemVendaExportacaoDetalheContraMarca;
  TF_OrdemVendaExportacaoDetalheProduto* item = F_OrdemVendaExportacaoDetalheProduto;
  ASSERT_TRUE(anexos != nullptr && contraMarca != nullptr && item != nullptr);

  for (TDBMemo* memo : {exigencia->DBMemo1, observacao->DBMemo1, anexos->mmObservacao})
    EXPECT_EQ(memo->ScrollBars, ssVertical) << memo->Name();
  EXPECT_TRUE(observacoes->DBGrid1->ReadOnly());
  EXPECT_EQ(observacoes->DBGrid1->DataSource(), observacoes->DS_MainTable);

  const auto& bandas = contraMarca->grdContraMarca->Bands;
  ASSERT_EQ(bandas.size(), 2u);
  EXPECT_EQ(bandas[1].Caption, "Quantidade");
  EXPECT_EQ(contraMarca->grdContraMarcaQUANTIDADE->Position.BandIndex, 1);
  EXPECT_TRUE(contraMarca->grdContraMarcaColumn5->Properties()->ImmediatePost);

  const auto& tipos = item->cxDBRadioGroup1->Properties;
  ASSERT_EQ(tipos.Items.size(), 2u);
  EXPECT_EQ(tipos.Items[0].Caption, "Peso");
  EXPECT_EQ(tipos.Items[0].Value.AsString(), "P");
  EXPECT_EQ(tipos.Items[1].Caption, "Unidade");
  EXPECT_EQ(tipos.Items[1].Value.AsString(), "U");
  EXPECT_EQ(tipos.Columns, 2);

  observacoes->Free();
  exigencia->Free();
}

}  // namespace
