// The proforma user rights on the parameter window's Proforma tab: the grid of the
// company's users, adding one (saving a new parameter row first), the three ticks written
// at once and kept in step, removing, and the grid locked without proforma.
#include <functional>

#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"
#include "parametro_fixture.h"

namespace {

const char* const kUsuarios = R"(
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME, SITUACAO) VALUES ('CARLA', 'Carla Dias', 'A');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME, SITUACAO) VALUES ('ANA', 'Ana Souza', 'A');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME, SITUACAO) VALUES ('BETO', 'Roberto Lima', 'A');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME, SITUACAO) VALUES ('DARIO', 'Dario Demitido', 'D');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME, SITUACAO) VALUES (NULL, 'Sem Usuário', 'A');
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA (ID_PARAMETRO_EXP_PROFORMA, CODIGO_EMPRESA, USUARIO, MANUTENCAO, FECHAR, REABRIR) VALUES (901, 1, 'BETO', 1, 1, 0);
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA (ID_PARAMETRO_EXP_PROFORMA, CODIGO_EMPRESA, USUARIO, MANUTENCAO, FECHAR, REABRIR) VALUES (902, 1, 'ANA', 0, 0, 0);
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA (ID_PARAMETRO_EXP_PROFORMA, CODIGO_EMPRESA, USUARIO, MANUTENCAO, FECHAR, REABRIR) VALUES (903, 2, 'CARLA', 1, 0, 0);
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 1, ID_AUTO_TEXTO = NULL, CODIGO_EMPENHO = NULL,
  CODIGO_OBJETO_CUSTO = NULL, INSTRUCAO_PRORROGACAO_BL = NULL, INSTRUCAO_DESCONTO = NULL,
  INSTRUCAO_VENCIMENTO_ORIGINAL = NULL, TIPO_BAIXA_REC_CONTRATO_CAMBIO = NULL, TIPO_BAIXA_PAG_CONTRATO_CAMBIO = NULL
  WHERE CODIGO_EMPRESA = 1;
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 0 WHERE CODIGO_EMPRESA = 2;
)";

}  // namespace

class DireitosProforma : public ParametroExportacao {
 protected:
  void SetUp() override {
    ParametroExportacao::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kUsuarios);
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
  }
  // Opens a company's row (or a new one) on the Proforma tab, acts and leaves.
  void Proforma(int empresa, const std::function<void(TUser&)>& acao, bool novo = false) {
    TUser u = AbreLista();
    VaiPara(empresa);
    ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
      d.SelectPage("PageControl1", "tabProforma");
      acao(d);
      if (Linha()->State() != dsBrowse) d.Click("B_Sair");
    });
    u.Click(novo ? "B_Novo" : "B_Altera");
  }
  // The dialog's next showing: the users it offers are kept and one is chosen (none: closed).
  void Escolhe(const std::string& usuario) {
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [this, usuario](TUser& p) {
      oferecidos.clear();
      TQuery* q = F_PesquisaGlobal5->Query;
      for (q->First(); !q->Eof(); q->Next()) oferecidos += q->Fields()->Fields(0)->AsString() + " ";
      operador = p.Value("ComboBox2");
      if (usuario.empty()) {
        p.Click("B_Cancela");
        return;
      }
      p.Type("Word_Search", usuario);
      p.Press("F3");
    });
  }
  std::string Direitos(int empresa) {
    std::string s;
    for (const char* u : {"ANA", "BETO", "CARLA"}) {
      const std::string v = Valor(
          std::string("SELECT MANUTENCAO || FECHAR || REABRIR FROM KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA "
                      "WHERE USUARIO = '") +
          u + "' AND CODIGO_EMPRESA = " + std::to_string(empresa));
      s += std::string(u) + "=" + v + " ";
    }
    return s;
  }
  std::string Grade() const {
    std::string s;
    TQuery* q = F_ParametroExportacaoDetalhe->Q_ProformaUsuario;
    for (q->First(); !q->Eof(); q->Next()) s += q->FieldByName("USUARIO")->AsString() + " ";
    return s;
  }
  std::string oferecidos, operador;
};

TEST_F(DireitosProforma, GradeDosUsuariosDaEmpresa) {
  Proforma(1, [&](TUser&) {
    auto* f = F_ParametroExportacaoDetalhe;
    TcxGridDBTableView* v = f->cxGrid2DBTableView1;
    EXPECT_EQ(f->cxGrid2->Parent(), f->Panel2);
    EXPECT_EQ(f->Panel13->Parent(), f->Panel2);
    EXPECT_EQ(f->b_addUsuario->Hint, "Adiciona");
    EXPECT_EQ(f->b_excUsuario->Hint, "Exclui");
    EXPECT_FALSE(v->OptionsData.Deleting);
    EXPECT_FALSE(v->OptionsView.GroupByBox);
    EXPECT_TRUE(v->OptionsView.ColumnAutoWidth);
    ASSERT_EQ(v->ColumnCount(), 4);
    const char* titulos[] = {"Usuário", "Manutenção", "Fechar", "Reabrir"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v->Columns(i)->Caption(), titulos[i]);
      EXPECT_EQ(v->Columns(i)->HeaderAlignmentHorz, taCenter);
      EXPECT_EQ(v->Columns(i)->Options.Editing, i > 0) << titulos[i];
    }
    EXPECT_EQ(v->Columns(2)->PropertiesClassName(), "TcxCheckBoxProperties");
    EXPECT_EQ(Grade(), "ANA BETO ") << "ordered by user, company 1 only";
    EXPECT_TRUE(f->cxGrid2->Enabled());
    EXPECT_TRUE(f->b_addUsuario->Enabled());
  });
}

