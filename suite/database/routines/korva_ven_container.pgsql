-- The container package, as korva_ven_container.cpp: a container's release for shipping or
-- invoicing gives it a sales order with one item per container item; the undo removes
-- them. And the text of a sales order's outgoing invoice numbers.
CREATE OR REPLACE FUNCTION "KORVA_VEN.PKG_CONTAINER.LIBERAR_EXPEDICAO_FATURAMENTO"(p_id_invoice numeric DEFAULT NULL,
  p_id_container numeric DEFAULT NULL, p_expedicao numeric DEFAULT NULL) RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  c record;
  pedido numeric;
  item numeric;
  l record;
BEGIN
  SELECT C."SEQUENCIAL_PEDIDO" AS liberado, O."CODIGO_EMPRESA" AS empresa, O."CODIGO_CLIENTE" AS cliente INTO c
    FROM "KORVA_VEN.CONTAINER" C, "KORVA_VEN.INVOICE" I, "KORVA_VEN.ORDEM_VENDA" O
   WHERE C."ID_CONTAINER" = p_id_container AND C."ID_INVOICE" = p_id_invoice AND I."ID_INVOICE" = C."ID_INVOICE"
     AND O."ID_ORDEM_VENDA" = I."ID_ORDEM_VENDA" LIMIT 1;
  IF NOT FOUND THEN PERFORM ora_raise(20001, 'Container não encontrado na invoice informada.'); END IF;
  IF c.liberado IS NOT NULL THEN PERFORM ora_raise(20001, 'Container já liberado.'); END IF;
  IF NOT EXISTS (SELECT 1 FROM "KORVA_VEN.CONTAINER_PRODUTO" WHERE "ID_CONTAINER" = p_id_container) THEN
    PERFORM ora_raise(20001, 'Container sem produtos.');
  END IF;
  SELECT coalesce(max("SEQUENCIAL_PEDIDO"), 0) + 1 INTO pedido FROM "KORVA_VEN.PEDIDO";
  INSERT INTO "KORVA_VEN.PEDIDO" ("SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "DATA_PEDIDO")
  VALUES (pedido, c.empresa, c.cliente, ora_sysdate());
  FOR l IN SELECT "ID_CONTAINER_PRODUTO", "SEQUENCIAL_PRODUTO", "QUANTIDADE", "PESO_EXPEDIDO"
             FROM "KORVA_VEN.CONTAINER_PRODUTO" WHERE "ID_CONTAINER" = p_id_container
            ORDER BY "ID_CONTAINER_PRODUTO" LOOP
    SELECT coalesce(max("SEQUENCIAL_ITEM_PEDIDO"), 0) + 1 INTO item FROM "KORVA_VEN.ITEM_PEDIDO";
    INSERT INTO "KORVA_VEN.ITEM_PEDIDO" ("SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO",
                                         "QUANTIDADE", "PESO")
    VALUES (item, pedido, l."SEQUENCIAL_PRODUTO", l."QUANTIDADE", l."PESO_EXPEDIDO");
    UPDATE "KORVA_VEN.CONTAINER_PRODUTO" SET "SEQUENCIAL_PEDIDO" = pedido, "SEQUENCIAL_ITEM_PEDIDO" = item
     WHERE "ID_CONTAINER_PRODUTO" = l."ID_CONTAINER_PRODUTO";
  END LOOP;
  UPDATE "KORVA_VEN.CONTAINER" SET "SEQUENCIAL_PEDIDO" = pedido, "DATA_LIBERACAO_EXPEDICAO" = ora_sysdate(),
         "USUARIO_LIBERACAO_EXPEDICAO" = current_setting('korva.user', true)
   WHERE "ID_CONTAINER" = p_id_container;
END $f$;

CREATE OR REPLACE FUNCTION "KORVA_VEN.PKG_CONTAINER.DESFAZER_LIBERAR_EXPED_FAT"(p_id_container numeric DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  pedido numeric;
BEGIN
  SELECT "SEQUENCIAL_PEDIDO" INTO pedido FROM "KORVA_VEN.CONTAINER" WHERE "ID_CONTAINER" = p_id_container LIMIT 1;
  IF pedido IS NULL THEN PERFORM ora_raise(20001, 'Container não está liberado.'); END IF;
  IF EXISTS (SELECT 1 FROM "KORVA_VEN.ITEM_PEDIDO_LOTE" L, "KORVA_VEN.ITEM_PEDIDO" IP
              WHERE L."SEQUENCIAL_ITEM_PEDIDO" = IP."SEQUENCIAL_ITEM_PEDIDO" AND IP."SEQUENCIAL_PEDIDO" = pedido) THEN
    PERFORM ora_raise(20001, 'Expedição do container já iniciada.');
  END IF;
  IF EXISTS (SELECT 1 FROM "KORVA_MAT.NOTA_SAIDA" WHERE "SEQUENCIAL_PEDIDO" = pedido) THEN
    PERFORM ora_raise(20001, 'Container já faturado.');
  END IF;
  UPDATE "KORVA_VEN.CONTAINER_PRODUTO" SET "SEQUENCIAL_PEDIDO" = NULL, "SEQUENCIAL_ITEM_PEDIDO" = NULL
   WHERE "ID_CONTAINER" = p_id_container;
  DELETE FROM "KORVA_VEN.ITEM_PEDIDO" WHERE "SEQUENCIAL_PEDIDO" = pedido;
  DELETE FROM "KORVA_VEN.PEDIDO" WHERE "SEQUENCIAL_PEDIDO" = pedido;
  UPDATE "KORVA_VEN.CONTAINER" SET "SEQUENCIAL_PEDIDO" = NULL, "DATA_LIBERACAO_EXPEDICAO" = NULL,
         "USUARIO_LIBERACAO_EXPEDICAO" = NULL
   WHERE "ID_CONTAINER" = p_id_container;
END $f$;

-- The distinct outgoing invoice numbers of a sales order, in order, joined by commas.
CREATE OR REPLACE FUNCTION "KORVA_VEN.NOTAS_PEDIDO"(p_sequencial_pedido numeric DEFAULT NULL) RETURNS text
LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT nullif(string_agg(ora_tochar(n), ',' ORDER BY n), '')
            FROM (SELECT DISTINCT "NOTA_SAIDA" AS n FROM "KORVA_MAT.NOTA_SAIDA"
                   WHERE "SEQUENCIAL_PEDIDO" = p_sequencial_pedido AND "NOTA_SAIDA" IS NOT NULL) d);
END $f$;
