// The order window's rules a user meets on the header, the counter-marks, the production
// companies, the proforma, the outside queue, the bank pickers and the print dialog, each
// driven through korva-host and read back from the database.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

class HostRegrasOrdem : public e2e::HostFolder {
 protected:
  void Passa(const HostRun& r) {
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  }
};

// A new order of type ED is refused without a production company even though the company
// grid is hidden (the company does not distribute its ordered production).
TEST_F(HostRegrasOrdem, OrdemEDSemEmpresaDeProducaoERecusada) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect rdgTipo "Exportação Direta"
    type DBEdit1 "Sem empresa"
    type DBEdit6 "160"
    focus DBEdit1
    page PageControl1 TabLinhaProducao
    expect-state cxGrdProducao hidden
    click B_Grava
    expect-box "É necessário selecionar pelo menos uma empresa para liberar a produção!"
    expect-window F_OrdemVendaExportacaoDetalhe shown
    answer-always "Deseja gravar" no
    click B_Sair
  end
  click B_Novo
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA" "2"
)S",
                     e2e::kOrderRows);
  Passa(r);
}

const char* const kMercados = R"(
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA, VOLUME_MAXIMO_CONTRA_MARCA, PESO_MAXIMO_CONTRA_MARCA)
  VALUES (2, 'União Europeia', 'UE', 'D', 1, 1, 100, 10000);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (2, 20);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (901, 'P-1', 'Picanha', 20);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (902, 'P-2', 'Alcatra', 25);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (51, 500, 901, 'P', 6000);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (52, 500, 902, 'U', 60);
)";

// The tab follows the market chosen in the field, or set by the country's exit, right
// after the exit.
TEST_F(HostRegrasOrdem, AbaContraMarcaSegueOMercadoEscolhido) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect-property tbContraMarca TabVisible false
    type DBEdit6 "23"
    focus DBEdit1
    expect dbedtDestinoAbate "2"
    expect-property tbContraMarca TabVisible true
    type DBEdit6 "276"
    focus DBEdit1
    expect dbedtDestinoAbate "4"
    expect-property tbContraMarca TabVisible false
    type DBEdit6 "250"
    focus DBEdit1
    type dbedtDestinoAbate "2"
    focus DBEdit1
    expect-property tbContraMarca TabVisible true
    type dbedtDestinoAbate "4"
    focus DBEdit1
    expect-property tbContraMarca TabVisible false
    type dbedtDestinoAbate "2"
    focus DBEdit1
    expect-property tbContraMarca TabVisible true
    answer-always "Deseja gravar" no
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
)S",
                     std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA, VOLUME_MAXIMO_CONTRA_MARCA, PESO_MAXIMO_CONTRA_MARCA)
  VALUES (2, 'União Europeia', 'UE', 'D', 1, 1, 100, 10000);
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA)
  VALUES (4, 'Ásia', 'AS', 'D', 1, 0);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (21, 23, 'Alemanha');
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (22, 276, 'Japão');
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (23, 250, 'França');
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (2, 21);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (4, 22);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (2, 23);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (4, 23);
)");
  Passa(r);
}

// One running total against the limit of the last ticked item's unit: 6,000 kg and 60 boxes
// pass the market's 6,030 kg and 100 boxes each alone, but their sum passes either limit.
// A refused mark writes nothing; the order stays as it was.
TEST_F(HostRegrasOrdem, LimiteDaContraMarcaPeloUltimoItemMarcado) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect dbedtDestinoAbate "2"
    page PageControl1 tbContraMarca
    on F_OrdemVendaExportacaoDetalheContraMarca
      type edtContraMarca "CM 1"
      click B_Grava
      expect-box "é maior que o máximo permitido no mercado de destino 2 - União Europeia, "
      answer-always "Deseja gravar" no
      click B_Sair
    end
    click AddContraMarca
    answer-always "Deseja gravar" no
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA" "0"
sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM" "0"
sql-check "SELECT NVL(ID_DESTINO_ABATE, 0) FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500" "0"
)S",
                     std::string(e2e::kOrderRows) + kMercados +
                         "UPDATE KORVA_PEC.DESTINO_ABATE SET PESO_MAXIMO_CONTRA_MARCA = 6030 WHERE ID_DESTINO_ABATE = 2;\n");
  Passa(r);
}

// Adding a mark to a new order posts the order for its checks but does not write it.
TEST_F(HostRegrasOrdem, ContraMarcaDeOrdemNovaNaoGravaAOrdem) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    type DBEdit1 "Nova com marca"
    choose rdgTipo "Exportação Indireta (Estoque)"
    type DBEdit6 "160"
    focus DBEdit1
    expect dbedtDestinoAbate "2"
    page PageControl1 tbContraMarca
    on F_OrdemVendaExportacaoDetalheContraMarca
      expect-state edtContraMarca editable
      answer-always "Deseja gravar" no
      click B_Sair
    end
    click AddContraMarca
    sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA" "2"
    answer-always "Deseja gravar" no
    click B_Sair
  end
  click B_Novo
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA" "2"
)S",
                     std::string(e2e::kOrderRows) + kMercados);
  Passa(r);
}

