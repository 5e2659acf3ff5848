/*
 * Turns notification objects into database rows: one insert for the message, then one for each
 * file that belongs to its entity. notificar gathers the files, fills the attachment tag,
 * substitutes the tags into subject and body and binds the result. Both inserts share one sequence
 * number, so the message is stored before its files. An error raised while a row is written is
 * shown and remembered, and the loop goes on.
 */
#include "framework/U_NotifyXE.h"

#include <fnmatch.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "framework/U_Dados.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_KORVAXE.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

const char* const kListaAnexo = "<LISTA_ANEXO>";

// The block commits by itself, so a stored notification stays even when one of its attachments
// fails later.
const char* const kNotificacao[] = {
    "BEGIN",
    "  INSERT INTO KORVA.NOTIFICACAO",
    "    (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, REMETENTE,",
    "     DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)",
    "  VALUES",
    "    (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, TRUNC(SYSDATE), TRIM(USER), 'E', :REMETENTE,",
    "     :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE, :CODIGO_EMPRESA);",
    "  COMMIT;",
    "END;"};

const char* const kAnexo[] = {
    "INSERT INTO KORVA.NOTIFICACAO_ANEXO", "  (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)",
    "VALUES", "  (KORVA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)"};

// Builds a fresh query for each statement, so no parameter value carries over. A missing
// connection raises inside the caller's try block and ends up in its message box.
template <size_t N>
std::unique_ptr<TFDQuery> Consulta(const char* const (&linhas)[N]) {
  if (Global_Library == nullptr || Global_Library->DBXConnection == nullptr)
    throw EDatabaseError("A segunda conexão não está aberta.");
  auto q = std::make_unique<TFDQuery>(nullptr);
  q->SetConnection(Global_Library->DBXConnection);
  for (const char* l : linhas) q->SQL()->Add(l);
  return q;
}

double Numero(const Variant& v, bool& ok) {
  if (v.IsNumeric()) {
    ok = true;
    return v.AsFloat();
  }
  double d = 0;
  ok = TryStrToFloat(Trim(v.AsString()), d);
  return d;
}

// As the run time compares two variants: as numbers when one of them is a number.
bool Iguais(const Variant& a, const Variant& b) {
  // The number 5 equals the text "05" here, while the texts "5" and "05" differ below. Text that
  // does not parse makes the pair unequal instead of raising.
  if (a.IsNumeric() || b.IsNumeric()) {
    bool okA = false, okB = false;
    const double x = Numero(a, okA), y = Numero(b, okB);
    return okA && okB && x == y;
  }
  return a.AsString() == b.AsString();
}

bool DaEntidade(const TAnexo& anexo, const TEntidade* entidade) {
  if (Vazio(anexo.idEntidade) || Iguais(anexo.idEntidade, Variant(0))) return true;
  // A file with an id of its own is left out when the notification has no entity or the entity has
  // no id.
  return entidade != nullptr && !Vazio(entidade->idEntidade) &&
         Iguais(anexo.idEntidade, entidade->idEntidade);
}

std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + caminho + "\"");
  // An empty file sets the fail flag on bytes, not on in, so it comes back as empty text and
  // raises nothing.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw EInOutError("Cannot read file \"" + caminho + "\"");
  return bytes.str();
}

// Empty input is bound as Null; other values, numbers included, are bound as text.
Variant Texto(const Variant& v) {
  return v.IsNullOrEmpty() ? Variant::Null() : Variant(v.AsString());
}

}  // namespace

TEntidade::~TEntidade() {
  if (ListaTags == nullptr) return;
  for (int i = 0; i < ListaTags->Count(); ++i) delete ListaTags->Objects(i);
  delete ListaTags;
}

bool TEntidade::adicionarTag(TTag* tag) {
  if (ListaTags == nullptr) ListaTags = new TStringList();
  // The list entry keeps the name as it is now; notificar finds the attachment tag by that entry,
  // while the substitution reads variavel from the tag itself.
  ListaTags->AddObject(tag->variavel.AsString(), tag);
  return false;
}

bool TEntidade::adicionarTag(const Variant& variavel, const Variant& valor) {
  auto* tag = new TTag();
  tag->variavel = variavel;
  tag->valor = valor;
  return adicionarTag(tag);
}

TNotificacoes::TNotificacoes() : ListaAnexos(new TStringList()), Entidade(new TEntidade()) {}

TNotificacoes::~TNotificacoes() {
  delete ListaAnexos;
}

TF_NotifyXE::TF_NotifyXE(TComponent* AOwner) : TCF_Single_FormXE(AOwner) {
  SetName("F_NotifyXE");
  SetCaption("F_NotifyXE");
}

