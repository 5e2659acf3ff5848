-- A company's billing date, as korva_ven_nota_saida.cpp: the issue date of its latest
-- invoice, Null when it has none.
CREATE OR REPLACE FUNCTION "KORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO"(p_codigo_empresa numeric DEFAULT NULL)
RETURNS timestamp LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT max("DATA_EMISSAO") FROM "KORVA_MAT.NOTA_SAIDA" WHERE "CODIGO_EMPRESA" = p_codigo_empresa);
END $f$;
