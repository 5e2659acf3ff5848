// The label reading window opened by "Transferir" with "Ler Etiqueta": box and pallet codes,
// typed or read from the serial reader, move boxes of the origin order 500 to 505.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "detalhe_fixture.h"
#include "export_orders/etiquetas/U_ImpressaoEtiquetasMensagem.h"
#include "export_orders/etiquetas/U_OrdemVendaExportacaoTransferenciaEtq.h"
#include "export_orders/etiquetas/U_OrdemVendaLeituraEtiquetas.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "platform/os/mplayer.h"

namespace {

// Box labels of 20 characters: the box number at 5 (10 digits), the factory code at 15
// (3 digits). A layout for 8 characters puts the box number past their end.
const char* const kDados = R"(
UPDATE KORVA_VEN.ORDEM_VENDA SET PRE_PAGAMENTO = 'F' WHERE ID_ORDEM_VENDA = 505;
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, QUANTIDADE_CAIXA_PALLET) VALUES (11, '1001', 'Picanha', 40);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, QUANTIDADE_CAIXA_PALLET) VALUES (12, '1002', 'Alcatra', 40);
INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA) VALUES (1, 500);
INSERT INTO KORVA_PCP.PARAMETROS (CODIGO_EMPRESA, MENSAGEM_AUTOMATICA) VALUES (1, 0);
INSERT INTO KORVA_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, IMPRIME_EMPRESA) VALUES (1, 0);
INSERT INTO KORVA_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE) VALUES (1, 20);
INSERT INTO KORVA_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE) VALUES (2, 8);
INSERT INTO KORVA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS, COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (1, 1, 'NUMERO_CAIXA', 5, 10);
INSERT INTO KORVA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS, COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (2, 1, 'CODIGO_FABRICA', 15, 3);
INSERT INTO KORVA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS, COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (3, 2, 'NUMERO_CAIXA', 5, 10);
INSERT INTO KORVA_PCP.PALLET (ID_PALLET, TIPO, SEQUENCIAL_PRODUTO, ID_ORDEM_VENDA, SITUACAO) VALUES (12345, 'N', 11, 500, 'A');
INSERT INTO KORVA_PCP.PALLET (ID_PALLET, TIPO, SEQUENCIAL_PRODUTO, ID_ORDEM_VENDA, SITUACAO) VALUES (12346, 'N', 11, 500, 'A');
INSERT INTO KORVA_PCP.PALLET (ID_PALLET, TIPO, SEQUENCIAL_PRODUTO, ID_ORDEM_VENDA, SITUACAO) VALUES (12347, 'N', 11, 500, 'E');
INSERT INTO KORVA_PCP.PALLET (ID_PALLET, TIPO, SEQUENCIAL_PRODUTO, ID_ORDEM_VENDA, SITUACAO) VALUES (12348, 'N', 11, 504, 'A');
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (101, '0000000101', 500, 11, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP, EXPEDIDO) VALUES (102, '0000000102', 500, 11, 1, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP, CANCELADO) VALUES (103, '0000000103', 500, 11, 1, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (104, '0000000104', 504, 11, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (105, '0000000105', NULL, 11, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (106, '0000000106', 500, 12, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (107, '0000000107', 500, 11, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (108, '0000000107', 504, 11, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (109, '0000000109123', 500, 11, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP, ID_PALLET) VALUES (201, '0000000201', 500, 11, 1, 12345);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP, ID_PALLET) VALUES (202, '0000000202', 500, 11, 1, 12345);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP, ID_PALLET) VALUES (301, '0000000301', NULL, 11, 1, 12346);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP, ID_PALLET) VALUES (302, '0000000302', 500, 11, 1, 12346);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP, ID_PALLET) VALUES (401, '0000000401', 500, 11, 1, 12348);
)";

// Shown when the station has no reader port stored. Tests compare the whole text, including the \r
// between its lines.
const char* const kConfiguraPorta =
    "É necessário configurar a porta do Leitor\rnos \"Parâmetros de Produção\"!";

// A box label: 4 characters, the box number, the factory code and 3 more.
std::string Codigo(const std::string& caixa, const std::string& fabrica = "123") {
  // For box 0000000101 this gives 0001 0000000101 123 999 without the spaces: 4 + 10 + 3 + 3 = 20
  // characters. The length picks the layout with key 20, whose positions count from 1, so the box
  // number starts at 5 and the factory code at 15.
  return "0001" + caixa + fabrica + "999";
}

// A pseudo-terminal pair that plays the serial reader: the test writes codes to the master side
// while the window opens the slave side as its port. It must outlive the window that uses it.
class Pty {
 public:
  Pty() {
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test process.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave can only be opened after grantpt and unlockpt. If a step fails, its name stays
    // empty, which the tests check before going on. ptsname returns a shared buffer, so the name
    // is copied into the string.
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
  int master = -1;
  std::string slave;
};

// Fixture that opens the reading window through the transfer window, as a user gets there. Its
// handlers collect each warning and error shown, while Movidas and Pallets read from the tables
// what was moved.
class Leitura : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    Sql(kDados);
    // The station's name picks its port settings. Porta stores it in capitals as 'ESTACAO01', so
    // these tests also rely on the two matching whatever their case.
    setenv("ClientName", "estacao01", 1);
    // With no sound file at this path the warning falls back to a beep, which the sound log can
    // show.
    setenv("KORVA_ERROR_SOUND", "/nonexistent/Erro.wav", 1);
    ClearSoundLog();
    // Errors are kept apart from the warnings below, so a test can tell a code refused with a
    // message from one that failed with an exception.
    ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
      erros.push_back(F_Erro->MensagemTecnica());
      e.Click("SpeedButton1");
    });
    // Runs for each warning box: it notes the text and the state of the timer, then lets the test
    // act through naCaixa or closes the box with its first button. Without one of these the modal
    // box would stay up.
    ScriptedUser().OnEveryShowModal("F_ImpressaoEtiquetasMensagem", [&](TUser& b) {
      auto* m = F_ImpressaoEtiquetasMensagem;
      ASSERT_NE(m, nullptr);
      // The text can be in the label or, when that is empty, in the panel's own caption.
      avisos.push_back(m->Label1->Caption().empty() ? m->Panel1->Caption() : m->Label1->Caption());
      EXPECT_TRUE(m->SpeedButton1->Visible());
      EXPECT_FALSE(m->SpeedButton2->Visible() || m->SpeedButton3->Visible());
      // Read while the box is up, since the timer may already be stopped once the box has closed.
      temporizador.push_back(F_OrdemVendaLeituraEtiquetas->Timer2->Enabled());
      if (naCaixa)
        naCaixa(b);
      else
        b.Click("SpeedButton1");
    });
  }
  void TearDown() override {
    // The variables belong to the whole process, so a port or station left behind would reach the
    // tests that run later.
    unsetenv("ClientName");
    unsetenv("KORVA_ERROR_SOUND");
    unsetenv("KORVA_SERIAL_COM7");
    DetalheOrdem::TearDown();
    F_ImpressaoEtiquetasMensagem = nullptr;  // freed with the application
  }
  // The transfer window for origin 500, destination 505 and product 1001 with "Ler
  // Etiqueta"; the script acts in the reading window, which is released afterwards.
  void Le(const std::function<void(TUser&, TF_OrdemVendaLeituraEtiquetas*)>& script) {
    LibraryApplication->CreateForm(F_OrdemVendaExportacaoTransferenciaEtq);
    // The origin is set before the window is shown; the destination and the product are typed in
    // it by the script.
    F_OrdemVendaExportacaoTransferenciaEtq->vIdOrdemVendaOrigem = 500;
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoTransferenciaEtq", [&](TUser& t) {
      t.Type("edtOrdemVenda", "505");
      t.Type("edtProduto", "1001");
      t.Choose("rgCriterio", 3);
      // Registered before the click on B_Transferencia, because that click shows the reading
      // window and returns only when it has closed.
      ScriptedUser().OnShowModal("F_OrdemVendaLeituraEtiquetas", [&](TUser& u) {
        auto* j = dynamic_cast<TF_OrdemVendaLeituraEtiquetas*>(u.Form());
        ASSERT_NE(j, nullptr);
        script(u, j);
        // The script may have closed the window itself, so B_Sair is clicked only while it is
        // still open.
        if (j->ModalResult() == mrNone) u.Click("B_Sair");
      });
      t.Click("B_Transferencia");
      EXPECT_EQ(F_OrdemVendaLeituraEtiquetas, nullptr) << "released";
      EXPECT_EQ(F_OrdemVendaExportacaoTransferenciaEtq->ModalResult(), mrNone) << "stays open";
      t.Click("B_Sair");
    });
    F_OrdemVendaExportacaoTransferenciaEtq->ShowModal();
    F_OrdemVendaExportacaoTransferenciaEtq->Free();
    // Cleared after the release, so that a test can call Le several times, as the one on the
    // reader's settings does.
    F_OrdemVendaExportacaoTransferenciaEtq = nullptr;
  }
  // Box ids on 505, and pallets on 505.
  std::string Movidas() {
    // Lists the keys of the lots and not their box numbers, because two lots here share the number
    // 0000000107. With nothing moved it gives "<null>".
    return Valor(
        "SELECT LISTAGG(ID_LOTE_ENTRADA, ' ') WITHIN GROUP (ORDER BY ID_LOTE_ENTRADA) FROM "
        "KORVA_PCP.LOTE_ENTRADA WHERE ID_ORDEM_VENDA = 505");
  }
  std::string Pallets() {
    return Valor(
        "SELECT LISTAGG(ID_PALLET, ' ') WITHIN GROUP (ORDER BY ID_PALLET) FROM KORVA_PCP.PALLET "
        "WHERE ID_ORDEM_VENDA = 505");
  }
  // Stores the reader's port for the station. "resto" is SQL text with the five settings in column
  // order, such as "115200, 7, NULL, 'Marca', 'Software'"; when it is empty, the columns are left
  // out of the insert.
  void Porta(const std::string& porta, const std::string& resto = "") {
    Sql("INSERT INTO KORVA_PCP.PARAMETRO_BALANCA (ESTACAO, CODIGO_EMPRESA, PORTA_LEITOR" +
        std::string(resto.empty() ? ""
                                  : ", BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, "
                                    "PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR") +
        ") VALUES ('ESTACAO01', 1, '" + porta + "'" + (resto.empty() ? "" : ", " + resto) + ");");
  }
  std::vector<std::string> erros;
  std::vector<std::string> avisos;
  // One entry for each warning, in the same order as they are added to "avisos", telling whether
  // the closing timer was running at that moment.
  std::vector<bool> temporizador;
  // What to do in place of the plain click while a warning is up. It may refer to a script's local
  // variables, so the tests clear it before the script ends.
  std::function<void(TUser&)> naCaixa;
};