// A deleted mark leaves the database; the tab's list is not reloaded, so the mark's other
// item row stays shown until the next reload.
TEST_F(HostRegrasOrdem, ExclusaoDaContraMarcaNaoRecarregaALista) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tbContraMarca
    expect-dataset Q_ContraMarca count 2
    answer "Deseja excluir registro?" yes
    click ExclContraMarca
    expect-dataset Q_ContraMarca count 1
    answer-always "Deseja gravar" no
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA" "0"
sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM" "0"
)S",
                     std::string(e2e::kOrderRows) + kMercados + R"(
UPDATE KORVA_VEN.ORDEM_VENDA SET ID_DESTINO_ABATE = 2 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA (ID_ORDEM_VENDA_CONTRA_MARCA, ID_ORDEM_VENDA, CONTRA_MARCA, QUANTIDADE_MAXIMA_VOLUME, QUANTIDADE_MAXIMA_PESO) VALUES (1, 500, 'CM 1', 100, 10000);
INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM (ID_OV_CONTRA_MARCA_ITEM, ID_ORDEM_VENDA_CONTRA_MARCA, ID_ORDEM_VENDA_ITEM, QUANTIDADE) VALUES (1, 1, 51, 100);
INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM (ID_OV_CONTRA_MARCA_ITEM, ID_ORDEM_VENDA_CONTRA_MARCA, ID_ORDEM_VENDA_ITEM, QUANTIDADE) VALUES (2, 1, 52, 10);
)");
  Passa(r);
}


// Linking a proforma shows its importer beside the number at once.
TEST_F(HostRegrasOrdem, ProformaVinculadaMostraSeuImportador) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect txtProforma ""
    type edtProforma "PF-7"
    answer "O número do proforma foi alterado" yes
    focus DBEdit1
    expect txtProforma "Importadora Ativa"
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT ID_PROFORMA FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 501" "7"
)S",
                     std::string(e2e::kOrderRows) + e2e::kProformaRows);
  Passa(r);
}

const char* const kIntegracao = R"(
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1, DARA_PERMITE_EDITAR_INVOICE = 1 WHERE CODIGO_EMPRESA = 1;
INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS, DESCRICAO) VALUES (3, 'FOB', 'Free on board');
CREATE OR REPLACE VIEW KORVA_VEN.V_TIPO_EXPORTACAO_DARA AS
  SELECT '01' COD_TP_EXPORTACAO, 'Exportação direta' DESC_TP_EXPORTACAO FROM DUAL;
UPDATE KORVA_VEN.ORDEM_VENDA SET ID_INCOTERMS = 3, TIPO = 'IE', TIPO_EXPORTACAO_DARA = '01' WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.INTEGRACAO_DARA (ID_INTEGRACAO_DARA, CODIGO_EMPRESA, DATA_TRANSACAO, USUARIO, TABELA, CHAVE, TIPO_TRANSACAO, STATUS_INTEGRACAO)
  VALUES (100, 1, SYSDATE, USER, 'ORDEM_VENDA', 500, 'I', 'I');
)";

// The update row is written before the order's save: a refused save leaves it queued, and
// the retry writes the order without queueing a second row.
TEST_F(HostRegrasOrdem, AtualizacaoFicaNaFilaQuandoAGravacaoFalha) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect dbIntegracao "REALIZADA"
    type DBEdit1 "Corrigida"
    type speShipAnoInicio "2027"
    type speShipAnoFinal "2026"
    focus DBEdit1
    click B_Grava
    expect-box "O ano do Shipments Date não pode ser maior que o ano do Shipments Date Finish"
    sql-check "SELECT LISTAGG(TIPO_TRANSACAO || STATUS_INTEGRACAO, ',') WITHIN GROUP (ORDER BY TIPO_TRANSACAO) FROM KORVA_VEN.INTEGRACAO_DARA" "II,UP"
    type speShipAnoFinal "2027"
    focus DBEdit1
    click B_Grava
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT LISTAGG(TIPO_TRANSACAO || STATUS_INTEGRACAO, ',') WITHIN GROUP (ORDER BY TIPO_TRANSACAO) FROM KORVA_VEN.INTEGRACAO_DARA" "II,UP"
sql-check "SELECT DESCRICAO || '|' || SHIP_ANO_INICIO || '|' || SHIP_ANO_FINAL FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500" "Corrigida|2027|2027"
expect-transaction none
)S",
                     std::string(e2e::kOrderRows) + kIntegracao);
  Passa(r);
}

