-- Whether a ledger account has sub-accounts, as korva_fis_conta_contabil.cpp: 1 when another
-- account of the same company has a classification that extends this one's.
CREATE OR REPLACE FUNCTION "KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"(p_codigo_conta_contabil numeric DEFAULT NULL)
RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN CASE WHEN EXISTS (
    SELECT 1 FROM "KORVA_FIS.CONTA_CONTABIL" F, "KORVA_FIS.CONTA_CONTABIL" C
     WHERE C."CODIGO_CONTA_CONTABIL" = p_codigo_conta_contabil AND C."CLASSIFICACAO" IS NOT NULL
       AND F."CODIGO_EMPRESA" = C."CODIGO_EMPRESA" AND F."CODIGO_CONTA_CONTABIL" <> C."CODIGO_CONTA_CONTABIL"
       AND length(F."CLASSIFICACAO") > length(C."CLASSIFICACAO")
       AND substr(F."CLASSIFICACAO", 1, length(C."CLASSIFICACAO")) = C."CLASSIFICACAO") THEN 1 ELSE 0 END;
END $f$;