// The search offers active employees with a user name not yet listed; the chosen one is
// written at once with "Manutenção" only, and stays after leaving without saving.
TEST_F(DireitosProforma, AdicionaUsuarioOferecidoEGravaNaHora) {
  Escolhe("CARLA");
  Proforma(1, [&](TUser& d) {
    d.Click("b_addUsuario");
    EXPECT_EQ(operador, "Contendo");
    EXPECT_EQ(oferecidos, "CARLA ");
    EXPECT_EQ(Direitos(1), "ANA=000 BETO=110 CARLA=100 ");
    EXPECT_EQ(Linha()->State(), dsEdit) << "the parameter row is still being edited";
    EXPECT_EQ(F_ParametroExportacaoDetalhe->Q_ProformaUsuario->State(), dsEdit);
  });
  EXPECT_EQ(Valor("SELECT ID_PARAMETRO_EXP_PROFORMA || '|' || CODIGO_EMPRESA FROM "
                  "KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA WHERE USUARIO = 'CARLA' AND CODIGO_EMPRESA = 1"),
            "1|1")
      << "the key comes from the sequence";
  // the search closed without a choice adds nothing
  Escolhe("");
  Proforma(1, [&](TUser& d) { d.Click("b_addUsuario"); });
  EXPECT_EQ(oferecidos, "");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA"), "4");
}

// On a new parameter row the add saves the row first (the save rules run) and puts it back
// into editing; a refused save stops the add before the search.
TEST_F(DireitosProforma, AdicionarNumaLinhaNovaGravaALinhaAntes) {
  Escolhe("ANA");
  Proforma(
      1,
      [&](TUser& d) {
        d.Type("DBEdit1", "3");
        d.SelectPage("PageControl1", "tabProforma");
        d.Click("ckbUtilizaProforma");
        d.Click("b_addUsuario");
        EXPECT_EQ(
            Valor("SELECT UTILIZA_PROFORMA FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 3"),
            "1");
        EXPECT_EQ(Linha()->State(), dsEdit);
        EXPECT_EQ(oferecidos, "ANA BETO CARLA ");
        EXPECT_EQ(Grade(), "ANA ");
      },
      true);
  EXPECT_EQ(Direitos(3), "ANA=100 BETO=<none> CARLA=<none> ");

  Sql("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (47, "
      "'Desativada', "
      "0)");
  Proforma(
      1,
      [&](TUser& d) {
        d.Type("DBEdit1", "2");
        d.SelectPage("PageControl1", "TabSheet3");
        d.Type("DBEdit7", "47");
        d.SelectPage("PageControl1", "tabProforma");
        d.Click("ckbUtilizaProforma");
        ScriptedUser().Answer("Atenção! Esta categoria está desativada!", IDOK);
        d.Click("b_addUsuario");
        EXPECT_EQ(Linha()->State(), dsInsert);
      },
      true);
  const std::vector<std::string> caixas = Caixas();
  EXPECT_NE(std::find(caixas.begin(), caixas.end(),
                      "MessageBox error|Atenção|Atenção! Esta categoria está desativada!"),
            caixas.end())
      << ::testing::PrintToString(caixas);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA"), "4");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO"), "4")
      << "no row for company 2 twice";
}

// Each tick is written at once; "Manutenção" unticked unticks the others, "Fechar" or
// "Reabrir" ticked ticks "Manutenção".
TEST_F(DireitosProforma, MarcasGravadasNaHoraEEmPasso) {
  struct Caso {
    const char* nome;
    int linha;  // ANA 0, BETO 1
    const char* coluna;
    const char* esperado;
  };
  const Caso casos[] = {
      {"BETO desmarca Manutenção: Fechar sai junto", 1, "MANUTENCAO", "ANA=000 BETO=000 CARLA=<none> "},
      {"ANA marca Fechar: Manutenção vem junto", 0, "FECHAR", "ANA=110 BETO=000 CARLA=<none> "},
      {"ANA marca Reabrir", 0, "REABRIR", "ANA=111 BETO=000 CARLA=<none> "},
      {"ANA desmarca Fechar: o resto fica", 0, "FECHAR", "ANA=101 BETO=000 CARLA=<none> "},
      {"BETO marca Reabrir: Manutenção vem junto", 1, "REABRIR", "ANA=101 BETO=101 CARLA=<none> "},
      {"BETO marca Manutenção de novo: desmarca", 1, "MANUTENCAO", "ANA=101 BETO=000 CARLA=<none> "},
      {"BETO marca Manutenção", 1, "MANUTENCAO", "ANA=101 BETO=100 CARLA=<none> "},
  };
  Proforma(1, [&](TUser& d) {
    for (const Caso& c : casos) {
      d.PickRow("cxGrid2", c.linha, c.coluna);
      EXPECT_EQ(Direitos(1), c.esperado) << c.nome;
      EXPECT_EQ(F_ParametroExportacaoDetalhe->Q_ProformaUsuario->State(), dsEdit) << c.nome;
    }
  });
  // left without saving: the rights stay, company 2's are untouched
  EXPECT_EQ(Direitos(1), "ANA=101 BETO=100 CARLA=<none> ");
  EXPECT_EQ(Direitos(2), "ANA=<none> BETO=<none> CARLA=100 ");
}

