-- The exchange-contract movement package, as korva_fin_movimento_contrato_cambio.cpp: the
-- balances left on a contract and on an invoice.

-- An invoice's worth: its containers' goods.
CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.VALOR_INVOICE$"(p_id_invoice numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN coalesce((
    SELECT sum(round(CASE WHEN CP."TIPO_UNIDADE" = 'P' THEN coalesce(trunc(CP."PESO_EXPEDIDO", 2), CP."QUANTIDADE")
                          ELSE coalesce(CP."QUANTIDADE_EXPEDIDO", CP."QUANTIDADE") END * CP."VALOR", 2))
      FROM "KORVA_VEN.CONTAINER" C, "KORVA_VEN.CONTAINER_PRODUTO" CP
     WHERE CP."ID_CONTAINER" = C."ID_CONTAINER" AND C."ID_INVOICE" = p_id_invoice), 0);
END $f$;

-- What the invoice's movements other than the given one (Null: all of them) took.
CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.VINCULADO_INVOICE$"(p_id_invoice numeric,
  p_id_movimento numeric) RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN coalesce((SELECT sum("VALOR") FROM "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO"
                    WHERE "ID_INVOICE" = p_id_invoice
                      AND "ID_MOVIMENTO_CONTRATO_CAMBIO" <> coalesce(p_id_movimento, -1)), 0);
END $f$;

CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO"(
  p_id_movimento_contrato_cambio numeric DEFAULT NULL, p_id_contrato_cambio numeric DEFAULT NULL)
RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  IF p_id_contrato_cambio IS NULL THEN RETURN 0; END IF;
  RETURN round(coalesce((SELECT sum("VALOR_VINCULADO") FROM "KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO"
                          WHERE "ID_CONTRATO_CAMBIO" = p_id_contrato_cambio), 0)
             - coalesce((SELECT sum("VALOR") FROM "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO"
                          WHERE "ID_CONTRATO_CAMBIO" = p_id_contrato_cambio
                            AND "ID_MOVIMENTO_CONTRATO_CAMBIO" <> coalesce(p_id_movimento_contrato_cambio, -1)), 0),
               2);
END $f$;

CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC"(
  p_id_movimento_contrato_cambio numeric DEFAULT NULL, p_id_invoice numeric DEFAULT NULL,
  p_data_movimento timestamp DEFAULT NULL) RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  IF p_id_invoice IS NULL THEN RETURN 0; END IF;
  RETURN round("KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.VALOR_INVOICE$"(p_id_invoice)
               - "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.VINCULADO_INVOICE$"(p_id_invoice,
                                                                             p_id_movimento_contrato_cambio), 2);
END $f$;

CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE"(
  p_id_movimento_contrato_cambio numeric DEFAULT NULL, p_id_invoice numeric DEFAULT NULL,
  p_data timestamp DEFAULT NULL, p_operacao text DEFAULT NULL) RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC"(p_id_movimento_contrato_cambio,
                                                                               p_id_invoice, p_data);
END $f$;

-- What the invoice still has to receive: its value less all its movements.
CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_APLICACAO"(
  p_id_invoice numeric DEFAULT NULL) RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  IF p_id_invoice IS NULL THEN RETURN 0; END IF;
  RETURN round("KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.VALOR_INVOICE$"(p_id_invoice)
               - "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.VINCULADO_INVOICE$"(p_id_invoice, NULL), 2);
END $f$;
