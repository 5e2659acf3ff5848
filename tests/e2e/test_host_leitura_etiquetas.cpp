// The label reading window through korva-host: from an order's "Transferir" with "Ler
// Etiqueta", a reader on the serial line COM3 sends two box codes and a third is typed
// with "Manual"; the boxes move and the window counts them. A warning box closes by its
// timer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/host_run.h"

namespace {

// The box number is read from position 5 with 10 digits: 00010000000001000000 splits into 0001,
// 0000000001 and 000000, which finds box 2001. The four boxes start in order 500 and differ in
// that number.
const char* const kRows = R"(
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO = 'ED' WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, '1001', 'Picanha');
INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA) VALUES (1, 500);
INSERT INTO KORVA_PCP.PARAMETROS (CODIGO_EMPRESA, MENSAGEM_AUTOMATICA) VALUES (1, 1);
INSERT INTO KORVA_PCP.PARAMETRO_BALANCA (ESTACAO, CODIGO_EMPRESA, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) VALUES ('BALCAO-3', 1, 'COM3', 14400, 1, 'Nenhum', 'Nenhum');
INSERT INTO KORVA_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE) VALUES (1, 20);
INSERT INTO KORVA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS, COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (1, 1, 'NUMERO_CAIXA', 5, 10);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (2001, '0000000001', 500, 11, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (2002, '0000000002', 500, 11, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (2003, '0000000003', 500, 11, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_TABELA_PCP) VALUES (2004, '0000000004', 500, 11, 1);
)";

class HostLeitura : public e2e::HostFolder {
 protected:
  // The base sets up first, and the variable is in place before the test body starts the host. The
  // lower-case name stands for the row whose ESTACAO is BALCAO-3, so the two spellings have to
  // match regardless of case.
  void SetUp() override {
    e2e::HostFolder::SetUp();
    setenv("ClientName", "balcao-3", 1);  // the workstation the reader is stored for
  }
  // The environment belongs to the whole test process, so the variable is removed again, in the
  // reverse order of SetUp; left in place it would reach the tests that run later.
  void TearDown() override {
    unsetenv("ClientName");
    e2e::HostFolder::TearDown();
  }
};

TEST_F(HostLeitura, LeitorSerialEDigitacaoMovemCaixas) {
  // An every block handles each showing of the message box, whereas an on block serves one showing
  // of its window. Codes 1 and 3 arrive by the serial line and 4 by typing, so the label counts 3;
  // code 99 matches no box and raises the message, which Timer2 closes. Box 2002 is never read and
  // must stay in order 500. The \n typed into EdtCodBar reaches the script as two characters,
  // because the string is raw, and ends the code there.
  e2e::HostRun r = Script(R"S(serial-port COM3
session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
every F_ImpressaoEtiquetasMensagem
  expect Panel1 "Etiqueta não localizada!"
  tick Timer2
end
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabLinhaProducao
    on F_OrdemVendaExportacaoTransferenciaEtq
      on F_OrdemVendaLeituraEtiquetas
        expect lblOrigem "500-Pedido China"
        expect lblDestino "501-Pedido Japão"
        serial-send "00010000000001000000"
        serial-send "00010000000003000000"
        serial-send "00010000000099000000"
        check checkManual on
        type EdtCodBar "00010000000004000000\n"
        expect Label4 "Total de Caixas transferidas: 3"
        click B_Sair
      end
      type edtOrdemVenda "501"
      type edtProduto "1001"
      choose rgCriterio "Ler Etiqueta"
      click B_Transferencia
      expect-window F_OrdemVendaLeituraEtiquetas freed
      click B_Sair
    end
    click btnTransfEtqOV
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT LISTAGG(ID_LOTE_ENTRADA || ':' || ID_ORDEM_VENDA, ' ') WITHIN GROUP (ORDER BY ID_LOTE_ENTRADA) FROM KORVA_PCP.LOTE_ENTRADA" "2001:501 2002:500 2003:501 2004:501"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // The pseudo terminal's number varies, so the match ends before it.
  EXPECT_TRUE(r.Has("host: COM3 is the serial line /dev/pts/")) << r.out;
  EXPECT_TRUE(r.Has("host: sent \"00010000000001000000\" to COM3")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT LISTAGG(ID_LOTE_ENTRADA")) << r.out;
}

// The reading window may be opened again and again: twice from one transfer window, which
// stays open, and once more after that window was closed and opened again; each showing
// makes its own message box and each box code moves its box.
TEST_F(HostLeitura, LeituraRepetidaNaMesmaJanelaEDepoisDeReabrirATransferencia) {
  // The on blocks for one window are used up in the order written: the first two readings belong
  // to the two clicks on B_Transferencia, the third to the transfer window opened again. The label
  // shows no number at the second opening, so the count starts afresh and each reading ends at 1.
  // Codes 99, 98 and 97 match no box and raise one message per reading. Boxes 2001, 2002 and 2003
  // move, one in each reading, and 2004 stays.
  e2e::HostRun r = Script(R"S(serial-port COM3
session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
every F_ImpressaoEtiquetasMensagem
  expect Panel1 "Etiqueta não localizada!"
  tick Timer2
end
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabLinhaProducao
    on F_OrdemVendaExportacaoTransferenciaEtq
      on F_OrdemVendaLeituraEtiquetas
        serial-send "00010000000001000000"
        serial-send "00010000000099000000"
        expect Label4 "Total de Caixas transferidas: 1"
        click B_Sair
      end
      on F_OrdemVendaLeituraEtiquetas
        expect Label4 "Total de Caixas transferidas: "
        serial-send "00010000000098000000"
        serial-send "00010000000002000000"
        expect Label4 "Total de Caixas transferidas: 1"
        click B_Sair
      end
      type edtOrdemVenda "501"
      type edtProduto "1001"
      choose rgCriterio "Ler Etiqueta"
      click B_Transferencia
      expect-window F_OrdemVendaLeituraEtiquetas freed
      expect-variable F_ImpressaoEtiquetasMensagem empty
      click B_Transferencia
      expect-window F_OrdemVendaLeituraEtiquetas freed
      click B_Sair
    end
    on F_OrdemVendaExportacaoTransferenciaEtq
      on F_OrdemVendaLeituraEtiquetas
        check checkManual on
        type EdtCodBar "00010000000097000000\n"
        type EdtCodBar "00010000000003000000\n"
        expect Label4 "Total de Caixas transferidas: 1"
        click B_Sair
      end
      type edtOrdemVenda "501"
      type edtProduto "1001"
      choose rgCriterio "Ler Etiqueta"
      click B_Transferencia
      click B_Sair
    end
    click btnTransfEtqOV
    click btnTransfEtqOV
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT LISTAGG(ID_LOTE_ENTRADA || ':' || ID_ORDEM_VENDA, ' ') WITHIN GROUP (ORDER BY ID_LOTE_ENTRADA) FROM KORVA_PCP.LOTE_ENTRADA" "2001:501 2002:501 2003:501 2004:500"
unused
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // The VCL uses these words when a component is given a name that its owner already holds, as a
  // message box left over from an earlier showing would cause.
  EXPECT_FALSE(r.Has("already exists")) << r.out;
  // The script's closing unused line reports what was prepared and never used; none may be left,
  // which shows that the three readings took place.
  EXPECT_FALSE(r.Has("unused:")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT LISTAGG(ID_LOTE_ENTRADA")) << r.out;
}

}  // namespace