// One window reads a whole series of codes, so this also shows that a refused code leaves nothing
// behind that disturbs the next one.
TEST_F(Leitura, CodigosDigitadosMovemCaixasEPallets) {
  ScriptedUser().AnswerAlways("Deseja transferir todas as caixas", mrYes);
  struct Caso {
    std::string codigo;
    std::string aviso;  // "" none
    std::string movidas;
    std::string pallets;
    std::string total;
  };
  const std::string nenhuma = "<null>";
  // Results add up from case to case, so the order matters. A pallet adds its two boxes: 2 + 2 =
  // 4, then 6. "12345" has 5 characters and no layout has that key. Box 401 belongs to order 500,
  // but its pallet 12348 belongs to 504, and the pallet decides.
  const std::vector<Caso> casos = {
      {Codigo("0000000101"), "", "101", nenhuma, "1"},
      {"12345", "Código de Barras não parametrizado!", "101", nenhuma, "1"},
      {"00010000", "", "101", nenhuma, "1"},  // the box number would run past the end
      {Codigo("0000000102"), "Esta caixa está expedida no sistema !", "101", nenhuma, "1"},
      {Codigo("0000000103"), "Esta caixa está cancelada no sistema !", "101", nenhuma, "1"},
      {Codigo("0000000104"), "Esta caixa não pertence a Ordem de Venda Origem !", "101", nenhuma, "1"},
      {Codigo("0000000105"), "Esta caixa não pertence a nenhuma Ordem de Venda !", "101", nenhuma, "1"},
      {Codigo("0000000106"), "O Produto informado não pertence a caixa lida!", "101", nenhuma, "1"},
      {Codigo("0000000999"), "Etiqueta não localizada!", "101", nenhuma, "1"},
      // a repeated box number: the row of another order stays there
      {Codigo("0000000107"), "", "101 107", nenhuma, "2"},
      {"p12345", "", "101 107 201 202", "12345", "4"},
      // a box on a pallet of the origin, itself naming no order: the whole pallet moves
      {Codigo("0000000301"), "", "101 107 201 202 301 302", "12345 12346", "6"},
      {"P12347", "Pallet encerrado! ", "101 107 201 202 301 302", "12345 12346", "6"},
      {"P12348", "Este Pallet não pertence a Ordem de Venda Origem !", "101 107 201 202 301 302",
       "12345 12346", "6"},
      {Codigo("0000000401"), "Este Pallet não pertence a Ordem de Venda Origem !", "101 107 201 202 301 302",
       "12345 12346", "6"},
      {"P999", "Pallet não encontrado !", "101 107 201 202 301 302", "12345 12346", "6"},
  };
  Le([&](TUser& u, TF_OrdemVendaLeituraEtiquetas* j) {
    EXPECT_EQ(j->Caption(), "Leitura de Etiquetas paraTransferência entre Ordens de Venda");
    // This warning came up while the window was being shown, before the script began, as no test
    // data stores a port for the station.
    EXPECT_EQ(avisos, std::vector<std::string>{kConfiguraPorta}) << "no port stored";
    EXPECT_EQ(temporizador, std::vector<bool>{false});
    EXPECT_FALSE(j->ComPortLeitor->Connected());
    EXPECT_EQ(j->lblOrigem->Caption(), "500-Direta");
    EXPECT_EQ(j->lblDestino->Caption(), "505-Indireta compra");
    EXPECT_EQ(j->lblProduto->Caption(), "1001-Picanha");
    EXPECT_FALSE(j->B_Novo->Visible() || j->B_Grava->Visible());
    EXPECT_FALSE(j->EdtCodBar->Enabled());
    // Codes can be typed only after this box is ticked; until then the edit is disabled.
    u.Check("checkManual", true);
    EXPECT_TRUE(j->EdtCodBar->Enabled());
    EXPECT_EQ(j->EdtCodBar->Color, clWindow);
    for (const Caso& c : casos) {
      // Emptied for each code, so the comparison sees only this code's warning and also catches a
      // second one that should not be there.
      avisos.clear();
      u.Type("EdtCodBar", c.codigo + "\n");
      EXPECT_EQ(avisos, c.aviso.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.aviso})
          << c.codigo;
      EXPECT_EQ(Movidas(), c.movidas) << c.codigo;
      EXPECT_EQ(Pallets(), c.pallets) << c.codigo;
      EXPECT_EQ(j->Label4->Caption(), "Total de Caixas transferidas: " + c.total) << c.codigo;
      // Accepted or refused, the edit ends up empty and focused, ready for the next code without
      // the mouse.
      EXPECT_EQ(j->EdtCodBar->Text(), "") << c.codigo;
      EXPECT_EQ(j->ActiveControl(), j->EdtCodBar) << c.codigo;
    }
    // Lot 108 has the same box number as 107, which was moved, but belongs to order 504 and must
    // stay there.
    EXPECT_EQ(Valor("SELECT ID_ORDEM_VENDA FROM KORVA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 108"), "504");
    // a pallet code that is no number reaches the error window and moves nothing
    EXPECT_TRUE(erros.empty());
    avisos.clear();
    // The P marks a pallet code, and the rest, "ABC", cannot become a pallet number. That ends in
    // the error window and not in a warning.
    u.Type("EdtCodBar", "PABC\n");
    EXPECT_EQ(erros.size(), 1u);
    EXPECT_TRUE(avisos.empty());
    EXPECT_EQ(Movidas(), "101 107 201 202 301 302");
  });
  const auto& log = ScriptedUser().Transcript();
  // The count in the question comes from the pallet: 12345 holds lots 201 and 202, hence 2 boxes.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const TTranscriptEntry& e) {
    return e.Text.find("Este Pallet possui: 2 caixas. \rDeseja transferir todas as caixas deste pallet?") !=
           std::string::npos;
  }));
  // Reading a single box of pallet 12346 asks with another text, because the box cannot leave its
  // pallet: lots 301 and 302 move together.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const TTranscriptEntry& e) {
    return e.Text.find(
               "Esta caixa pertence a um pallet que possui 2 caixas.\rSomente será possível "
               "transferir todas as caixas do pallet.\rDeseja transferir todas as caixas?") !=
           std::string::npos;
  }));
  // every box shown beeped (no sound file here)
  EXPECT_EQ(SoundLog().size(), 12u);
  // The twelve sounds are the port warning plus the eleven codes above that have a warning;
  // questions and the error window add none.
  EXPECT_EQ(SoundLog().front(), "beep");
}

