-- KORVA's packages on a PostgreSQL server, as korva.cpp has them on the embedded engine:
-- the session's company, the user's rights, NLS set-up, error texts. The session's state
-- lives in the server session's settings; the Oracle user is korva.user.
CREATE OR REPLACE FUNCTION "KORVA.PKG_KORVA.SET_EMPRESA"(p_empresa numeric DEFAULT NULL) RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
  PERFORM set_config('korva.pkg_korva_empresa', coalesce(p_empresa::text, ''), false);
END $f$;

CREATE OR REPLACE FUNCTION "KORVA.PKG_KORVA.GET_EMPRESA"() RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN nullif(current_setting('korva.pkg_korva_empresa', true), '')::numeric;
END $f$;

CREATE OR REPLACE FUNCTION "KORVA.PKG_KORVA.GET_NO_INSERT"() RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT "NO_INSERT" FROM "KORVA.USUARIO_DIREITO" WHERE "USUARIO" = current_setting('korva.user', true));
END $f$;

CREATE OR REPLACE FUNCTION "KORVA.PKG_KORVA.GET_NO_UPDATE"() RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT "NO_UPDATE" FROM "KORVA.USUARIO_DIREITO" WHERE "USUARIO" = current_setting('korva.user', true));
END $f$;

CREATE OR REPLACE FUNCTION "KORVA.PKG_KORVA.GET_NO_DELETE"() RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT "NO_DELETE" FROM "KORVA.USUARIO_DIREITO" WHERE "USUARIO" = current_setting('korva.user', true));
END $f$;

-- The Brazilian session: dates as dd/mm/yyyy, decimal comma.
CREATE OR REPLACE FUNCTION "KORVA.SET_NLS_PARAMETERS"() RETURNS void LANGUAGE plpgsql AS $f$
BEGIN
  PERFORM set_config('korva.nls_date_format', 'DD/MM/YYYY', false);
  PERFORM set_config('korva.nls_numeric_characters', ',.', false);
END $f$;

-- The user's text for a technical message: known ORA codes in Portuguese; an application
-- error (ORA-20000..20999) shows its own text; anything else unchanged.
CREATE OR REPLACE FUNCTION "KORVA.PKG_ERRO.MENSAGEM_ERRO"(p_mensagem text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  m text[] := regexp_match(p_mensagem, 'ORA-([0-9]{5}): ?([^\n]*)');
  n int;
BEGIN
  IF p_mensagem IS NULL OR p_mensagem = '' THEN RETURN NULL; END IF;
  IF m IS NULL THEN RETURN p_mensagem; END IF;
  n := m[1]::int;
  IF n BETWEEN 20000 AND 20999 THEN RETURN nullif(m[2], ''); END IF;
  RETURN CASE n
    WHEN 1 THEN 'Registro já cadastrado. Não é permitido duplicar este registro.'
    WHEN 54 THEN 'Registro em uso por outro usuário. Tente novamente em instantes.'
    WHEN 1400 THEN 'Campo obrigatório não preenchido.'
    WHEN 1407 THEN 'Campo obrigatório não preenchido.'
    WHEN 1403 THEN 'Nenhum registro encontrado.'
    WHEN 1422 THEN 'A consulta retornou mais de um registro.'
    WHEN 1476 THEN 'Divisão por zero.'
    WHEN 1722 THEN 'Número inválido.'
    WHEN 1830 THEN 'Data inválida.'
    WHEN 1843 THEN 'Data inválida.'
    WHEN 1847 THEN 'Data inválida.'
    WHEN 1858 THEN 'Data inválida.'
    WHEN 1861 THEN 'Data inválida.'
    WHEN 2291 THEN 'Registro relacionado não encontrado.'
    WHEN 2292 THEN 'Registro não pode ser excluído: existem registros dependentes.'
    WHEN 12899 THEN 'Valor maior que o tamanho do campo.'
    ELSE p_mensagem END;
END $f$;

-- 1 when the user may work with the company: a user without companies may with any.
CREATE OR REPLACE FUNCTION "KORVA.PERMISSAO_EMPRESA"(p_empresa numeric DEFAULT NULL) RETURNS numeric
LANGUAGE plpgsql STABLE AS $f$
DECLARE
  usuario text := current_setting('korva.user', true);
BEGIN
  IF NOT EXISTS (SELECT 1 FROM "KORVA.USUARIO_EMPRESA" WHERE "USUARIO" = usuario) THEN RETURN 1; END IF;
  IF EXISTS (SELECT 1 FROM "KORVA.USUARIO_EMPRESA" WHERE "USUARIO" = usuario AND "CODIGO_EMPRESA" = p_empresa) THEN
    RETURN 1;
  END IF;
  RETURN 0;
END $f$;

CREATE OR REPLACE FUNCTION "KORVA_FRO.DESCRICAO_EQUIPAMENTO"(p_codigo numeric DEFAULT NULL) RETURNS text
LANGUAGE plpgsql STABLE AS $f$
BEGIN
  RETURN (SELECT "DESCRICAO" FROM "KORVA_FRO.EQUIPAMENTO" WHERE "CODIGO_EQUIPAMENTO" = p_codigo LIMIT 1);
END $f$;

-- The online accounting records its inconsistencies itself; these keep the calls valid.
CREATE OR REPLACE FUNCTION "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"() RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
END $f$;

CREATE OR REPLACE FUNCTION "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"() RETURNS void
LANGUAGE plpgsql AS $f$
BEGIN
END $f$;
