-- The container package's copy, as korva_ven_container_copia.cpp: a container and its items
-- copied that many times under an invoice, each copy with new keys from the container and
-- item sequences; a copy is not released and carries none of the original's payable titles.

-- "INSERT INTO table (every column) SELECT ..." with the columns the table has now; the
-- columns named in the changes take the given expressions, the others the source row's.
CREATE OR REPLACE FUNCTION "KORVA_VEN.PKG_CONTAINER.COPIA$"(p_tabela text, p_trocas jsonb, p_onde text)
RETURNS text LANGUAGE plpgsql STABLE AS $f$
DECLARE
  nomes text;
  valores text;
BEGIN
  SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum),
         string_agg(coalesce(p_trocas ->> a.attname::text, 'O.' || quote_ident(a.attname)), ', ' ORDER BY a.attnum)
    INTO nomes, valores
    FROM pg_attribute a
   WHERE a.attrelid = to_regclass(quote_ident(p_tabela)) AND a.attnum > 0 AND NOT a.attisdropped;
  RETURN 'INSERT INTO ' || quote_ident(p_tabela) || ' (' || nomes || ') SELECT ' || valores || ' FROM '
         || quote_ident(p_tabela) || ' O WHERE ' || p_onde;
END $f$;

CREATE OR REPLACE FUNCTION "KORVA_VEN.PKG_CONTAINER.COPIAR"(p_id_container numeric DEFAULT NULL,
  p_id_invoice_destino numeric DEFAULT NULL, p_quantidade numeric DEFAULT NULL) RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  container_sql text;
  itens_sql text;
  novo numeric;
BEGIN
  IF p_id_container IS NULL OR NOT EXISTS (SELECT 1 FROM "KORVA_VEN.CONTAINER" WHERE "ID_CONTAINER" = p_id_container) THEN
    PERFORM ora_raise(20001, 'Container não encontrado.');
  END IF;
  IF p_id_invoice_destino IS NULL
     OR NOT EXISTS (SELECT 1 FROM "KORVA_VEN.INVOICE" WHERE "ID_INVOICE" = p_id_invoice_destino) THEN
    PERFORM ora_raise(20001, 'Invoice de destino não encontrada.');
  END IF;
  IF p_quantidade IS NULL OR p_quantidade < 1 THEN PERFORM ora_raise(20001, 'Quantidade de cópias inválida.'); END IF;
  container_sql := "KORVA_VEN.PKG_CONTAINER.COPIA$"('KORVA_VEN.CONTAINER',
    jsonb_build_object('ID_CONTAINER', '$1', 'ID_INVOICE', '$2', 'SEQUENCIAL_PEDIDO', 'NULL',
                       'DATA_LIBERACAO_EXPEDICAO', 'NULL', 'USUARIO_LIBERACAO_EXPEDICAO', 'NULL', 'SITUACAO', 'NULL',
                       'SEQUENCIAL_TITULO_ADIANTAMENTO', 'NULL', 'TITULO_PAGAR_FRETE', 'NULL'),
    'O."ID_CONTAINER" = $3');
  itens_sql := "KORVA_VEN.PKG_CONTAINER.COPIA$"('KORVA_VEN.CONTAINER_PRODUTO',
    jsonb_build_object('ID_CONTAINER_PRODUTO', 'nextval(''"KORVA_VEN.SQ_CONTAINER_PRODUTO"'')', 'ID_CONTAINER', '$1',
                       'SEQUENCIAL_PEDIDO', 'NULL', 'SEQUENCIAL_ITEM_PEDIDO', 'NULL'),
    'O."ID_CONTAINER" = $2 ORDER BY O."ID_CONTAINER_PRODUTO"');
  FOR i IN 1 .. trunc(p_quantidade) LOOP
    novo := nextval('"KORVA_VEN.SQ_CONTAINER"');
    EXECUTE container_sql USING novo, p_id_invoice_destino, p_id_container;
    EXECUTE itens_sql USING novo, p_id_container;
  END LOOP;
END $f$;
