#pragma once
// What the export parameter windows call but the library does not build yet, each by
// name. Every handler below calls Chama, which does nothing. The README lists these entries; the change that builds one removes its entry,
// and the compiler then shows every call to replace by the real one.
namespace parametro_nao_construido {

enum TAlvo {
  kRegrasGravacao,    // the save rules of the list's MainTableBeforePost
  kDireitosProforma,  // the proforma user rights grid (Q_ProformaUsuario)
};

// The call of something not built: nothing happens.
inline void Chama(TAlvo) {}

}  // namespace parametro_nao_construido
