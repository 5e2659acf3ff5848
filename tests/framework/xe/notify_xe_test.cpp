// The notification writer as its caller uses it: notifications with their entity, tags and
// attachments, written on the second connection; then the rows and bytes in the tables.
#include "framework/U_NotifyXE.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "framework/U_GlobaisBiblioteca.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"
#include "xe_fixture.h"

namespace {

namespace fs = std::filesystem;

// Adds a temporary folder for attachment files, the writer under test, and lists of the objects
// each test builds. A test fills them through Nova and Anexa, sends them with Notifica and then
// reads the tables. SetUp runs the base first because the library is opened there; TearDown goes
// the other way and frees the writer before the base takes the frame down.
class Notificacoes : public XeWindows {
 protected:
  void SetUp() override {
    XeWindows::SetUp();
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char modelo[] = "/tmp/korva_notify_XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    pasta = modelo;
    writer = CreateForm<TF_NotifyXE>(LibraryApplication);
  }
  void TearDown() override {
    writer->Free();
    for (TNotificacoes* n : notificacoes) {
      delete n->Entidade;
      delete n;
    }
    for (TAnexo* a : anexos) delete a;
    fs::remove_all(pasta);
    XeWindows::TearDown();
  }

  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    const std::string caminho = pasta + "/" + nome;
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(caminho, std::ios::binary) << bytes;
    return caminho;
  }
  // A notification as the caller builds it: its empty entity freed, its own in place.
  TNotificacoes* Nova(const Variant& idEntidade, const std::string& mensagem) {
    auto* n = new TNotificacoes();
    notificacoes.push_back(n);
    delete n->Entidade;
    n->Entidade = new TEntidade();
    n->Entidade->idEntidade = idEntidade;
    n->chave = 20240007;
    n->tabela = "ORDEM_COMPRA";
    n->remetente = "compras@korva.test";
    n->destinatario = "fornecedor@exemplo.test";
    n->assunto = "Ordem de compra";
    n->mensagem = mensagem;
    n->codigoEmpresa = 1;
    n->idProcesso = 2;
    return n;
  }
  // idEntidade picks the entity the file is for: 0 or an empty value suits every entity, any other
  // value has to equal the entity's id.
  void Anexa(TNotificacoes* n, const std::string& nome, const std::string& caminho,
             const Variant& idEntidade) {
    auto* a = new TAnexo();
    anexos.push_back(a);
    a->nomeArquivo = nome;
    a->caminhoArquivo = caminho;
    a->idEntidade = idEntidade;
    n->ListaAnexos->AddObject(nome, a);
  }
  bool Notifica() {
    TStringList lista;
    // Nova gives every notification the same chave, so two entries can carry equal text. Both are
    // sent, in the order they were built, which is what makes their ids predictable.
    for (TNotificacoes* n : notificacoes) lista.AddObject(n->chave.AsString(), n);
    return writer->notificar(&lista);
  }
  // "NOME=bytes" of every attachment row, in key order, with its notification's id.
  std::vector<std::string> Anexos() {
    auto s = db->Open();
    auto st = s->Prepare(
        "SELECT ID_NOTIFICACAO, NOME_ARQUIVO, ANEXO FROM KORVA.NOTIFICACAO_ANEXO ORDER BY "
        "ID_NOTIFICACAO_ANEXO");
    st->Execute();
    std::vector<std::string> out;
    while (st->Fetch())
      out.push_back(st->Value(0).AsString() + ":" + st->Value(1).AsString() + "=" + st->Value(2).AsString());
    return out;
  }
  std::string Valor(const std::string& sql) { return db->FirstValue(sql); }

  std::string pasta;
  TF_NotifyXE* writer = nullptr;
  std::vector<TNotificacoes*> notificacoes;
  std::vector<TAnexo*> anexos;
};

