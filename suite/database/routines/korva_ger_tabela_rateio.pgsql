-- A purchase item's distribution lines made from an apportionment table, as
-- korva_ger_tabela_rateio.cpp: one cost line per table line, each rounded to the cent on the
-- running share so that the lines add up to the table's share of the item's total.
CREATE OR REPLACE FUNCTION "KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_COMPRA"(
  p_id_tabela_rateio numeric DEFAULT NULL, p_id_item_compra numeric DEFAULT NULL) RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
  valor numeric;
  acumulado numeric := 0;
  anterior numeric := 0;
  ate numeric;
  l record;
BEGIN
  SELECT coalesce("VALOR_TOTAL", 0) INTO valor FROM "KORVA_MAT.ITEM_COMPRA" WHERE "ID_ITEM_COMPRA" = p_id_item_compra;
  IF NOT FOUND THEN PERFORM ora_raise(20001, 'Item de compra não encontrado.'); END IF;
  FOR l IN SELECT "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", coalesce("PERCENTUAL", 0) AS percentual
             FROM "KORVA_GER.TABELA_RATEIO_ITEM" WHERE "ID_TABELA_RATEIO" = p_id_tabela_rateio
            ORDER BY "ID_TABELA_RATEIO_ITEM" LOOP
    acumulado := acumulado + l.percentual;
    ate := round(valor * acumulado / 100, 2);
    INSERT INTO "KORVA_MAT.ITEM_COMPRA_CUSTO" ("ID_ITEM_COMPRA_CUSTO", "ID_ITEM_COMPRA", "CODIGO_EMPENHO",
                                               "CODIGO_OBJETO_CUSTO", "VALOR")
    VALUES (nextval('"KORVA_MAT.SQ_ITEM_COMPRA_CUSTO"'), p_id_item_compra, l."CODIGO_EMPENHO",
            l."CODIGO_OBJETO_CUSTO", round(ate - anterior, 2));
    anterior := ate;
  END LOOP;
END $f$;