const char* const kProducao = R"(
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET DISTRIBUI_PRODUCAO_ENCOMENDADA = 1 WHERE CODIGO_EMPRESA = 1;
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (1, 1, 'Desossa', 1);
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO = 'ED' WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (9, 500, 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (901, 'P-1', 'Picanha');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (51, 500, 901, 'P', 100);
INSERT INTO KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO (ID_ITEM_DISTRIBUICAO_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (1, 500, 1, 901, 100);
)";

// Unticking a company with distributed items: Yes deletes the distribution at once; the
// release itself goes when the grid is left.
TEST_F(HostRegrasOrdem, LiberacaoSaiAoDeixarAGrade) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabLinhaProducao
    answer "Existe Distribuição feita para a Empresa \"Frigorífico Korva Ltda\"!" yes
    pick DbtvProducao 0 LIBERADO
    sql-check "SELECT COUNT(*) FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO" "0"
    sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO" "1"
    focus DBEdit1
    sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO" "0"
    answer-always "Deseja gravar" no
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
)S",
                     std::string(e2e::kOrderRows) + kProducao);
  Passa(r);
}

const char* const kBancos = R"(
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO) VALUES (1, 1, 'Primeira instrução');
INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO) VALUES (2, 1, 'Segunda instrução');
UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_BANCO = 1 WHERE ID_ORDEM_VENDA = 500;
)";

// Either recorded observation of the bank fills the memo with the bank's first one.
TEST_F(HostRegrasOrdem, ObservacaoDoBancoEAPrimeiraDoBanco) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl2 tabDadosBancarios
    on F_PesquisaGlobal5
      pick DBGrid1 1
      click B_OK
    end
    click SpeedButton13
    expect DBMemo2 "Primeira instrução"
    click B_Grava
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT BANCO_BRASIL FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500" "Primeira instrução"
)S",
                     std::string(e2e::kOrderRows) + kBancos);
  Passa(r);
}

const char* const kFichas = R"(
UPDATE KORVA.CONFIG_KORVA SET LAYOUT_ORDEM_VENDA = 'A';
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_EXPORTACAO) VALUES (11, 'P900', 'PICANHA', 'Frozen beef rump cap');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_EXPORTACAO) VALUES (12, 'P-1', 'CONTRAFILE', 'Frozen beef striploin');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 500, 11, 'P', 1200, 4.5);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO) VALUES (2, 501, 12, 'P', 800, 6);
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO = 'IE';
)";

// Technical sheets of products with text codes, for the order being printed: one order's
// sheets, then the other's, never the first order's again.
TEST_F(HostRegrasOrdem, FichasTecnicasDaOrdemImpressa) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
every F_Preview
  press Esc
end
every F_OrdemVendaExportacaoDetalhe
  on F_OrdemVendaImpressao
    check chkImpressaoFichaTecnica on
    click B_Visualiza
    click B_Sair
  end
  click B_Imprimir
  click B_Sair
end
on F_OrdemVendaExportacao
  click B_Altera
  sql-check "SELECT COUNT(*) || '|' || MAX(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1" "1|12"
  pick grdOV 1
  click B_Altera
  sql-check "SELECT COUNT(*) || '|' || MAX(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1" "1|11"
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
)S",
                     std::string(e2e::kOrderRows) + kFichas);
  Passa(r);
  EXPECT_EQ(r.out.find("is not a valid floating point value"), std::string::npos) << r.out;
  // The product code printed on the sheet's "Código Produto:" line.
  auto codigo = [](const std::string& folha) {
    const size_t em = folha.find("Código Produto:");
    if (em == std::string::npos) return std::string();
    const size_t fim = folha.find('\n', em);
    std::istringstream linha(folha.substr(em + std::string("Código Produto:").size(), fim - em));
    std::string c;
    linha >> c;
    return c;
  };
  const std::string primeira = e2e::ReadAll(dir_ / "out" / "ppRelatorio.txt");
  const std::string segunda = e2e::ReadAll(dir_ / "out" / "ppRelatorio-2.txt");
  EXPECT_EQ(codigo(primeira), "P-1") << primeira;
  EXPECT_EQ(codigo(segunda), "P900") << segunda;
  EXPECT_EQ(segunda.find("P-1"), std::string::npos) << segunda;
}

