// The save checks of the order header: each refusal shows its message, moves the focus
// where the user must correct the order, and writes nothing.
#include <functional>
#include <utility>

#include "ordem_fixture.h"

#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"

namespace {

using Valores = std::vector<std::pair<std::string, Variant>>;

// One refused save. Casos() fills the members by position, so a new member belongs at the end with
// a default. A case that stops at antes gets an empty aba, which skips the page check, but its
// mudancasAba of 0 is still compared: that save must not run the page-change handler.
struct Caso {
  std::string nome;
  bool alterar = false;  // change the stored order 500 instead of a new one
  std::string sql;       // rows the case needs
  Valores valores;       // typed into the order row before saving
  std::string caixa;     // "kind|title|text"
  std::string foco;      // control focused after the refusal; "" when the focus does not move
  // Runs once the list is shown and before the record window opens; nullptr when the case needs no
  // preparation.
  std::function<void(TF_OrdemVendaExportacao*, TF_DetalheOrdemTeste*)> antes;
  std::string aba = "";  // the record window's page made active; "" when not checked
  int mudancasAba = 0;   // runs of the record window's page-change handler by the save
};

void PrintTo(const Caso& c, std::ostream* os) {
  *os << c.nome;
}

// Condenses what a save could write into one text: the number of orders, then the description,
// destination and importer of order 500. With 3 orders, description X, no destination and importer
// 100 it reads "3/X/-/100". The count reveals an inserted order, the other parts a changed one,
// and NVL keeps a null visible as "-".
const char* const kEstado =
    "SELECT (SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA) || '/' || DESCRICAO || '/' || "
    "NVL(TO_CHAR(ID_DESTINO_ABATE), "
    "'-') || '/' || NVL(TO_CHAR(CODIGO_CLIENTE), '-') FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500";

// A MessageDlg box: its kind shows as the translated title (warning, error, information).
std::string Dlg(const std::string& tipo, const std::string& texto) {
  return "MessageDlg|" + tipo + "|" + texto;
}

// The entries rely on the description and country the test types into a new order, so a case with
// no valores is refused for something else. Neighbouring cases are kept apart by their values:
// SemanaDoEmbarque uses 2024 for both years with weeks 10 and 9, so the year comparison cannot be
// what refuses it, while SoAnoInicial leaves the final year out and expects the year message.
std::vector<Caso> Casos() {
  const char* adv = ".:: Advertência ::.";
  return {
      {"SemDescricao",
       false,
       "",
       {{"DESCRICAO", Variant::Null()}},
       Dlg("Advertência", "ATENÇÃO: É necessário informar o Descrição da Ordem de Venda."),
       "DBEdit1",
       nullptr},
      // a new order of an integrated company: its parameter comes from the table, not the row
      {"IncotermsNovaOrdemIntegrada",
       false,
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1 WHERE CODIGO_EMPRESA = 1;",
       {},
       Dlg("Advertência", "ATENÇÃO: É necessário informar o código Incoterms."),
       "DBEdit8",
       nullptr},
      {"IncotermsOrdemIntegrada",
       true,
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1 WHERE CODIGO_EMPRESA = 1;",
       {},
       Dlg("Advertência", "ATENÇÃO: É necessário informar o código Incoterms."),
       "DBEdit8",
       nullptr},
      {"SemPais",
       false,
       "",
       {{"CODIGO_PAIS", Variant::Null()}},
       Dlg("Advertência", "ATENÇÃO: É necessário informar o País."),
       "DBEdit6",
       nullptr,
       "TabDados",
       1},
      {"ContratoInexistente",
       false,
       "",
       {{"NUMERO_CONTRATO_PREFERENCIA", Variant("XX-9")}},
       Dlg("Erro", "Contrato câmbio preferêncial inexistente nesta empresa!"),
       "",
       nullptr},
      {"ContratoDeOutroBanco",
       false,
       "",
       {{"NUMERO_CONTRATO_PREFERENCIA", Variant("ACC-1")}, {"CODIGO_BANCO_PREFERENCIA", Variant(237)}},
       Dlg("Erro",
           "Contrato câmbio preferêncial inexistente nesta empresa para o banco preferêncial informado !"),
       "",
       nullptr},
      {"ImportadorComInvoice",
       true,
       "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (70, 'INV-1', "
       "500);",
       {{"CODIGO_CLIENTE", Variant::Null()}},
       Dlg("Informação", "O importador não pode ser nulo se existir invoice cadastrada!"),
       "DBEdit4",
       [](TF_OrdemVendaExportacao*, TF_DetalheOrdemTeste* d) {
         // The record window does not open this query itself. Binding order 500 before Open makes
         // it return invoice 70, which the case's sql has just inserted for that order.
         d->Q_Invoice->ParamByName("ID_ORDEM_VENDA")->SetAsFloat(500);
         d->Q_Invoice->Open();
       },
       "TabDados",
       0},
      {"ProducaoSemEmpresa",
       false,
       "",
       {},
       Dlg("Advertência", "É necessário selecionar pelo menos uma empresa para liberar a produção!"),
       "",
       [](TF_OrdemVendaExportacao*, TF_DetalheOrdemTeste* d) { d->TabLinhaProducao->SetTabVisible(true); },
       "TabLinhaProducao",
       1},
      {"AgenteSemTipoComissao",
       false,
       "",
       {{"CODIGO_AGENTE", Variant(7)}},
       std::string("MessageBox warning|") + adv +
           "|Agente não possui \"Tipo de Comissão\" informada no seu cadastro.\rSomente agentes com Tipo de "
           "Comissão serão aceitos!",
       "",
       nullptr},
      {"MercadoComEtiquetas",
       true,
       "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA) VALUES (1, 500);\n"
       "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA) VALUES (2, 500);",
       {{"ID_DESTINO_ABATE", Variant(2)}},
       std::string("MessageBox warning|") + adv +
           "|Alteração do \"Mercado Destino\" não é permitida pois já existem 2 etiquetas produzidas!",
       "",
       nullptr},
      {"PaisComEtiquetas",
       true,
       "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA) VALUES (1, 500);",
       {{"CODIGO_PAIS", Variant(249)}},
       std::string("MessageBox warning|") + adv +
           "|Alteração do \"Mercado Destino\" não é permitida pois já existem 1 etiquetas produzidas!",
       "",
       nullptr},
      {"DestinoAbateUE",
       false,
       "INSERT INTO KORVA_PEC.PARAMETROS (CODIGO_EMPRESA, HABILITADO_UE) VALUES (1, 1);",
       {},
       "MessageBox warning||É Necessário Informar o Destino do Abate !",
       "dbedtDestinoAbate",
       nullptr},
      {"AnoDoEmbarque",
       false,
       "",
       {{"SHIP_ANO_INICIO", Variant(2025)}, {"SHIP_ANO_FINAL", Variant(2024)}},
       "MessageBox error|Ordem Venda de Exportação|O ano do Shipments Date não pode ser maior que o ano do "
       "Shipments "
       "Date Finish",
       "",
       nullptr},
      {"SemanaDoEmbarque",
       false,
       "",
       {{"SHIP_ANO_INICIO", Variant(2024)},
        {"SHIP_SEMANA_INICIO", Variant(10)},
        {"SHIP_ANO_FINAL", Variant(2024)},
        {"SHIP_SEMANA_FINAL", Variant(9)}},
       "MessageBox error|Ordem Venda de Exportação|A semana do Shipments Date não pode ser maior que a "
       "semana do "
       "Shipments Date Finish",
       "",
       nullptr},
      {"SoAnoInicial",
       false,
       "",
       {{"SHIP_ANO_INICIO", Variant(2024)}},
       "MessageBox error|Ordem Venda de Exportação|O ano do Shipments Date não pode ser maior que o ano do "
       "Shipments "
       "Date Finish",
       "",
       nullptr},
      {"ImportadorInativo",
       false,
       "",
       {{"CODIGO_CLIENTE", Variant(101)}},
       Dlg("Erro",
           "Atenção! Esse Importador encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
       "",
       nullptr},
      {"ImportadorBloqueado",
       false,
       "",
       {{"CODIGO_CLIENTE", Variant(102)}},
       Dlg("Erro", "Não é possível realizar esta operação com um Cliente Bloqueado!"),
       "",
       nullptr},
      {"NotificadoInativo",
       false,
       "",
       {{"CODIGO_NOTIFICADO", Variant(101)}},
       Dlg("Erro",
           "Atenção! Esse Notificador encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
       "",
       nullptr},
      {"ConsignatarioInativo",
       false,
       "",
       {{"CODIGO_CONSIGNATARIO", Variant(101)}},
       Dlg("Erro",
           "Atenção! Esse Consignatário encontra-se inativado no Sistema. Verificar o Cadastro de "
           "Entidades! "),
       "",
       nullptr},
      {"DespachanteInativo",
       false,
       "",
       {{"CODIGO_DESPACHANTE", Variant(40)}},
       Dlg("Erro",
           "Atenção! Esse Despachante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
       "",
       nullptr},
      {"AgenteInativo",
       false,
       "",
       {{"CODIGO_AGENTE", Variant(8)}},
       Dlg("Erro",
           "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
       "",
       nullptr},
      {"ProformaEmProducao",
       true,
       "INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA) VALUES (1, 500);",
       {{"NUMERO_PROFORMA", Variant("PF-2")}},
       Dlg("Advertência",
           "Operação não Permitida! Não é possível alterar a Proforma, pois a Ordem de Venda já está "
           "relacionada a "
           "uma Ordem de Produção."),
       "",
       nullptr},
      {"ProformaObrigatoria",
       false,
       "",
       {},
       Dlg("Erro", "Atenção! É Obrigatório informar a Proforma. Por favor verifique! "),
       "",
       [](TF_OrdemVendaExportacao*, TF_DetalheOrdemTeste*) {
         // The flag belongs to the global detail form, not to the small window passed as argument,
         // so both parameters stay unnamed.
         F_OrdemVendaExportacaoDetalhe->obrigaInformarProforma = true;
       }},
      {"CompradorObrigatorio",
       false,
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET OBRIGA_COMPRADOR_ORDEM_VENDA = 1 WHERE CODIGO_EMPRESA = 1;",
       {},
       Dlg("Advertência", "É necessário informar o campo Comprador!"),
       "dbeComprador",
       nullptr},
  };
}

// GoogleTest builds a new fixture object for each case, so the rows and company parameters one
// case changes are set up afresh for the next.
class Validacao : public OrdemVenda, public ::testing::WithParamInterface<Caso> {};

// The click on B_Novo or B_Altera near the end opens the record window modally and the script
// registered before it runs inside. The click returns after the script has closed the window, so
// the checks below it see the finished list of boxes and the final database state.
TEST_P(Validacao, RecusaComMensagemFocoENadaGravado) {
  const Caso& caso = GetParam();
  if (!caso.sql.empty()) Sql(caso.sql);
  // Read after the case's own rows are inserted, so a later difference can come only from what
  // happens in the windows.
  const std::string antes = Valor(kEstado);
  TUser u = AbreLista();
  if (caso.antes) caso.antes(lista, detalhe);
  // Lets the refusal box close without a queued answer; it is still recorded and compared below.
  ScriptedUser().AutoAcceptOk = true;
  std::string foco;
  ScriptedUser().OnShowModal("F_DetalheOrdemTeste", [&](TUser& d) {
    d.Do([&] {
      TDataSet* o = lista->MainTable;
      if (!caso.alterar) {
        // The basic values of a new order, without which cases aimed at later checks would stop at
        // the description or the country.
        o->FieldByName("DESCRICAO")->SetAsString("Ordem nova");
        o->FieldByName("CODIGO_PAIS")->SetAsFloat(160);
      } else {
        // Changes a column that kEstado reads, so a save that slipped through would show even when
        // the case itself changes something else, such as the country or the proforma.
        o->FieldByName("DESCRICAO")->SetAsString("Alterada");
      }
      // Comes after the basic values so that a case can override them: SemPais first gets country
      // 160 and then null.
      for (const auto& [campo, valor] : caso.valores) o->FieldByName(campo)->SetValue(valor);
    });
    // Taken just before the click, which leaves out page changes made while the window was built
    // or prepared. SemPais expects one run and ImportadorComInvoice none, though both end on
    // TabDados.
    const int mudancas = detalhe->MudancasAba;
    d.Click("B_Grava");
    // The focus has to be read while the window is still open. No active control gives "", and the
    // comparison further down is skipped for cases whose foco is empty.
    foco = detalhe->ActiveControl() != nullptr ? detalhe->ActiveControl()->Name() : "";
    EXPECT_EQ(detalhe->MudancasAba - mudancas, caso.mudancasAba);
    if (!caso.aba.empty()) {
      ASSERT_NE(detalhe->PageControl1->ActivePage(), nullptr);
      EXPECT_EQ(detalhe->PageControl1->ActivePage()->Name(), caso.aba);
    }
    EXPECT_TRUE(detalhe->Showing()) << "a refused save keeps the window open";
    // The row must still be in edit or insert, so the typed values stay there for the user to
    // correct.
    EXPECT_TRUE(lista->MainTable->State() == dsEdit || lista->MainTable->State() == dsInsert);
    // The answer is queued before CloseBox because the question about changed data comes up during
    // the close.
    ScriptedUser().Answer("Dados alterados", mrNo);
    d.CloseBox();
  });
  if (caso.alterar) {
    // B_Altera works on the list's current row, so the list is first moved to order 500; a new
    // order needs no position.
    ASSERT_TRUE(lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(500)));
    u.Click("B_Altera");
  } else {
    u.Click("B_Novo");
  }
  std::vector<std::string> caixas = Caixas();
  // The two boxes are the refusal and the question on closing; a third would mean that another
  // check spoke as well. ASSERT ends the test here, before the indexes below could run past the
  // vector.
  ASSERT_EQ(caixas.size(), 2u) << ::testing::PrintToString(caixas);
  EXPECT_EQ(caixas[0], caso.caixa);
  EXPECT_NE(caixas[1].find("Dados alterados"), std::string::npos);
  if (!caso.foco.empty()) {
    EXPECT_EQ(foco, caso.foco);
  }
  // Valor reads on an independent session, so this compares committed data.
  EXPECT_EQ(Valor(kEstado), antes);
  // The production distribution is a separate table that kEstado does not cover.
  EXPECT_EQ(Conta("KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO"), 0);
}

// Casos() runs while the tests are registered, before any SetUp, so an entry may touch forms only
// inside its antes lambda. Each nome becomes part of a test name and must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Passos, Validacao, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return i.param.nome; });

}  // namespace
