-- What a settlement receipt brought in the national currency, as
-- korva_fin_recebimento_fatura.cpp: Null for an unknown receipt or a movement without its rate.
CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA"(
  p_sequencial_recebimento_fatura numeric DEFAULT NULL) RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT T."VALOR" * T."TAXA_CONVERSAO"
            FROM "KORVA_FIN.RECEBIMENTO_FATURA" R, "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO" T
           WHERE R."SEQUENCIAL_RECEBIMENTO_FATURA" = p_sequencial_recebimento_fatura
             AND T."ID_MOVIMENTO_CONTRATO_CAMBIO" = R."ID_MOVIMENTO_CONTRATO_CAMBIO" LIMIT 1);
END $f$;
