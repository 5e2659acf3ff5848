#pragma once
// What the export order windows call but the library does not build yet, each by name.
// A control that opens one of them stays disabled and its handler calls Chama, which does
// nothing. The README lists these entries; the change that builds one removes its entry,
// and the compiler then shows every call to replace by the real one.
namespace nao_construido {

enum TAlvo {
  // windows created per use
  kLeituraEtiquetas,  // TF_OrdemVendaLeituraEtiquetas (item "Ler Etiqueta" of the label transfer)
};

// The call of something not built: nothing happens.
inline void Chama(TAlvo) {}

}  // namespace nao_construido