TEST_F(Notificacoes, EscreveALinhaEOsAnexosDaEntidadeComAsEtiquetasTrocadas) {
  // The length is passed because the fifth byte is a NUL; without it the string would end after
  // "%PDF".
  const std::string bytesA("%PDF\0\x01\xff", 7);
  TNotificacoes* n = Nova(7, "Anexos: <lista_anexo>. Prezado <NOME>");
  n->assunto = "Ordem para <nome>";
  Anexa(n, "a.pdf", Arquivo("a.pdf", bytesA), 0);
  Anexa(n, "b.pdf", Arquivo("b.pdf", "BBB"), Variant());  // empty: every entity
  Anexa(n, "c.pdf", Arquivo("c.pdf", "CCC"), 9);          // another entity's
  Anexa(n, "d.pdf", Arquivo("d.pdf", "DDD"), "7");
  n->Entidade->adicionarTag("<LISTA_ANEXO>", "");
  // This value holds a tag itself. <EMPRESA> is added later and so replaced later, which turns
  // "Sr. <EMPRESA>" into "Sr. Korva".
  n->Entidade->adicionarTag("<NOME>", "Sr. <EMPRESA>");
  auto* empresa = new TTag();
  empresa->variavel = "<EMPRESA>";
  empresa->valor = "Korva";
  EXPECT_FALSE(n->Entidade->adicionarTag(empresa));  // the result carries nothing

  EXPECT_TRUE(Notifica());
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), "1");
  const std::string id = Valor("SELECT ID_NOTIFICACAO FROM KORVA.NOTIFICACAO");
  EXPECT_EQ(id, "1");  // from KORVA.SQ_NOTIFICACAO
  // Nine columns joined into one value. Nova sets no user, type or sent mark, so KORVA, E and 0
  // come from the write itself.
  EXPECT_EQ(Valor("SELECT ID_PROCESSO_NOTIFICACAO || '|' || USUARIO_CRIACAO || '|' || TIPO || '|' || "
                  "REMETENTE || '|' || DESTINATARIO || '|' || ENVIADO || '|' || TABELA || '|' || CHAVE || "
                  "'|' || CODIGO_EMPRESA FROM KORVA.NOTIFICACAO"),
            "2|KORVA|E|compras@korva.test|fornecedor@exemplo.test|0|ORDEM_COMPRA|20240007|1");
  // A stored time of day would make this comparison fail, so the count of 1 also shows that the
  // date is kept at midnight.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE DATA_CRIACAO = TRUNC(SYSDATE)"), "1");
  // The entity's id is 7: a.pdf (0), b.pdf (empty) and d.pdf (the text "7") are listed, c.pdf (9)
  // is not. The tags match although the message and the subject write some of them in lower case.
  EXPECT_EQ(Valor("SELECT MENSAGEM FROM KORVA.NOTIFICACAO"),
            "Anexos: a.pdf; b.pdf; d.pdf. Prezado Sr. Korva");
  EXPECT_EQ(Valor("SELECT ASSUNTO FROM KORVA.NOTIFICACAO"), "Ordem para Sr. Korva");
  EXPECT_EQ(Anexos(),
            (std::vector<std::string>{id + ":a.pdf=" + bytesA, id + ":b.pdf=BBB", id + ":d.pdf=DDD"}));
  // Seven bytes stored means the NUL did not cut the file short.
  EXPECT_EQ(Valor("SELECT LENGTH(ANEXO) FROM KORVA.NOTIFICACAO_ANEXO WHERE NOME_ARQUIVO = 'a.pdf'"), "7");
}

TEST_F(Notificacoes, UmBlocoRecusadoMostraACaixaNaoGravaAnexosEDaFalso) {
  TNotificacoes* n = Nova(7, "Corpo");
  n->codigoEmpresa = 123456;  // more digits than the column takes
  n->Entidade->adicionarTag("<X>", "x");
  Anexa(n, "a.pdf", Arquivo("a.pdf", "AAA"), 0);
  ScriptedUser().Answer("Erro ao gerar Notificação. Erro: ", mrOk);
  EXPECT_FALSE(Notifica());
  ASSERT_EQ(Caixas().size(), 1u);
  // rfind from position 0 tests for a prefix: the fixed text has to be followed directly by the
  // Oracle error.
  EXPECT_EQ(Caixas()[0].rfind("Erro ao gerar Notificação. Erro: ORA-", 0), 0u) << Caixas()[0];
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), "0");
  EXPECT_TRUE(Anexos().empty());
}