// Two rules in one window: with IMPRIME_EMPRESA on, the factory code becomes part of the box
// number, and answering No to a pallet moves nothing.
TEST_F(Leitura, ComCodigoDaFabricaONumeroTemTrezeDigitosENaoMoverNadaSeRecusa) {
  Sql("UPDATE KORVA_PCP.PARAMETRO_NUMERO_ETIQUETA SET IMPRIME_EMPRESA = 1;");
  ScriptedUser().Answer("Deseja transferir todas as caixas", mrNo);
  Le([&](TUser& u, TF_OrdemVendaLeituraEtiquetas* j) {
    u.Check("checkManual", true);
    u.Type("EdtCodBar", Codigo("0000000109") + "\n");
    // The 10 digits 0000000109 followed by factory 123 give the 13 that are stored for lot 109;
    // the short number alone would not find it.
    EXPECT_EQ(j->numero_caixa, "0000000109123");
    EXPECT_EQ(Movidas(), "109");
    u.Type("EdtCodBar", "P12345\n");  // No: nothing moves
    EXPECT_EQ(Movidas(), "109");
    EXPECT_EQ(j->tot_caixas, 1);
  });
  // Refusing the pallet is the user's choice and brings no warning, so only the port's remains.
  EXPECT_EQ(avisos, std::vector<std::string>{kConfiguraPorta});
}

