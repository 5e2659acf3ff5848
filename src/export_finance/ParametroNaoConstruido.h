#pragma once
// What the export parameter windows call but the library does not build yet, each by
// name. A search button stays disabled and every handler below calls Chama, which does
// nothing. The README lists these entries; the change that builds one removes its entry,
// and the compiler then shows every call to replace by the real one.
namespace parametro_nao_construido {

enum TAlvo {
  kPesquisas,         // the code fields' search buttons and their F3 keys
  kSaidaCampos,       // the code fields' checks and lookups on leaving them
  kContaEmpenho,      // the account check of the commitment (verifica_conta_contabil)
  kRegrasGravacao,    // the save rules of the list's MainTableBeforePost
  kDireitosProforma,  // the proforma user rights grid (Q_ProformaUsuario)
};

// The call of something not built: nothing happens.
inline void Chama(TAlvo) {}

}  // namespace parametro_nao_construido
