-- The finance package's due-date rule, as korva_fin_financeiro.cpp: a due date that falls on
-- a Saturday or a Sunday moves to the Monday after it; the time of day is dropped.
CREATE OR REPLACE FUNCTION "KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO"(p_codigo_empresa numeric DEFAULT NULL,
                                                                         p_data_vencimento timestamp DEFAULT NULL)
RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  dia timestamp := date_trunc('day', p_data_vencimento);
BEGIN
  RETURN dia + CASE extract(dow FROM dia) WHEN 6 THEN 2 WHEN 0 THEN 1 ELSE 0 END * interval '1 day';
END $f$;