// A failed attachment does not stop the others, nor the next notification, nor undo its
// own notification; the call still reports the failure.
TEST_F(Notificacoes, UmAnexoQueFalhaNaoDetemOsOutrosEOResultadoFicaFalso) {
  TNotificacoes* primeira = Nova(7, "Primeira");
  primeira->Entidade->adicionarTag("<X>", "x");
  // This path is never created, so reading the attachment fails after its notification has been
  // written.
  Anexa(primeira, "sumido.pdf", pasta + "/sumido.pdf", 0);
  Anexa(primeira, "bom.pdf", Arquivo("bom.pdf", "BOM"), 0);
  TNotificacoes* segunda = Nova(8, "Sem <ETIQUETA>");  // an entity that never got a tag
  Anexa(segunda, "outro.pdf", Arquivo("outro.pdf", "OUTRO"), 8);
  ScriptedUser().Answer("Erro ao gerar Anexo Notificação. Erro: ", mrOk);

  EXPECT_FALSE(Notifica());
  // ASSERT rather than EXPECT, since the next line indexes the first box.
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_NE(Caixas()[0].find("sumido.pdf"), std::string::npos) << Caixas()[0];
  EXPECT_EQ(Valor("SELECT LISTAGG(ID_NOTIFICACAO || '=' || MENSAGEM, ';') WITHIN GROUP (ORDER BY "
                  "ID_NOTIFICACAO) FROM KORVA.NOTIFICACAO"),
            "1=Primeira;2=Sem <ETIQUETA>");
  EXPECT_EQ(Anexos(), (std::vector<std::string>{"1:bom.pdf=BOM", "2:outro.pdf=OUTRO"}));
}

TEST_F(Notificacoes, UmaListaVaziaDaFalsoSemEscrever) {
  TStringList lista;
  // Nothing failed here, yet the result is false: true needs at least one notification.
  EXPECT_FALSE(writer->notificar(&lista));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), "0");
  EXPECT_EQ(writer->Caption(), "F_NotifyXE");
  EXPECT_FALSE(writer->Visible());
}

TEST_F(Notificacoes, TamanhosDosArquivos) {
  Arquivo("k.bin", std::string(1024, 'k'));
  Arquivo("kb.bin", std::string(1536, 'k'));
  const std::string grande = Arquivo("grande.bin", "");
  // Grows the empty file to 3 MiB without having to write the content.
  fs::resize_file(grande, 3 * 1048576);
  fs::create_directory(pasta + "/sub");
  struct Caso {
    std::string caminho;
    int64_t bytes;
    std::string texto;
  };
  // The unit changes above a limit, not on it: 1024 is still shown in bytes, while 1536 / 1024
  // gives "1,5 Kb", with a decimal comma. A missing file counts as -1.
  const Caso casos[] = {
      {pasta + "/k.bin", 1024, "1024 bytes"},
      {pasta + "/kb.bin", 1536, "1,5 Kb"},
      {grande, 3 * 1048576, "3 Mb"},
      {pasta + "/kb*.bin", 1536, "1,5 Kb"},  // the first entry that matches
      {pasta + "/sumido.bin", -1, "-1 bytes"},
      {pasta + "/sub", 0, " bytes"},  // a folder's entry has no size
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caminho);
    EXPECT_EQ(writer->TamanhoArquivoBytes(c.caminho), c.bytes);
    EXPECT_EQ(writer->getTamanhoArquivoFormatado(c.caminho), c.texto);
  }
  const int64_t GiB = 1073741824;
  // Exact limits again, now without files: 1048576 stays in Kb and one GiB in Mb. Past that, 2 GiB
  // plus a quarter gives "2,25 Gb".
  EXPECT_EQ(FormataTamanhoArquivo(1048576), "1024 Kb");
  EXPECT_EQ(FormataTamanhoArquivo(GiB), "1024 Mb");
  EXPECT_EQ(FormataTamanhoArquivo(5 * GiB), "5 Gb");
  EXPECT_EQ(FormataTamanhoArquivo(2 * GiB + GiB / 4), "2,25 Gb");
}

TEST_F(Notificacoes, TrocaDeEtiquetasIgnoraCaixaEmOrdem) {
  TEntidade e;
  // "<a>" becomes "<b>" through the first tag and "fim" through the second. "<Ação>" matches no
  // tag and has to come through with its accented letters intact.
  e.adicionarTag("<A>", "<b>");
  e.adicionarTag("<B>", "fim");
  EXPECT_EQ(writer->SubstituiVariavelMensagem(e.ListaTags, "<a> e <A> e <Ação>"), "fim e fim e <Ação>");
  EXPECT_EQ(writer->SubstituiVariavelMensagem(nullptr, "<a>"), "<a>");
}

}  // namespace
