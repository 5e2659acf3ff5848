-- The sales order package's copy of items, as korva_ven_copia_itens.cpp: the items listed
-- under key 1 of the scratch list KORVA.CLAUSULA_IN are copied, every column but the key,
-- into the destination order.
CREATE OR REPLACE FUNCTION "KORVA_VEN.PKG_ORDEM_VENDA.COPIAR_ITENS_ORDEM_VENDA"(
  p_id_ordem_venda_destino numeric DEFAULT NULL) RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  lista constant text := 'SELECT C."NUMERO" FROM "KORVA.CLAUSULA_IN" C WHERE C."CHAVE" = 1';
  nomes text;
  valores text;
  achou boolean;
BEGIN
  IF p_id_ordem_venda_destino IS NULL
     OR NOT EXISTS (SELECT 1 FROM "KORVA_VEN.ORDEM_VENDA" WHERE "ID_ORDEM_VENDA" = p_id_ordem_venda_destino) THEN
    PERFORM ora_raise(20001, 'Ordem de venda de destino não encontrada.');
  END IF;
  EXECUTE 'SELECT EXISTS (SELECT 1 FROM "KORVA_VEN.ORDEM_VENDA_ITEM" WHERE "ID_ORDEM_VENDA_ITEM" IN (' || lista || '))'
    INTO achou;
  IF NOT achou THEN PERFORM ora_raise(20001, 'Nenhum item da lista existe para copiar.'); END IF;
  -- the columns as the table has them now, so that columns added later are copied too
  SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum),
         string_agg(CASE a.attname WHEN 'ID_ORDEM_VENDA_ITEM' THEN 'nextval(''"KORVA_VEN.SQ_ORDEM_VENDA_ITEM"'')'
                                   WHEN 'ID_ORDEM_VENDA' THEN '$1'
                                   ELSE 'I.' || quote_ident(a.attname) END, ', ' ORDER BY a.attnum)
    INTO nomes, valores
    FROM pg_attribute a
   WHERE a.attrelid = to_regclass('"KORVA_VEN.ORDEM_VENDA_ITEM"') AND a.attnum > 0 AND NOT a.attisdropped;
  EXECUTE 'INSERT INTO "KORVA_VEN.ORDEM_VENDA_ITEM" (' || nomes || ') SELECT ' || valores
          || ' FROM "KORVA_VEN.ORDEM_VENDA_ITEM" I WHERE I."ID_ORDEM_VENDA_ITEM" IN (' || lista
          || ') ORDER BY I."ID_ORDEM_VENDA_ITEM"'
    USING p_id_ordem_venda_destino;
END $f$;
