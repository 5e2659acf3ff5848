-- A labelled box's gross weight, as korva_ven_producao.cpp: the net weight plus the
-- product's packing (its gross less its net weight); Null without a weight.
CREATE OR REPLACE FUNCTION "KORVA_VEN.PESO_BRUTO_PRODUTO"(p_sequencial_produto numeric DEFAULT NULL,
  p_peso numeric DEFAULT NULL, p_quantidade numeric DEFAULT NULL) RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  IF p_peso IS NULL THEN RETURN NULL; END IF;
  RETURN p_peso + coalesce((SELECT "PESO_BRUTO" - "PESO_LIQUIDO" FROM "KORVA_VEN.PRODUTO"
                             WHERE "SEQUENCIAL_PRODUTO" = p_sequencial_produto LIMIT 1), 0);
END $f$;
