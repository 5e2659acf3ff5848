#pragma once
// The notification writer: puts e-mail notifications, with their attached files, into
// KORVA.NOTIFICACAO and KORVA.NOTIFICACAO_ANEXO as not yet sent; the suite's own process
// sends them. It works on the second connection and is never shown: its owner creates it,
// calls notificar and frees it.
#include <cstdint>
#include <string>

#include "framework/C_Single_FormXE.h"
#include "platform/core/variant.h"

// A placeholder of subject and body ("<LISTA_ANEXO>") and the text that replaces it.
class TTag : public TObject {
  KORVA_CLASS(TTag)
 public:
  Variant variavel;
  Variant valor;
};

// A file to attach; idEntidade empty or 0 means every entity.
class TAnexo : public TObject {
  KORVA_CLASS(TAnexo)
 public:
  Variant nomeArquivo;
  Variant caminhoArquivo;
  Variant tamanhoArquivo;
  Variant idEntidade;
};

// The recipient entity. ListaTags is made by the first adicionarTag; the entity frees the
// list and the tags in it.
class TEntidade : public TObject {
  KORVA_CLASS(TEntidade)
 public:
  TEntidade() = default;
  ~TEntidade() override;

  Variant idEntidade;
  TStringList* ListaTags = nullptr;

  // Both append under the tag's variavel and return false; the entity takes the tag.
  bool adicionarTag(TTag* tag);
  bool adicionarTag(const Variant& variavel, const Variant& valor);
};

// One notification. It frees ListaAnexos (not the TAnexo objects in it); the entity it
// starts with, and any put in its place, are the caller's to free.
class TNotificacoes : public TObject {
  KORVA_CLASS(TNotificacoes)
 public:
  TNotificacoes();
  ~TNotificacoes() override;

  Variant chave;
  Variant tabela;
  Variant remetente;
  Variant destinatario;
  Variant assunto;
  Variant mensagem;
  Variant nome;
  Variant codigoEmpresa;
  Variant idProcesso;
  TStringList* ListaAnexos;
  TEntidade* Entidade;
};

class TF_NotifyXE : public TCF_Single_FormXE {
  KORVA_CLASS(TF_NotifyXE)
 public:
  explicit TF_NotifyXE(TComponent* AOwner);

  // Writes every notification held as an object of the list. False for an empty list and
  // when any insert of the call failed (each failure has shown its box).
  bool notificar(TStringList* pListaNotificacoes);
  // Every tag's variavel replaced by its valor, ignoring case, tag by tag in list order;
  // no list: the text as given.
  std::string SubstituiVariavelMensagem(TStringList* ListaTags, const std::string& mensagemOriginal);
  // Size of the first directory entry matching the path (* and ? match in the name); -1
  // when none does.
  int64_t TamanhoArquivoBytes(const std::string& arquivo);
  std::string getTamanhoArquivoFormatado(const std::string& Caminho);
};

std::string FormataTamanhoArquivo(int64_t bytes);
