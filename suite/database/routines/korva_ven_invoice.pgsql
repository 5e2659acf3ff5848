-- The part of an entry note's cost on an account that falls to an invoice, as
-- korva_ven_invoice.cpp: shared equally among the note's invoices, two decimals.
CREATE OR REPLACE FUNCTION "KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE"(p_id_invoice numeric DEFAULT NULL,
  p_codigo_conta_contabil numeric DEFAULT NULL, p_sequencial_nota_entrada numeric DEFAULT NULL)
RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT round(C."VALOR" / (SELECT count(*) FROM "KORVA_MAT.NOTA_ENTRADA_INVOICE" T
                                      WHERE T."SEQUENCIAL_NOTA_ENTRADA" = C."SEQUENCIAL_NOTA_ENTRADA"), 2)
            FROM "KORVA_MAT.NOTA_ENTRADA_CUSTO" C, "KORVA_MAT.NOTA_ENTRADA_INVOICE" N
           WHERE N."SEQUENCIAL_NOTA_ENTRADA" = C."SEQUENCIAL_NOTA_ENTRADA" AND N."ID_INVOICE" = p_id_invoice
             AND C."CODIGO_CONTA_CONTABIL" = p_codigo_conta_contabil
             AND C."SEQUENCIAL_NOTA_ENTRADA" = p_sequencial_nota_entrada LIMIT 1);
END $f$;