TEST_F(Leitura, PalletQueFalhaNaoMoveNada) {
  // The trigger uses SQLite's RAISE, so it goes to the engine directly. It makes the pallet's
  // update fail, which is how the test gets a failure in the middle of a transfer.
  sql::AsEngineSession(&db->Sess())
      ->ExecuteNative(
          "CREATE TRIGGER \"KORVA_PCP.TR_PALLET_TRAVADO\" BEFORE UPDATE ON \"KORVA_PCP.PALLET\" "
          "BEGIN SELECT RAISE(ABORT, 'pallet travado'); END;");
  ScriptedUser().AnswerAlways("Deseja transferir todas as caixas", mrYes);
  Le([&](TUser& u, TF_OrdemVendaLeituraEtiquetas* j) {
    u.Check("checkManual", true);
    avisos.clear();
    u.Type("EdtCodBar", "P12345\n");
    EXPECT_EQ(avisos,
              std::vector<std::string>{"Erro na transferência do pallet para a nova ordem de venda !"});
    // The pallet and its boxes move as one unit: when the pallet fails, no box may be left on
    // order 505.
    EXPECT_EQ(Movidas(), "<null>") << "the boxes stay with the pallet";
    EXPECT_EQ(j->tot_caixas, 0);
    // A failed transfer must also end its transaction, otherwise the next code would be read
    // inside it.
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
  });
}

