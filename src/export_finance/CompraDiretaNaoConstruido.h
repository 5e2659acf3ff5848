#pragma once
// What the direct purchase order windows call but the library does not build yet, each by
// name. Every handler below calls Chama, which does nothing. The README lists these
// entries; the change that builds one removes its entry, and the compiler then shows every
// call to replace by the real one.
namespace compra_direta_nao_construido {

enum TAlvo {
};

// The call of something not built: nothing happens.
inline void Chama(TAlvo) {}

}  // namespace compra_direta_nao_construido