// A country with one active market: the show writes and locks that market and shows the tab
// "Contra Marca" by it; a country without markets empties it and hides the tab, and the first
// country again brings the market with its limits and the tab back.
TEST_F(HostRegrasOrdem, PaisComUmMercadoMostraAAbaNaExibicaoENaSaida) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect DBEdit6 "160"
    expect dbedtDestinoAbate "2"
    expect-state dbedtDestinoAbate readonly
    expect-state btnDestinoAbate disabled
    expect-property tbContraMarca TabVisible true
    type DBEdit6 "276\n"
    expect dbedtDestinoAbate ""
    expect-state dbedtDestinoAbate editable
    expect-property tbContraMarca TabVisible false
    type DBEdit6 "160"
    focus DBEdit1
    expect dbedtDestinoAbate "2"
    expect-dataset F_OrdemVendaExportacao.MainTable field QUANTIDADE_MAXIMA_PESO "10000"
    expect-property tbContraMarca TabVisible true
    page PageControl1 tbContraMarca
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
unused
)S",
                     std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA, VOLUME_MAXIMO_CONTRA_MARCA, PESO_MAXIMO_CONTRA_MARCA)
  VALUES (2, 'União Europeia', 'UE', 'D', 1, 1, 100, 10000);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (2, 20);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (22, 276, 'Japão');
)");
  Passa(r);
  EXPECT_FALSE(r.Has("unused:")) << r.out;
}

// An order linked to a proforma: Ins in the items grid (the short cut of "Adiciona") opens
// nothing, while "Altera Item" still opens the item window.
TEST_F(HostRegrasOrdem, InsNaGradeDeItensDaOrdemComProformaNaoAbreOItem) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabProdutos
    expect-state b_AdicionaProduto disabled
    expect-state SpeedButton8 enabled
    pick DTVProduto 0
    key cxGrid3 Ins
    note "Ins sem janela"
    on F_OrdemVendaExportacaoDetalheProduto
      note "janela do item"
      click B_Sair
    end
    click SpeedButton8
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
transcript
unused
)S",
                     std::string(e2e::kOrderRows) + e2e::kProformaRows + R"(
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (901, 'P-1', 'Picanha');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (51, 500, 901, 'P', 600);
UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 7, CODIGO_CLIENTE = 100 WHERE ID_ORDEM_VENDA = 500;
)");
  Passa(r);
  EXPECT_FALSE(r.Has("unused:")) << r.out;
  EXPECT_TRUE(r.Has("Note Ins sem janela\nShowModal [Detalhes do Produto]")) << r.out;
}

// A new order's country picked with its button, among whose markets only one is active: the
// market, its counter-mark flag and limits are written, and the dump shows the tab "Contra
// Marca" among the tabs that show (inactive like every page but "Venda", not "[tab hidden]");
// a country without markets takes them away and the dump says the tab is hidden.
TEST_F(HostRegrasOrdem, PaisPelaPesquisaComUmMercadoAtivoMostraAAbaNoDump) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect-property tbContraMarca TabVisible false
    on F_PesquisaGlobal5
      type Word_Search "China"
      press F3
    end
    click b_pais
    expect DBEdit6 "160"
    expect dbedtDestinoAbate "2"
    expect-state btnDestinoAbate disabled
    expect-dataset F_OrdemVendaExportacao.MainTable field EXIGE_CONTROLE_CONTRA_MARCA "1"
    expect-dataset F_OrdemVendaExportacao.MainTable field QUANTIDADE_MAXIMA_VOLUME "100"
    expect-dataset F_OrdemVendaExportacao.MainTable field QUANTIDADE_MAXIMA_PESO "10000"
    dump
    type DBEdit6 "276"
    click DBEdit1
    expect dbedtDestinoAbate ""
    dump
    click B_Sair
  end
  click B_Novo
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
unused
)S",
                     std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA, VOLUME_MAXIMO_CONTRA_MARCA, PESO_MAXIMO_CONTRA_MARCA)
  VALUES (2, 'União Europeia', 'UE', 'D', 1, 1, 100, 10000);
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA) VALUES (3, 'Antigo', 'AN', 'D', 0, 0);
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA) VALUES (4, 'Antigo Dois', 'A2', 'D', 0, 1);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (2, 20);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (3, 20);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (4, 20);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (22, 276, 'Japão');
)");
  Passa(r);
  EXPECT_FALSE(r.Has("unused:")) << r.out;
  // The first dump is the one with the market.
  const size_t primeiro = r.out.find("TTabSheet tbContraMarca");
  ASSERT_NE(primeiro, std::string::npos) << r.out;
  const size_t segundo = r.out.find("TTabSheet tbContraMarca", primeiro + 1);
  ASSERT_NE(segundo, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(primeiro, r.out.find('\n', primeiro) - primeiro),
            "TTabSheet tbContraMarca \"Contra Marca\" [hidden]");
  EXPECT_EQ(r.out.substr(segundo, r.out.find('\n', segundo) - segundo),
            "TTabSheet tbContraMarca \"Contra Marca\" [hidden] [tab hidden]");
}

}  // namespace
