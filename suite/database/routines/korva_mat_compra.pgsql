-- The purchase functions of the printed purchase order, as korva_mat_compra.cpp.
CREATE OR REPLACE FUNCTION "KORVA_MAT.F_CONDICAO_PAGAMENTO"(p_ano numeric DEFAULT NULL, p_numero numeric DEFAULT NULL)
RETURNS text LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT C."DESCRICAO" FROM "KORVA_MAT.ORDEM_COMPRA" O, "KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA" C
           WHERE O."ANO_ORDEM_COMPRA" = p_ano AND O."NUMERO_ORDEM_COMPRA" = p_numero
             AND C."ID_CONDICAO_PAGAMENTO_COMPRA" = O."ID_CONDICAO_PAGAMENTO_COMPRA" LIMIT 1);
END $f$;

-- No supplier names are kept for materials: Null, so callers show the material's own name.
CREATE OR REPLACE FUNCTION "KORVA_MAT.NOME_MATERIAL"(p_material numeric DEFAULT NULL, p_fornecedor numeric DEFAULT NULL)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  RETURN NULL;
END $f$;

-- Fourteen digits as "00.000.000/0000-00"; anything else as it came.
CREATE OR REPLACE FUNCTION "KORVA.FORMATA_CNPJ"(p_cnpj text DEFAULT NULL) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  d text := regexp_replace(p_cnpj, '[^0-9]', '', 'g');
BEGIN
  IF p_cnpj IS NULL THEN RETURN NULL; END IF;
  IF length(d) <> 14 THEN RETURN p_cnpj; END IF;
  RETURN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' || substr(d, 9, 4) || '-' ||
         substr(d, 13, 2);
END $f$;