bool TF_NotifyXE::notificar(TStringList* pListaNotificacoes) {
  if (pListaNotificacoes == nullptr || pListaNotificacoes->Count() == 0) return false;
  // One failure anywhere in the call is reported, also when later inserts succeed.
  bool falhou = false;
  for (int i = 0; i < pListaNotificacoes->Count(); ++i) {
    auto* n = dynamic_cast<TNotificacoes*>(pListaNotificacoes->Objects(i));
    if (n == nullptr) continue;
    // Taken outside the try blocks, so a failure here leaves notificar altogether.
    const double id = ProximoSequencialXE("KORVA.SQ_NOTIFICACAO");

    std::vector<TAnexo*> anexos;
    std::string nomes;
    for (int a = 0; a < n->ListaAnexos->Count(); ++a) {
      auto* anexo = dynamic_cast<TAnexo*>(n->ListaAnexos->Objects(a));
      if (anexo == nullptr || !DaEntidade(*anexo, n->Entidade)) continue;
      anexos.push_back(anexo);
      nomes += (nomes.empty() ? "" : "; ") + anexo->nomeArquivo.AsString();
    }
    TStringList* tags = n->Entidade != nullptr ? n->Entidade->ListaTags : nullptr;
    if (tags != nullptr) {
      const int t = tags->IndexOf(kListaAnexo);
      if (t >= 0) {
        // This has to precede the substitution below. Files a.pdf and b.txt give "a.pdf; b.txt";
        // with no files the placeholder is replaced by empty text. The caller's tag object itself
        // is changed.
        if (auto* tag = dynamic_cast<TTag*>(tags->Objects(t))) tag->valor = Variant(nomes);
      }
    }
    const std::string mensagem = SubstituiVariavelMensagem(tags, n->mensagem.AsString());
    const std::string assunto = SubstituiVariavelMensagem(tags, n->assunto.AsString());

    try {
      auto q = Consulta(kNotificacao);
      q->ParamByName("ID_NOTIFICACAO")->SetAsFloat(id);
      q->ParamByName("ID_PROCESSO_NOTIFICACAO")->SetValue(n->idProcesso);
      q->ParamByName("REMETENTE")->SetValue(Texto(n->remetente));
      q->ParamByName("DESTINATARIO")->SetValue(Texto(n->destinatario));
      q->ParamByName("ASSUNTO")->SetValue(Texto(Variant(assunto)));
      q->ParamByName("MENSAGEM")->SetValue(Texto(Variant(mensagem)));
      q->ParamByName("TABELA")->SetValue(Texto(n->tabela));
      q->ParamByName("CHAVE")->SetValue(Texto(n->chave));
      q->ParamByName("CODIGO_EMPRESA")->SetValue(n->codigoEmpresa);
      q->ExecSQL();
    } catch (const EAbort&) {
      // EAbort is a kind of Exception, so it needs the earlier handler to end the call without a
      // box.
      throw;
    } catch (const Exception& e) {
      falhou = true;
      MessageDlg("Erro ao gerar Notificação. Erro: " + e.Message, mtError, {mbOK}, 0);
      // Without its notification row the attachments would have nothing to refer to, so they are
      // skipped.
      continue;
    }

    for (TAnexo* anexo : anexos) {
      try {
        auto q = Consulta(kAnexo);
        q->ParamByName("ID_NOTIFICACAO")->SetAsFloat(id);
        q->ParamByName("ANEXO")->SetAsBlob(LeArquivo(anexo->caminhoArquivo.AsString()));
        q->ParamByName("NOME_ARQUIVO")->SetValue(Texto(anexo->nomeArquivo));
        q->ExecSQL();
      } catch (const EAbort&) {
        throw;
      } catch (const Exception& e) {
        falhou = true;
        MessageDlg("Erro ao gerar Anexo Notificação. Erro: " + e.Message, mtError, {mbOK}, 0);
      }
    }
  }
  return !falhou;
}

std::string TF_NotifyXE::SubstituiVariavelMensagem(TStringList* ListaTags,
                                                   const std::string& mensagemOriginal) {
  std::string texto = mensagemOriginal;
  if (ListaTags == nullptr) return texto;
  for (int i = 0; i < ListaTags->Count(); ++i) {
    auto* tag = dynamic_cast<TTag*>(ListaTags->Objects(i));
    if (tag == nullptr || tag->variavel.AsString().empty()) continue;
    // The text is rewritten tag by tag, so a value containing a later tag's name is itself
    // replaced: A to B, then B to C, turns A into C.
    texto =
        StringReplace(texto, tag->variavel.AsString(), tag->valor.AsString(), rfReplaceAll | rfIgnoreCase);
  }
  return texto;
}

int64_t TF_NotifyXE::TamanhoArquivoBytes(const std::string& arquivo) {
  namespace fs = std::filesystem;
  // Filesystem errors are collected in ec instead of thrown, so an unreadable folder gives -1 and
  // an unreadable size gives 0.
  std::error_code ec;
  const fs::path caminho(arquivo);
  const std::string nome = caminho.filename().string();
  auto tamanho = [&](const fs::directory_entry& e) -> int64_t {
    if (!e.is_regular_file(ec)) return 0;  // a folder's entry has no size
    const auto n = e.file_size(ec);
    return ec ? 0 : static_cast<int64_t>(n);
  };
  if (nome.find_first_of("*?") == std::string::npos) {
    const fs::directory_entry e(caminho, ec);
    if (ec || !e.exists(ec)) return -1;
    return tamanho(e);
  }
  // A bare pattern such as *.pdf has no parent, so the current folder is searched.
  const fs::path pasta = caminho.has_parent_path() ? caminho.parent_path() : fs::path(".");
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
    if (fnmatch(nome.c_str(), it->path().filename().c_str(), 0) == 0) return tamanho(*it);
  return -1;
}

std::string TF_NotifyXE::getTamanhoArquivoFormatado(const std::string& Caminho) {
  return FormataTamanhoArquivo(TamanhoArquivoBytes(Caminho));
}

// Counted in 64 bits: files of 2 GiB and more keep their size.
std::string FormataTamanhoArquivo(int64_t bytes) {
  // Each limit belongs to the smaller unit: 1536 bytes gives 1.5 Kb, 1048576 gives 1024 Kb and one
  // byte more moves on to Mb.
  const double b = static_cast<double>(bytes);
  if (bytes <= 1024) return FormatFloat("#.## bytes", b);
  if (bytes <= 1048576) return FormatFloat("#.## Kb", b / 1024);
  if (bytes <= 1073741824) return FormatFloat("#.## Mb", b / 1048576);
  return FormatFloat("#.## Gb", b / 1073741824);
}