// With automatic messages on, a warning closes by itself when the reading window's timer ticks,
// yet the user can still close it earlier.
TEST_F(Leitura, MensagemAutomaticaFechaComOTimer2) {
  Sql("UPDATE KORVA_PCP.PARAMETROS SET MENSAGEM_AUTOMATICA = 1;");
  std::vector<int> resultados;
  Le([&](TUser& u, TF_OrdemVendaLeituraEtiquetas* j) {
    // the configuration box never starts the timer
    EXPECT_EQ(temporizador, std::vector<bool>{false});
    EXPECT_EQ(j->Timer2->Interval, 3000u);
    // Fires the timer by hand while the box is up, so the test does not wait the three seconds.
    // The result is read right after the tick, as 1.
    naCaixa = [&](TUser& b) {
      b.Tick("Timer2");  // the reading window's timer, 3000 ms later
      resultados.push_back(F_ImpressaoEtiquetasMensagem->resultado);
    };
    u.Check("checkManual", true);
    u.Type("EdtCodBar", Codigo("0000000999") + "\n");
    EXPECT_FALSE(j->Timer2->Enabled()) << "stopped at its tick";
    // Closing with Esc gives result 7, so the two ways of closing can be told apart.
    naCaixa = [&](TUser& b) { b.Press("Esc"); };
    u.Type("EdtCodBar", "12345\n");
    EXPECT_EQ(F_ImpressaoEtiquetasMensagem->resultado, 7);
    naCaixa = nullptr;
  });
  // The port warning, the unknown label and the code without a layout, in that order: only the
  // last two start the timer.
  EXPECT_EQ(temporizador, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(resultados, std::vector<int>{1});
}

TEST_F(Leitura, LeitorNaPortaSerial) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  // Points the name COM7 to the slave side of the pair, so the window opens the port under the
  // name stored for the station.
  setenv("KORVA_SERIAL_COM7", pty.slave.c_str(), 1);
  Porta("COM7", "115200, 7, NULL, 'Marca', 'Software'");
  ScriptedUser().AnswerAlways("Deseja transferir todas as caixas", mrYes);
  // Writes as the reader would, waits until the port has received that many more bytes, and only
  // then delivers the events on this thread. The count is taken before the write, or bytes that
  // arrive quickly would be missed.
  auto envia = [&](TF_OrdemVendaLeituraEtiquetas* j, const std::string& s) {
    const size_t antes = j->ComPortLeitor->ReceivedCount();
    ASSERT_EQ(write(pty.master, s.data(), s.size()), ssize_t(s.size()));
    ASSERT_TRUE(j->ComPortLeitor->WaitReceived(antes + s.size(), 2000));
    TComPort::ProcessEvents();
  };
  Le([&](TUser& u, TF_OrdemVendaLeituraEtiquetas* j) {
    EXPECT_TRUE(avisos.empty());
    ASSERT_TRUE(j->ComPortLeitor->Connected());
    // A stored 115200 is not taken over and the speed stays at 9600, while the other settings of
    // the same row are applied.
    EXPECT_EQ(j->ComPortLeitor->BaudRate, br9600) << "115200 keeps the preset";
    EXPECT_EQ(j->ComPortLeitor->DataBits, dbSeven);
    EXPECT_EQ(j->ComPortLeitor->StopBits, sbTwoStopBits) << "no stop bits stored";
    EXPECT_EQ(j->ComPortLeitor->Parity.Bits, prMark);
    EXPECT_EQ(j->ComPortLeitor->FlowControl.FlowControl(), fcSoftware);
    EXPECT_EQ(j->ComDataPacketLeitor->StopString, "\r\n");
    u.Check("checkManual", true);
    // two codes in one write: the clearing after the first keeps the second, which the
    // splitter already holds
    u.Do([&] { envia(j, Codigo("0000000101") + "\r\n" + Codigo("0000000107") + "\r\n"); });
    EXPECT_EQ(Movidas(), "101 107");
    EXPECT_EQ(j->EdtCodBar->Text(), Codigo("0000000101")) << "the first code read shows in the empty edit";
    // Without the ending \r\n this is not a code yet, so the part is held until "45\r\n" completes
    // P12345. Its two boxes bring the total from 2 to 4.
    u.Do([&] { envia(j, "P123"); });
    u.Do([&] { envia(j, "45\r\n"); });  // split over two writes
    EXPECT_EQ(Movidas(), "101 107 201 202");
    EXPECT_EQ(j->tot_caixas, 4);
  });
}

