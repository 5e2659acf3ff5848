-- The Oracle built-ins the translator's PostgreSQL text calls where the server has no
-- function of the same meaning. Every empty text result is NULL, as Oracle's.
CREATE OR REPLACE FUNCTION ora_raise(code int, msg text) RETURNS void LANGUAGE plpgsql AS $f$
BEGIN
  RAISE EXCEPTION USING MESSAGE = 'ORA-' || lpad(code::text, 5, '0') || ': ' || msg, ERRCODE = 'P0001';
END $f$;

CREATE OR REPLACE FUNCTION ora_date_format() RETURNS text LANGUAGE sql STABLE AS
$f$ SELECT coalesce(nullif(current_setting('korva.nls_date_format', true), ''), 'DD/MM/RRRR') $f$;

-- Oracle's format model as the server's: RRRR and RR are the year.
CREATE OR REPLACE FUNCTION ora_format(f text) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT replace(replace(replace(f, 'RRRR', 'YYYY'), 'rrrr', 'yyyy'), 'RR', 'YY') $f$;

CREATE OR REPLACE FUNCTION ora_div(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$f$ SELECT a / b $f$;

CREATE OR REPLACE FUNCTION ora_num(t text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  RETURN btrim(t)::numeric;
EXCEPTION WHEN invalid_text_representation THEN
  PERFORM ora_raise(1722, 'invalid number');
END $f$;
CREATE OR REPLACE FUNCTION ora_num(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$ SELECT n $f$;

-- A date within Oracle's calendar.
CREATE OR REPLACE FUNCTION ora_date(d timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  IF d < timestamp '0001-01-01' OR d >= timestamp '10000-01-01' THEN
    PERFORM ora_raise(1841, '(full) year must be between -4713 and +9999, and not be 0');
  END IF;
  RETURN d;
END $f$;

-- Days past any calendar are refused before the server's interval overflows.
CREATE OR REPLACE FUNCTION ora_add_days(d timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $f$
  SELECT ora_date(CASE WHEN abs(n) > 4000000 THEN timestamp '10000-01-01' ELSE d + n * interval '1 day' END) $f$;

CREATE OR REPLACE FUNCTION ora_days(i interval) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$f$ SELECT extract(epoch FROM i) / 86400 $f$;

CREATE OR REPLACE FUNCTION ora_to_date(t text, f text DEFAULT NULL) RETURNS timestamp LANGUAGE plpgsql STABLE AS $f$
DECLARE
  fmt text := coalesce(f, ora_date_format());
  d timestamp;
BEGIN
  IF t IS NULL OR t = '' THEN RETURN NULL; END IF;
  d := to_timestamp(t, ora_format(fmt))::timestamp;
  -- RR: a two-digit year of 50 and later is of the last century
  IF upper(fmt) LIKE '%RR%' AND upper(fmt) NOT LIKE '%RRRR%' AND extract(year FROM d) BETWEEN 2050 AND 2099 THEN
    d := d - interval '100 years';
  END IF;
  RETURN ora_date(d);
EXCEPTION WHEN datetime_field_overflow THEN
  -- which field is out of range, read where the format puts it
  DECLARE
    u text := upper(fmt);
    mm text := CASE WHEN strpos(u, 'MM') > 0 THEN substr(t, strpos(u, 'MM'), 2) END;
    dd text := CASE WHEN strpos(u, 'DD') > 0 THEN substr(t, strpos(u, 'DD'), 2) END;
  BEGIN
    IF mm ~ '^[0-9]+$' AND mm::int NOT BETWEEN 1 AND 12 THEN
      PERFORM ora_raise(1843, 'not a valid month');
    ELSIF dd ~ '^[0-9]+$' AND dd::int NOT BETWEEN 1 AND 31 THEN
      PERFORM ora_raise(1847, 'day of month must be between 1 and last day of month');
    ELSIF dd ~ '^[0-9]+$' THEN
      PERFORM ora_raise(1839, 'date not valid for month specified');
    END IF;
    PERFORM ora_raise(1843, 'not a valid month');
  END;
END $f$;

CREATE OR REPLACE FUNCTION ora_as_date(t text) RETURNS timestamp LANGUAGE sql STABLE AS
$f$ SELECT ora_to_date(t) $f$;
CREATE OR REPLACE FUNCTION ora_as_date(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $f$ SELECT d $f$;

CREATE OR REPLACE FUNCTION ora_tochar_date(d timestamp, f text DEFAULT NULL) RETURNS text LANGUAGE sql STABLE AS
$f$ SELECT nullif(to_char(d, ora_format(coalesce(f, ora_date_format()))), '') $f$;

-- A number as Oracle writes it without a format: no trailing zeros, no zero before the point.
-- a number as Oracle writes it, with the session's decimal character (ALTER SESSION's
-- NLS_NUMERIC_CHARACTERS, kept in korva.nls_numeric_characters)
CREATE OR REPLACE FUNCTION ora_tochar(n numeric) RETURNS text LANGUAGE sql STABLE AS
$f$ SELECT replace(regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.'), '.',
                   left(coalesce(nullif(current_setting('korva.nls_numeric_characters', true), ''), '.'), 1)) $f$;

CREATE OR REPLACE FUNCTION ora_tochar(n numeric, f text, nls text DEFAULT NULL) RETURNS text LANGUAGE plpgsql STABLE AS $f$
DECLARE
  r text;
  chars text;
BEGIN
  IF n IS NULL THEN RETURN NULL; END IF;
  IF f IS NULL THEN RETURN ora_tochar(n); END IF;
  r := to_char(n, f);
  IF strpos(r, '#') > 0 THEN
    RETURN repeat('#', length(regexp_replace(f, '^(fm|FM)', '')) + 1);
  END IF;
  chars := substring(nls FROM '(?i)NLS_NUMERIC_CHARACTERS\s*=\s*''?(..)');
  IF chars IS NOT NULL THEN
    r := translate(r, '.,', chars);
  END IF;
  RETURN nullif(r, '');
END $f$;
CREATE OR REPLACE FUNCTION ora_tochar(t text, f text DEFAULT NULL, nls text DEFAULT NULL) RETURNS text
  LANGUAGE sql IMMUTABLE AS $f$ SELECT t $f$;
CREATE OR REPLACE FUNCTION ora_tochar(d timestamp, f text DEFAULT NULL, nls text DEFAULT NULL) RETURNS text
  LANGUAGE sql STABLE AS $f$ SELECT ora_tochar_date(d, f) $f$;

CREATE OR REPLACE FUNCTION ora_to_number(t text, f text DEFAULT NULL, nls text DEFAULT NULL) RETURNS numeric
  LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  chars text := substring(nls FROM '(?i)NLS_NUMERIC_CHARACTERS\s*=\s*''?(..)');
  s text := btrim(t);
BEGIN
  IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
  IF f IS NOT NULL THEN
    IF chars IS NULL THEN chars := '.,'; END IF;
    s := replace(s, substr(chars, 2, 1), '');
    s := replace(s, substr(chars, 1, 1), '.');
  END IF;
  RETURN ora_num(s);
END $f$;
CREATE OR REPLACE FUNCTION ora_to_number(n numeric, f text DEFAULT NULL, nls text DEFAULT NULL) RETURNS numeric
  LANGUAGE sql IMMUTABLE AS $f$ SELECT n $f$;

CREATE OR REPLACE FUNCTION ora_date_unit(f text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
  SELECT CASE upper(coalesce(f, 'DD'))
    WHEN 'DD' THEN 'day' WHEN 'DDD' THEN 'day' WHEN 'J' THEN 'day'
    WHEN 'MM' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MONTH' THEN 'month' WHEN 'RM' THEN 'month'
    WHEN 'YYYY' THEN 'year' WHEN 'YYY' THEN 'year' WHEN 'YY' THEN 'year' WHEN 'Y' THEN 'year'
    WHEN 'YEAR' THEN 'year' WHEN 'RRRR' THEN 'year' WHEN 'RR' THEN 'year'
    WHEN 'Q' THEN 'quarter' WHEN 'HH' THEN 'hour' WHEN 'HH24' THEN 'hour' WHEN 'HH12' THEN 'hour'
    WHEN 'MI' THEN 'minute' WHEN 'IW' THEN 'week'
  END $f$;

CREATE OR REPLACE FUNCTION ora_trunc_date(d timestamp, f text DEFAULT NULL) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  unit text := ora_date_unit(f);
BEGIN
  IF unit IS NULL THEN
    IF upper(f) IN ('D', 'DY', 'DAY') THEN
      RETURN date_trunc('day', d) - extract(dow FROM d)::int * interval '1 day';
    END IF;
    PERFORM ora_raise(1898, 'too many precision specifiers');
  END IF;
  RETURN date_trunc(unit, d);
END $f$;
CREATE OR REPLACE FUNCTION ora_trunc_date(t text, f text DEFAULT NULL) RETURNS timestamp LANGUAGE sql STABLE AS
$f$ SELECT ora_trunc_date(ora_as_date(t), f) $f$;

CREATE OR REPLACE FUNCTION ora_round_date(d timestamp, f text DEFAULT NULL) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  unit text := coalesce(ora_date_unit(f), 'day');
  lo timestamp := date_trunc(unit, d);
  hi timestamp := date_trunc(unit, d) + ('1 ' || unit)::interval;
BEGIN
  IF unit = 'month' THEN
    RETURN CASE WHEN extract(day FROM d) >= 16 THEN hi ELSE lo END;
  ELSIF unit = 'year' THEN
    RETURN CASE WHEN extract(month FROM d) >= 7 THEN hi ELSE lo END;
  END IF;
  RETURN CASE WHEN d - lo >= hi - d THEN hi ELSE lo END;
END $f$;

CREATE OR REPLACE FUNCTION ora_last_day(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$f$ SELECT date_trunc('month', d) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d)) $f$;

-- The last day of a month stays the last day.
CREATE OR REPLACE FUNCTION ora_add_months(d timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $f$
  SELECT ora_date(CASE WHEN date_trunc('day', d) = date_trunc('day', ora_last_day(d))
                       THEN ora_last_day(d + make_interval(months => trunc(n)::int))
                       ELSE d + make_interval(months => trunc(n)::int) END) $f$;

CREATE OR REPLACE FUNCTION ora_months_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $f$
  SELECT CASE
    WHEN extract(day FROM a) = extract(day FROM b)
      OR (date_trunc('day', a) = date_trunc('day', ora_last_day(a)) AND date_trunc('day', b) = date_trunc('day', ora_last_day(b)))
    THEN ((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b))::numeric
    ELSE ((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b))::numeric
         + (extract(epoch FROM (a - date_trunc('month', a))) - extract(epoch FROM (b - date_trunc('month', b)))) / (31 * 86400)
  END $f$;

CREATE OR REPLACE FUNCTION ora_instr(s text, sub text, pos numeric DEFAULT 1, occ numeric DEFAULT 1) RETURNS numeric
  LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  n int := char_length(s);
  m int := char_length(sub);
  i int;
  found int := 0;
BEGIN
  IF s IS NULL OR sub IS NULL OR pos IS NULL OR occ IS NULL THEN RETURN NULL; END IF;
  IF occ < 1 THEN PERFORM ora_raise(1428, 'argument ''' || occ || ''' is out of range'); END IF;
  IF pos > 0 THEN
    FOR i IN pos::int .. n - m + 1 LOOP
      IF substr(s, i, m) = sub THEN
        found := found + 1;
        IF found = occ THEN RETURN i; END IF;
      END IF;
    END LOOP;
  ELSIF pos < 0 THEN
    FOR i IN REVERSE least(n + pos::int + 1, n - m + 1) .. 1 LOOP
      IF substr(s, i, m) = sub THEN
        found := found + 1;
        IF found = occ THEN RETURN i; END IF;
      END IF;
    END LOOP;
  END IF;
  RETURN 0;
END $f$;

-- GREATEST and LEAST of two: NULL when either is (the server's own take the other); SQL
-- functions the planner writes in place.
CREATE OR REPLACE FUNCTION ora_greatest(a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql
IMMUTABLE AS $f$ SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE greatest(a, b) END $f$;
CREATE OR REPLACE FUNCTION ora_least(a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql
IMMUTABLE AS $f$ SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE least(a, b) END $f$;

-- SUBSTR: position 0 is 1, a negative one counts from the end.
CREATE OR REPLACE FUNCTION ora_substr(s text, pos numeric, len numeric DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS $f$
  SELECT CASE
    WHEN s IS NULL OR pos IS NULL THEN NULL
    WHEN len IS NOT NULL AND len < 1 THEN NULL
    WHEN pos < 0 AND -pos > char_length(s) THEN NULL
    ELSE nullif(CASE WHEN len IS NULL
                     THEN substr(s, CASE WHEN pos = 0 THEN 1 WHEN pos < 0 THEN char_length(s) + trunc(pos)::int + 1 ELSE trunc(pos)::int END)
                     ELSE substr(s, CASE WHEN pos = 0 THEN 1 WHEN pos < 0 THEN char_length(s) + trunc(pos)::int + 1 ELSE trunc(pos)::int END, trunc(len)::int) END, '')
  END $f$;
CREATE OR REPLACE FUNCTION ora_substr(n numeric, pos numeric, len numeric DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT ora_substr(ora_tochar(n), pos, len) $f$;

CREATE OR REPLACE FUNCTION ora_lpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT nullif(lpad(s, trunc(n)::int, pad), '') $f$;
CREATE OR REPLACE FUNCTION ora_lpad(v numeric, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT ora_lpad(ora_tochar(v), n, pad) $f$;
CREATE OR REPLACE FUNCTION ora_rpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT nullif(rpad(s, trunc(n)::int, pad), '') $f$;
CREATE OR REPLACE FUNCTION ora_rpad(v numeric, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT ora_rpad(ora_tochar(v), n, pad) $f$;

CREATE OR REPLACE FUNCTION ora_replace(s text, a text, b text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT CASE WHEN a IS NULL THEN s ELSE nullif(replace(s, a, coalesce(b, '')), '') END $f$;
CREATE OR REPLACE FUNCTION ora_trim(s text) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT nullif(btrim(s), '') $f$;
CREATE OR REPLACE FUNCTION ora_ltrim(s text, chars text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT nullif(ltrim(s, chars), '') $f$;
CREATE OR REPLACE FUNCTION ora_rtrim(s text, chars text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT nullif(rtrim(s, chars), '') $f$;
CREATE OR REPLACE FUNCTION ora_translate(s text, a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT nullif(translate(s, a, b), '') $f$;

-- MOD(x, 0) is x.
CREATE OR REPLACE FUNCTION ora_mod(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$f$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $f$;

-- The session's clock when it has one of its own (korva.sysdate), else the server's.
CREATE OR REPLACE FUNCTION ora_sysdate() RETURNS timestamp LANGUAGE sql STABLE AS
$f$ SELECT coalesce(nullif(current_setting('korva.sysdate', true), '')::timestamp, localtimestamp(0)) $f$;

CREATE OR REPLACE FUNCTION ora_connect_loop() RETURNS tid[] LANGUAGE plpgsql AS $f$
BEGIN
  PERFORM ora_raise(1436, 'CONNECT BY loop in user data');
  RETURN NULL;
END $f$;

-- The declared type of a column holds on every write.
CREATE OR REPLACE FUNCTION ora_fits(v text, size int, col text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  IF char_length(v) > size THEN
    PERFORM ora_raise(12899, 'value too large for column "' || replace(col, '.', '"."') || '" (actual: '
                             || char_length(v) || ', maximum: ' || size || ')');
  END IF;
  RETURN true;
END $f$;
CREATE OR REPLACE FUNCTION ora_fits(v numeric, prec int, scale int) RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  IF prec > 0 AND abs(round(v, greatest(scale, 0))) >= 10::numeric ^ (prec - greatest(scale, 0)) THEN
    PERFORM ora_raise(1438, 'value larger than specified precision allowed for this column');
  END IF;
  RETURN true;
END $f$;

-- A temporary table is a template (a table marked by its comment) of which every connection
-- makes its own temporary table when it starts; under the same name the own one is found
-- first. An index made on the own one goes on the template too (def: "[UNIQUE ]INDEX name
-- ON %s (cols)"); the template is not altered while connections hold their own.
CREATE OR REPLACE FUNCTION ora_template_of(tbl text) RETURNS regclass LANGUAGE sql STABLE AS $f$
  SELECT c.oid::regclass FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
   WHERE c.relname = tbl AND c.relpersistence = 'p' AND n.nspname = ANY (current_schemas(false))
   ORDER BY array_position(current_schemas(false), n.nspname) LIMIT 1 $f$;
CREATE OR REPLACE FUNCTION ora_temporary_index(tbl text, def text) RETURNS void LANGUAGE plpgsql AS $f$
DECLARE t regclass;
BEGIN
  IF to_regclass(format('pg_temp.%I', tbl)) IS NULL THEN RETURN; END IF;
  t := ora_template_of(tbl);
  IF t IS NOT NULL THEN EXECUTE 'CREATE ' || format(def, t); END IF;
END $f$;
CREATE OR REPLACE FUNCTION ora_not_temporary(tbl text) RETURNS void LANGUAGE plpgsql AS $f$
BEGIN
  IF to_regclass(format('pg_temp.%I', tbl)) IS NOT NULL THEN
    PERFORM ora_raise(14450, 'attempt to access a transactional temp table already in use');
  END IF;
END $f$;

CREATE TABLE IF NOT EXISTS "DUAL" ("DUMMY" varchar(1));
INSERT INTO "DUAL" SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM "DUAL");
