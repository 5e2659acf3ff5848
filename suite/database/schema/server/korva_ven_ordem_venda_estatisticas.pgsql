-- The server's planner reads a filter on an expression as one row in two hundred unless it
-- keeps statistics on that expression: the order list's filters (its category with its default,
-- and whether the order's dispatch is closed) would make it plan the 10,000-order list for one
-- row, with a nested loop for each of its twenty lookups. ANALYZE of the table fills them.
CREATE STATISTICS IF NOT EXISTS "KORVA_VEN.ST_ORDEM_VENDA_CATEGORIA"
  ON (coalesce("CATEGORIA", 'C')) FROM "KORVA_VEN.ORDEM_VENDA";
CREATE STATISTICS IF NOT EXISTS "KORVA_VEN.ST_ORDEM_VENDA_CONCLUSAO"
  ON ((CASE WHEN "DATA_CONCLUSAO_EXPEDICAO" IS NOT NULL THEN 0 ELSE 1 END)),
     ((CASE WHEN "DATA_CONCLUSAO_EXPEDICAO" IS NOT NULL THEN 1 ELSE 0 END)) FROM "KORVA_VEN.ORDEM_VENDA";
