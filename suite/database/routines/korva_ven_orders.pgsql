-- Routines of the export orders, as korva_ven_orders.cpp: currency index values and the
-- amount paid on a payable title.
CREATE OR REPLACE FUNCTION "KORVA_FIN.VALOR_INDICE"(p_codigo_indice numeric DEFAULT NULL, p_data timestamp DEFAULT NULL)
RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT "VALOR" FROM "KORVA_FIN.MOVIMENTO_INDICE"
           WHERE "CODIGO_INDICE" = p_codigo_indice AND "DATA" = date_trunc('day', p_data) LIMIT 1);
END $f$;

-- A payable title's paid value once settled, else 0.
CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO"(p_sequencial_titulo_pagar numeric DEFAULT NULL)
RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN coalesce((SELECT CASE WHEN "DATA_BAIXA" IS NULL THEN 0 ELSE coalesce("VALOR_PAGO", "VALOR") END
                     FROM "KORVA_FIN.TITULO_PAGAR" WHERE "SEQUENCIAL_TITULO_PAGAR" = p_sequencial_titulo_pagar
                    LIMIT 1), 0);
END $f$;