// Removing asks first; the parameter row's own save still works afterwards.
TEST_F(DireitosProforma, ExcluiComPergunta) {
  Proforma(1, [&](TUser& d) {
    d.PickRow("cxGrid2", 1);
    ScriptedUser().Answer("Deseja excluir registro?", mrNo);
    d.Click("b_excUsuario");
    EXPECT_EQ(Grade(), "ANA BETO ");
    ScriptedUser().Answer("Deseja excluir registro?", mrYes);
    d.Click("b_excUsuario");
    EXPECT_EQ(Grade(), "ANA ");
    EXPECT_EQ(Direitos(1), "ANA=000 BETO=<none> CARLA=<none> ");
    EXPECT_EQ(Linha()->State(), dsEdit);
    d.SelectPage("PageControl1", "TabSheet4");
    d.Type("DBEdit11", "99.99");
    d.Click("B_Grava");
  });
  EXPECT_EQ(Valor("SELECT MASCARA_CERTIFICADO_SANITARIO FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE "
                  "CODIGO_EMPRESA = 1"),
            "99.99");
  EXPECT_EQ(Direitos(1), "ANA=000 BETO=<none> CARLA=<none> ");
  // an empty grid: nothing to remove, no question
  Sql("DELETE FROM KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA WHERE CODIGO_EMPRESA = 1");
  Proforma(1, [&](TUser& d) { d.Click("b_excUsuario"); });
}

// Without "Utiliza Proforma" the grid, its buttons and its ticks cannot be used; ticking
// it in the window makes them usable.
TEST_F(DireitosProforma, SemProformaAGradeFicaTravada) {
  Proforma(2, [&](TUser& d) {
    auto* f = F_ParametroExportacaoDetalhe;
    EXPECT_EQ(Grade(), "CARLA ");
    EXPECT_FALSE(f->cxGrid2->Enabled());
    EXPECT_FALSE(f->b_addUsuario->Enabled());
    EXPECT_FALSE(f->b_excUsuario->Enabled());
    for (TcxGridDBColumn* c : {f->cxGrid2DBTableView1ColumnManutencao, f->cxGrid2DBTableView1ColumnFechar,
                               f->cxGrid2DBTableView1ColumnReabrir})
      EXPECT_FALSE(c->Options.Editing) << c->Name();
    d.Do([&] { f->cxGrid2DBTableView1->UserClickCell(0, 1); });
    EXPECT_EQ(Direitos(2), "ANA=<none> BETO=<none> CARLA=100 ");
    d.Click("ckbUtilizaProforma");
    EXPECT_TRUE(f->cxGrid2->Enabled());
    EXPECT_TRUE(f->b_excUsuario->Enabled());
    EXPECT_TRUE(f->cxGrid2DBTableView1ColumnFechar->Options.Editing);
    d.PickRow("cxGrid2", 0, "FECHAR");
    EXPECT_EQ(Direitos(2), "ANA=<none> BETO=<none> CARLA=110 ");
  });
}

// A rights row the database refuses (its key taken) reaches the error window; the
// parameter row is still being edited and saves afterwards.
TEST_F(DireitosProforma, EscritaRecusadaVaiParaAJanelaDeErro) {
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA SET ID_PARAMETRO_EXP_PROFORMA = 1 WHERE USUARIO = "
      "'BETO'");
  std::string erro;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  Escolhe("CARLA");
  Proforma(1, [&](TUser& d) {
    d.Click("b_addUsuario");
    EXPECT_EQ(Linha()->State(), dsEdit);
    d.SelectPage("PageControl1", "TabSheet4");
    d.Type("DBEdit11", "88.88");
    d.Click("B_Grava");
  });
  EXPECT_NE(erro.find("ORA-00001"), std::string::npos) << erro;
  EXPECT_EQ(Direitos(1), "ANA=000 BETO=110 CARLA=<none> ");
  EXPECT_EQ(Valor("SELECT MASCARA_CERTIFICADO_SANITARIO FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE "
                  "CODIGO_EMPRESA = 1"),
            "88.88");
}