// Goes through the stored settings one combination at a time, opening a new window for each,
// because the port is set up when the window is shown.
TEST_F(Leitura, ConfiguracaoDoLeitorPelaTabelaDeValores) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  setenv("KORVA_SERIAL_COM7", pty.slave.c_str(), 1);
  struct Caso {
    std::string valores;  // speed, data bits, stop bits, parity, flow control
    TBaudRate baud;
    TDataBits dados;
    TStopBits parada;
    TParityBits paridade;
    TFlowControl fluxo;
  };
  // Values outside the list end in a fixed choice: 9 data bits become 8, 3 stop bits become 2, no
  // parity stored gives space parity, and 'Outro' or no flow control gives hardware. With no speed
  // stored the port uses 9600.
  const Caso casos[] = {
      {"14400, 5, 1.5, 'Ímpar', 'Nenhum'", br14400, dbFive, sbOne5StopBits, prOdd, fcNone},
      {"2400, 9, 1, 'Par', 'Hardware'", br2400, dbEight, sbOneStopBit, prEven, fcHardware},
      {"NULL, NULL, 3, NULL, 'Outro'", br9600, dbEight, sbTwoStopBits, prSpace, fcHardware},
      {"38400, 6, 2, 'Nenhum', NULL", br38400, dbSix, sbTwoStopBits, prNone, fcHardware},
  };
  for (const Caso& c : casos) {
    // The station must have a single row; without this the settings of the previous case would
    // still be there.
    Sql("DELETE FROM KORVA_PCP.PARAMETRO_BALANCA;");
    Porta("COM7", c.valores);
    Le([&](TUser&, TF_OrdemVendaLeituraEtiquetas* j) {
      EXPECT_TRUE(j->ComPortLeitor->Connected()) << c.valores;
      EXPECT_EQ(j->ComPortLeitor->BaudRate, c.baud) << c.valores;
      EXPECT_EQ(j->ComPortLeitor->DataBits, c.dados) << c.valores;
      EXPECT_EQ(j->ComPortLeitor->StopBits, c.parada) << c.valores;
      EXPECT_EQ(j->ComPortLeitor->Parity.Bits, c.paridade) << c.valores;
      EXPECT_EQ(j->ComPortLeitor->FlowControl.FlowControl(), c.fluxo) << c.valores;
    });
  }
  EXPECT_TRUE(avisos.empty());
}

