#pragma once
// Queries the certificate templates run alike: the check that the order has goods to print
// and the lot-stamp block, which marks the entry lots of the order's items (of the plant's
// own SIF) with the document's type and number. The templates differ in the loop's first
// line and in how the items are picked.
#include <array>
#include <cstddef>
#include <memory>

#include "platform/data/bde.h"

namespace consultas_certificado {

// A query on "Data_Base", owned by the caller.
std::unique_ptr<TQuery> NovaQuery();
// Opens the check query; an empty result stops the print with "Não há produtos para
// imprimir!".
void ExigeProdutos(TQuery& q);

inline constexpr const char* kCarimboJuncoes[] = {
    "              FROM KORVA_FIS.EMPRESA E,",
    "                   KORVA_VEN.PEDIDO P,",
    "                   KORVA_VEN.ITEM_PEDIDO IP,",
    "                   KORVA_VEN.ITEM_PEDIDO_LOTE IPL,",
    "                   KORVA_PCP.LOTE_ENTRADA LE",
    "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
    "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
    "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
    "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
    "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
};

inline constexpr const char* kCarimboAtualiza[] = {
    " LOOP",
    "   UPDATE KORVA_PCP.LOTE_ENTRADA",
    "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,",
    "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
    "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
    " END LOOP;",
    "END;",
};

template <std::size_t N>
using Carimbo = std::array<const char*, 2 + std::size(kCarimboJuncoes) + N + std::size(kCarimboAtualiza)>;

// The block's lines: "BEGIN", the loop's first line, the joins, the item lines, the update.
template <std::size_t N>
constexpr Carimbo<N> MontaCarimbo(const char* loop, const char* const (&itens)[N]) {
  Carimbo<N> out{};
  std::size_t i = 0;
  out[i++] = "BEGIN";
  out[i++] = loop;
  for (const char* l : kCarimboJuncoes) out[i++] = l;
  for (const char* l : itens) out[i++] = l;
  for (const char* l : kCarimboAtualiza) out[i++] = l;
  return out;
}

}  // namespace consultas_certificado
