-- The payment order item package and the sales order package's pre-payment test, as
-- korva_fin_ordem_pagamento.cpp.
CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_ORDEM_PAGAMENTO_ITEM.EXCLUI_LIQUIDACAO_TITULOS"(
  p_id_ordem_pagamento_item numeric DEFAULT NULL) RETURNS void LANGUAGE plpgsql AS $f$
BEGIN
  DELETE FROM "KORVA_FIN.ORDEM_PAGAMENTO_LIQUIDACAO" WHERE "ID_ORDEM_PAGAMENTO_ITEM" = p_id_ordem_pagamento_item;
END $f$;

-- One settlement row per item: a new generation replaces the earlier one. The item must be
-- stored already.
CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_ORDEM_PAGAMENTO_ITEM.GERA_LIQUIDACAO_TITULOS"(
  p_id_ordem_pagamento_item numeric DEFAULT NULL, p_id_ordem_pagamento numeric DEFAULT NULL,
  p_id_ordem_venda numeric DEFAULT NULL, p_id_invoice numeric DEFAULT NULL, p_codigo_empresa numeric DEFAULT NULL,
  p_data_liquidacao timestamp DEFAULT NULL, p_valor_liquidacao numeric DEFAULT NULL) RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM "KORVA_FIN.ORDEM_PAGAMENTO_ITEM"
                  WHERE "ID_ORDEM_PAGAMENTO_ITEM" = p_id_ordem_pagamento_item) THEN
    PERFORM ora_raise(20001, 'Item da ordem de pagamento não gravado.');
  END IF;
  DELETE FROM "KORVA_FIN.ORDEM_PAGAMENTO_LIQUIDACAO" WHERE "ID_ORDEM_PAGAMENTO_ITEM" = p_id_ordem_pagamento_item;
  INSERT INTO "KORVA_FIN.ORDEM_PAGAMENTO_LIQUIDACAO" ("ID_ORDEM_PAGAMENTO_ITEM", "ID_ORDEM_PAGAMENTO",
    "ID_ORDEM_VENDA", "ID_INVOICE", "CODIGO_EMPRESA", "DATA_LIQUIDACAO", "VALOR_LIQUIDACAO")
  VALUES (p_id_ordem_pagamento_item, p_id_ordem_pagamento, p_id_ordem_venda, p_id_invoice, p_codigo_empresa,
          p_data_liquidacao, p_valor_liquidacao);
END $f$;

-- 1 for a sales order marked pre-payment ("P"), else 0.
CREATE OR REPLACE FUNCTION "KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO"(p_id_ordem_venda numeric DEFAULT NULL)
RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN CASE WHEN EXISTS (SELECT 1 FROM "KORVA_VEN.ORDEM_VENDA" WHERE "ID_ORDEM_VENDA" = p_id_ordem_venda
                              AND "PRE_PAGAMENTO" = 'P') THEN 1 ELSE 0 END;
END $f$;