// While a warning is up, a code sent by the reader must not wait in line and be handled once the
// box closes.
TEST_F(Leitura, BytesQueChegamDuranteUmCodigoSaoDescartados) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  setenv("KORVA_SERIAL_COM7", pty.slave.c_str(), 1);
  Porta("COM7");
  Le([&](TUser& u, TF_OrdemVendaLeituraEtiquetas* j) {
    ASSERT_TRUE(j->ComPortLeitor->Connected());
    // the warning's box is up while the reader sends another code
    naCaixa = [&](TUser& b) {
      const std::string s = Codigo("0000000101") + "\r\n";
      const size_t antes = j->ComPortLeitor->ReceivedCount();
      ASSERT_EQ(write(pty.master, s.data(), s.size()), ssize_t(s.size()));
      // The click waits until the bytes have reached the port; closing earlier could let them
      // arrive after the clearing, and the test would then depend on timing.
      ASSERT_TRUE(j->ComPortLeitor->WaitReceived(antes + s.size(), 2000));
      b.Click("SpeedButton1");
    };
    // The unknown box 999 raises the warning from inside ProcessEvents, so the second code arrives
    // while the first is still being handled.
    u.Do([&] {
      const std::string s = Codigo("0000000999") + "\r\n";
      const size_t antes = j->ComPortLeitor->ReceivedCount();
      ASSERT_EQ(write(pty.master, s.data(), s.size()), ssize_t(s.size()));
      ASSERT_TRUE(j->ComPortLeitor->WaitReceived(antes + s.size(), 2000));
      TComPort::ProcessEvents();
    });
    naCaixa = nullptr;
    // Gives a leftover code one more chance to be delivered; box 101 would then move and the next
    // check would fail.
    u.Do([] { TComPort::ProcessEvents(); });
    EXPECT_EQ(Movidas(), "<null>") << "the code sent meanwhile was dropped";
    EXPECT_EQ(avisos.back(), "Etiqueta não localizada!");
  });
}

// The same unusable port is silent when the window opens it by itself but reaches the error window
// after the user chose it in the dialog.
TEST_F(Leitura, PortaRecusadaOuConfiguradaNoDialogo) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  // This port is stored but cannot be opened, which is a different case from no stored port: the
  // warning to configure one does not appear.
  Porta("/tmp/leitor");
  Le([&](TUser& u, TF_OrdemVendaLeituraEtiquetas* j) {
    EXPECT_TRUE(avisos.empty()) << "a refused port is silent";
    EXPECT_FALSE(j->ComPortLeitor->Connected());
    // typing still works
    u.Check("checkManual", true);
    u.Type("EdtCodBar", Codigo("0000000101") + "\n");
    EXPECT_EQ(Movidas(), "101");
    // "Configurar": the port's own dialog; its choices open the port
    ScriptedUser().OnShowModal("ComSetupForm", [&](TUser& d) {
      d.Type("Combo1", pty.slave);
      d.Choose("Combo2", "19200");
      d.Click("Button1");
    });
    u.Click("B_Configurar");
    EXPECT_TRUE(j->ComPortLeitor->Connected());
    EXPECT_EQ(j->ComPortLeitor->BaudRate, br19200);
    // a port that cannot open after the dialog reaches the error window
    ScriptedUser().OnShowModal("ComSetupForm", [&](TUser& d) {
      d.Type("Combo1", "/tmp/leitor");
      d.Click("Button1");
    });
    u.Click("B_Configurar");
    // The port opened by the first dialog is not kept when the second choice fails, so the reader
    // ends up disconnected.
    EXPECT_FALSE(j->ComPortLeitor->Connected());
    EXPECT_EQ(erros.size(), 1u);
  });
}

}  // namespace
