-- An invoice takes the situation of its latest history entry that has one (the latest
-- date, then the latest entry); an invoice left without such entries keeps its situation.
-- The same rule as the embedded store's triggers, in the server's own language.
CREATE OR REPLACE FUNCTION "KORVA_VEN.TR_OVH_SITUACAO"() RETURNS trigger LANGUAGE plpgsql AS $f$
DECLARE
  invoices numeric[];
  inv numeric;
  situacao numeric;
BEGIN
  IF TG_OP = 'INSERT' THEN
    invoices := ARRAY[NEW."ID_INVOICE"];
  ELSIF TG_OP = 'UPDATE' THEN
    invoices := ARRAY[OLD."ID_INVOICE", NEW."ID_INVOICE"];
  ELSE
    invoices := ARRAY[OLD."ID_INVOICE"];
  END IF;
  FOREACH inv IN ARRAY invoices LOOP
    CONTINUE WHEN inv IS NULL;
    SELECT H."ID_SITUACAO_INVOICE" INTO situacao FROM "KORVA_VEN.ORDEM_VENDA_HISTORICO" H
     WHERE H."ID_INVOICE" = inv AND H."ID_SITUACAO_INVOICE" IS NOT NULL
     ORDER BY H."DATA" DESC NULLS LAST, H."ID_ORDEM_VENDA_HISTORICO" DESC LIMIT 1;
    IF FOUND THEN
      UPDATE "KORVA_VEN.INVOICE" SET "ID_SITUACAO_INVOICE" = situacao WHERE "ID_INVOICE" = inv;
    END IF;
  END LOOP;
  RETURN NULL;
END $f$;

CREATE TRIGGER "KORVA_VEN.TR_OVH_SITUACAO" AFTER INSERT OR UPDATE OR DELETE ON "KORVA_VEN.ORDEM_VENDA_HISTORICO"
  FOR EACH ROW EXECUTE FUNCTION "KORVA_VEN.TR_OVH_SITUACAO"();
