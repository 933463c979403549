-- SPDX-License-Identifier: GPL-3.0-or-later
-- The class record on a school's server, version 1 to version 2. school-db.sql
-- runs it after making the tables; a school whose database is of version 1 runs
-- it alone, as the role that owns the tables (the one that ran school-db.sql,
-- usually postgres), once, every exercise kept:
--
--   sudo -u postgres psql -d velmora -v ON_ERROR_STOP=1 -f school-db-v2.sql
--
-- It stops, changing nothing, in a database of another version. In one
-- transaction:
--
-- * Roles. velmora_pupil (the machines' logins) has no right on any table: it
--   reads the names of one class and records exercises only through the
--   functions below, which check every value. velmora_add_pupils, granted to
--   velmora_pupil or to some machines' logins, lets the functions add a name
--   (add_pupils=true). velmora_teacher reads and changes the pupils of its own
--   classes (teacher_class), reads their exercises and steps, and removes a
--   pupil, a class or a period, never one exercise or step. velmora_admin, the
--   head teacher, is a teacher of every class and says in teacher_class who
--   teaches which.
-- * Checks on the tables (a second wall behind the functions), so that no role
--   stores what a tutor could not have made: they hold for the rows written
--   from now on; rows of version 1 stay as they are (the teacher's program
--   shows an impossible one as "χαλασμένη εγγραφή").
-- * Names in Unicode NFC: two spellings of one name become one pupil, their
--   exercises together.
-- * removed_pupil: a removed pupil's id, key and time, no name, so that an
--   exercise of theirs still waiting in a machine's outbox is dropped and the
--   pupil never made again.
--
-- The bounds are those of record/ExerciseCheck.h; a change there is a change here.

\set ON_ERROR_STOP on
BEGIN;

DO $$
BEGIN
    IF (SELECT max(version) FROM schema_version) IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION 'Η βάση δεν είναι στη μορφή 1 του αρχείου της τάξης· δεν αλλάζει.';
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'velmora_pupil') THEN
        CREATE ROLE velmora_pupil NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'velmora_teacher') THEN
        CREATE ROLE velmora_teacher NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'velmora_add_pupils') THEN
        CREATE ROLE velmora_add_pupils NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'velmora_admin') THEN
        CREATE ROLE velmora_admin NOLOGIN;
    END IF;
END
$$;
GRANT velmora_teacher TO velmora_admin;

-- Where version 1 let machines add names (INSERT on pupil), they still may.
DO $$
DECLARE
    grantee name;
BEGIN
    FOR grantee IN
        SELECT r.rolname
        FROM pg_class c, aclexplode(c.relacl) a, pg_roles r
        WHERE c.oid = 'pupil'::regclass AND a.privilege_type = 'INSERT'
          AND r.oid = a.grantee AND pg_has_role(r.oid, 'velmora_pupil', 'MEMBER')
          AND NOT pg_has_role(r.oid, 'velmora_teacher', 'MEMBER')
    LOOP
        EXECUTE format('GRANT velmora_add_pupils TO %I', grantee);
    END LOOP;
END
$$;

-- No right on any table but what follows, for anyone.
DO $$
DECLARE
    grantee name;
BEGIN
    FOR grantee IN
        SELECT DISTINCT r.rolname
        FROM pg_class c, aclexplode(c.relacl) a, pg_roles r
        WHERE c.oid IN ('schema_version'::regclass, 'pupil'::regclass,
                        'exercise'::regclass, 'step'::regclass)
          AND r.oid = a.grantee AND r.oid <> c.relowner
    LOOP
        EXECUTE format('REVOKE ALL ON schema_version, pupil, exercise, step FROM %I', grantee);
    END LOOP;
END
$$;
REVOKE ALL ON schema_version, pupil, exercise, step FROM PUBLIC;

-- Names in NFC; where both spellings of a name are in a class, the decomposed
-- one's exercises go to the other and it goes.
UPDATE exercise e SET pupil_id = twin.id
FROM pupil p, pupil twin
WHERE e.pupil_id = p.id AND p.name <> normalize(p.name, NFC)
  AND twin.class = p.class AND twin.name = normalize(p.name, NFC);
DELETE FROM pupil p USING pupil twin
WHERE p.name <> normalize(p.name, NFC) AND twin.class = p.class
  AND twin.name = normalize(p.name, NFC);
UPDATE pupil SET name = normalize(name, NFC), class = normalize(class, NFC)
WHERE name <> normalize(name, NFC) OR class <> normalize(class, NFC);

-- The second wall: what a tutor can make. NOT VALID keeps the rows of version 1.
ALTER TABLE pupil
    ADD CONSTRAINT pupil_sound CHECK (
        char_length(id) BETWEEN 1 AND 64 AND char_length(class) <= 40
        AND char_length(name) BETWEEN 1 AND 40 AND name = btrim(name)
        AND name !~ '[[:cntrl:]]' AND class !~ '[[:cntrl:]]'
        AND name IS NFC NORMALIZED AND class IS NFC NORMALIZED) NOT VALID;

ALTER TABLE exercise
    ADD CONSTRAINT exercise_pair CHECK (
        divisor BETWEEN 1 AND 999 AND dividend BETWEEN divisor AND 999999
        AND CASE WHEN divisor BETWEEN 1 AND 999
                 THEN quotient = dividend / divisor AND remainder = dividend % divisor
                 ELSE false END) NOT VALID,
    ADD CONSTRAINT exercise_digits CHECK (
        CASE mode
            WHEN 'typed' THEN dividend_digits IS NULL AND divisor_digits IS NULL
            ELSE dividend_digits = char_length(dividend::text)
                 AND divisor_digits = char_length(divisor::text)
                 AND dividend_digits BETWEEN 2 AND 6 AND divisor_digits < dividend_digits
                 AND divisor_digits <= 3
        END) NOT VALID,
    ADD CONSTRAINT exercise_counts CHECK (
        quotient_digits BETWEEN 0 AND 5000 AND too_large BETWEEN 0 AND 5000
        AND too_small BETWEEN 0 AND 5000 AND too_large + too_small <= quotient_digits
        AND refused_product_digits BETWEEN 0 AND 5000
        AND refused_difference_digits BETWEEN 0 AND 5000
        AND backs BETWEEN 0 AND 5000 AND helps BETWEEN 0 AND 5000) NOT VALID,
    ADD CONSTRAINT exercise_times CHECK (
        ended_at >= started_at AND started_at >= '2000-01-01'
        AND seconds BETWEEN 0 AND 28800) NOT VALID,
    ADD CONSTRAINT exercise_texts CHECK (
        char_length(id) = 36 AND char_length(machine) <= 255
        AND char_length(version) <= 40) NOT VALID;

ALTER TABLE step
    ADD CONSTRAINT step_sound CHECK (
        seq BETWEEN 1 AND 5000 AND ms BETWEEN 0 AND 28801000
        AND CASE WHEN kind IN ('back', 'help')
                 THEN place IS NULL AND typed IS NULL AND expected IS NULL AND taken IS NULL
                 ELSE place BETWEEN 0 AND 40 AND typed BETWEEN 0 AND 9
                      AND expected BETWEEN 0 AND 9 AND taken IS NOT NULL
            END) NOT VALID;

-- A removed pupil: the id, a key that the server alone can make again from the
-- class and the name (a keyed SHA-256; the key is in velmora_secret, which no
-- login reads), and the time. No name.
CREATE TABLE removed_pupil (
    pupil_id text PRIMARY KEY,
    pupil_key text NOT NULL,
    removed_at timestamptz NOT NULL
);
CREATE INDEX removed_pupil_by_key ON removed_pupil (pupil_key, removed_at);

CREATE TABLE velmora_secret (
    secret text NOT NULL
);
INSERT INTO velmora_secret
SELECT gen_random_uuid()::text || gen_random_uuid()::text;

-- Which classes each teacher's login reads and changes; velmora_admin's
-- members read all and fill this table.
CREATE TABLE teacher_class (
    role_name name NOT NULL,
    class text NOT NULL CHECK (char_length(class) <= 40),
    PRIMARY KEY (role_name, class)
);

REVOKE ALL ON removed_pupil, velmora_secret, teacher_class FROM PUBLIC;

CREATE FUNCTION velmora_pupil_key(p_class text, p_name text) RETURNS text
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public
AS $$
    SELECT encode(sha256(convert_to((SELECT secret FROM public.velmora_secret LIMIT 1)
                                    || p_class || E'\n' || p_name, 'UTF8')), 'hex')
$$;
REVOKE ALL ON FUNCTION velmora_pupil_key(text, text) FROM PUBLIC;

-- Whether the session's role may see a class: the head teacher every one.
CREATE FUNCTION velmora_teaches(p_class text) RETURNS boolean
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public
AS $$
    SELECT pg_has_role(session_user, 'velmora_admin', 'MEMBER')
        OR EXISTS (SELECT FROM public.teacher_class t
                   WHERE t.class = p_class AND t.role_name = session_user)
$$;
REVOKE ALL ON FUNCTION velmora_teaches(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION velmora_teaches(text) TO velmora_teacher;

-- A pupil removed leaves a tombstone, whoever removes it and however (the
-- pupil alone, the class, a cascade).
CREATE FUNCTION velmora_tombstone() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public
AS $$
BEGIN
    INSERT INTO public.removed_pupil (pupil_id, pupil_key, removed_at)
    VALUES (OLD.id, public.velmora_pupil_key(OLD.class, OLD.name), now())
    ON CONFLICT (pupil_id) DO UPDATE SET removed_at = EXCLUDED.removed_at;
    RETURN OLD;
END
$$;
REVOKE ALL ON FUNCTION velmora_tombstone() FROM PUBLIC;
CREATE TRIGGER pupil_removed AFTER DELETE ON pupil
    FOR EACH ROW EXECUTE FUNCTION velmora_tombstone();

-- A name as the tutor takes it, or NULL: trimmed, 1 to 40 characters, no
-- control characters, in NFC.
CREATE FUNCTION velmora_sound_name(p_name text) RETURNS text
    LANGUAGE sql IMMUTABLE SET search_path = pg_catalog
AS $$
    SELECT CASE WHEN p_name IS NOT NULL AND char_length(p_name) <= 200
                     AND char_length(btrim(p_name)) BETWEEN 1 AND 40
                     AND p_name !~ '[[:cntrl:]]'
                THEN normalize(btrim(p_name), NFC) END
$$;

-- The class as the machines' configuration names it, or NULL.
CREATE FUNCTION velmora_sound_class(p_class text) RETURNS text
    LANGUAGE sql IMMUTABLE SET search_path = pg_catalog
AS $$
    SELECT CASE WHEN p_class IS NOT NULL AND char_length(p_class) <= 40
                     AND p_class !~ '[[:cntrl:]]'
                THEN normalize(p_class, NFC) END
$$;

-- The pupils' functions. Each refuses with a Greek sentence (SQLSTATE 23514,
-- check_violation), which the tutor keeps beside the exercise in its outbox.

-- The names of one class, and nothing else: no id, no other class.
CREATE FUNCTION velmora_class_names(p_class text) RETURNS TABLE (name text)
    LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public
AS $$
DECLARE
    c text := public.velmora_sound_class(p_class);
BEGIN
    IF c IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'check_violation',
            MESSAGE = 'Το όνομα της τάξης δεν είναι δεκτό.';
    END IF;
    RETURN QUERY SELECT p.name FROM public.pupil p WHERE p.class = c;
END
$$;

-- Adds a name to a class where the machine may (velmora_add_pupils); true when
-- it was not there.
CREATE FUNCTION velmora_add_pupil(p_class text, p_name text) RETURNS boolean
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public
AS $$
DECLARE
    c text := public.velmora_sound_class(p_class);
    n text := public.velmora_sound_name(p_name);
    added integer;
BEGIN
    IF c IS NULL OR n IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'check_violation',
            MESSAGE = 'Το όνομα του μαθητή ή της τάξης δεν είναι δεκτό.';
    END IF;
    IF NOT pg_has_role(session_user, 'velmora_add_pupils', 'MEMBER') THEN
        RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege',
            MESSAGE = 'Αυτό το μηχάνημα δεν προσθέτει ονόματα στην τάξη (permission denied).';
    END IF;
    INSERT INTO public.pupil (id, class, name, added_at)
    VALUES (gen_random_uuid()::text, c, n, now())
    ON CONFLICT (class, name) DO NOTHING;
    GET DIAGNOSTICS added = ROW_COUNT;
    RETURN added > 0;
END
$$;

-- One exercise with all its steps, as a tutor worked it. Answers 'written',
-- 'already' (this id is stored: nothing changes) or 'removed' (its pupil was
-- removed after it began: it is dropped). Anything a tutor could not have made
-- is refused.
CREATE FUNCTION velmora_record_exercise(
    p_id text, p_class text, p_name text, p_machine text, p_version text,
    p_started_at timestamptz, p_ended_at timestamptz, p_mode text,
    p_dividend_digits integer, p_divisor_digits integer, p_pace text,
    p_dividend integer, p_divisor integer, p_quotient integer, p_remainder integer,
    p_finished boolean, p_quotient_digits integer, p_too_large integer,
    p_too_small integer, p_refused_product_digits integer,
    p_refused_difference_digits integer, p_backs integer, p_helps integer,
    p_seconds double precision, p_steps json) RETURNS text
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public
AS $$
DECLARE
    c text := public.velmora_sound_class(p_class);
    n text := public.velmora_sound_name(p_name);
    pupil text;
    step_count integer;
    s record;
    last_ms bigint := 0;
    quotients integer := 0;
    wrong_quotients integer := 0;
    refused_products integer := 0;
    refused_differences integer := 0;
    back_count integer := 0;
    help_count integer := 0;
    reason text;
BEGIN
    IF p_id IS NULL OR p_id !~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' THEN
        reason := 'το κλειδί της άσκησης δεν είναι UUID';
    ELSIF c IS NULL OR n IS NULL THEN
        reason := 'το όνομα του μαθητή ή της τάξης δεν είναι δεκτό';
    ELSIF p_machine IS NULL OR char_length(p_machine) > 255 OR p_version IS NULL
          OR char_length(p_version) > 40 THEN
        reason := 'το όνομα του μηχανήματος ή η έκδοση είναι πολύ μακριά';
    ELSIF p_divisor IS NULL OR p_dividend IS NULL OR p_divisor NOT BETWEEN 1 AND 999
          OR p_dividend NOT BETWEEN p_divisor AND 999999 THEN
        reason := 'η διαίρεση δεν είναι από αυτές που δίνει το πρόγραμμα';
    ELSIF p_quotient IS DISTINCT FROM p_dividend / p_divisor
          OR p_remainder IS DISTINCT FROM p_dividend % p_divisor THEN
        reason := 'το πηλίκο ή το υπόλοιπο δεν είναι σωστό';
    ELSIF p_mode IS NULL OR p_mode NOT IN ('typed', 'random')
          OR p_pace IS NULL OR p_pace NOT IN ('slow', 'normal', 'fast')
          OR (p_mode = 'typed' AND (p_dividend_digits IS NOT NULL OR p_divisor_digits IS NOT NULL))
          OR (p_mode = 'random' AND (p_dividend_digits IS DISTINCT FROM char_length(p_dividend::text)
              OR p_divisor_digits IS DISTINCT FROM char_length(p_divisor::text)
              OR p_dividend_digits NOT BETWEEN 2 AND 6 OR p_divisor_digits > 3
              OR p_divisor_digits >= p_dividend_digits)) THEN
        reason := 'ο τρόπος, ο ρυθμός ή τα ψηφία της άσκησης δεν είναι δεκτά';
    ELSIF p_finished IS NULL OR p_quotient_digits IS NULL OR p_too_large IS NULL
          OR p_too_small IS NULL OR p_refused_product_digits IS NULL
          OR p_refused_difference_digits IS NULL OR p_backs IS NULL OR p_helps IS NULL
          OR least(p_quotient_digits, p_too_large, p_too_small, p_refused_product_digits,
                   p_refused_difference_digits, p_backs, p_helps) < 0
          OR greatest(p_quotient_digits, p_too_large, p_too_small, p_refused_product_digits,
                      p_refused_difference_digits, p_backs, p_helps) > 5000
          OR p_too_large + p_too_small > p_quotient_digits THEN
        reason := 'οι μετρήσεις της άσκησης δεν είναι δεκτές';
    ELSIF p_started_at IS NULL OR p_ended_at IS NULL OR p_ended_at < p_started_at
          OR p_started_at > now() + interval '1 day' OR p_ended_at > now() + interval '1 day'
          OR p_started_at < now() - interval '1 year' THEN
        reason := 'οι ώρες της άσκησης δεν ταιριάζουν με το ρολόι του διακομιστή';
    ELSIF p_seconds IS NULL OR p_seconds = 'NaN'::double precision OR p_seconds < 0
          OR p_seconds > 28800 THEN
        reason := 'η διάρκεια της άσκησης δεν είναι δεκτή';
    ELSIF p_steps IS NULL OR json_typeof(p_steps) <> 'array' THEN
        reason := 'τα βήματα της άσκησης λείπουν';
    END IF;
    IF reason IS NULL THEN
        step_count := json_array_length(p_steps);
        IF step_count > 5000 THEN
            reason := 'η άσκηση έχει περισσότερα βήματα από όσα γίνονται';
        END IF;
    END IF;
    IF reason IS NOT NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'check_violation',
            MESSAGE = 'Ο διακομιστής δεν δέχεται την άσκηση: ' || reason || '.';
    END IF;

    IF EXISTS (SELECT FROM public.exercise e WHERE e.id = p_id) THEN
        RETURN 'already';
    END IF;
    -- Begun before its pupil was removed: dropped, and the pupil not made again.
    IF EXISTS (SELECT FROM public.removed_pupil r
               WHERE r.pupil_key = public.velmora_pupil_key(c, n)
                 AND r.removed_at > p_started_at) THEN
        RETURN 'removed';
    END IF;
    SELECT p.id INTO pupil FROM public.pupil p WHERE p.class = c AND p.name = n;
    IF pupil IS NULL THEN
        IF NOT pg_has_role(session_user, 'velmora_add_pupils', 'MEMBER') THEN
            -- Not for good: the teacher may add the name, and the next start sends it.
            RAISE EXCEPTION USING ERRCODE = 'foreign_key_violation',
                MESSAGE = 'Ο διακομιστής δεν δέχεται την άσκηση: ο μαθητής «' || n ||
                          '» δεν είναι στην τάξη «' || c || '».';
        END IF;
        INSERT INTO public.pupil (id, class, name, added_at)
        VALUES (gen_random_uuid()::text, c, n, now())
        ON CONFLICT (class, name) DO NOTHING;
        SELECT p.id INTO pupil FROM public.pupil p WHERE p.class = c AND p.name = n;
    END IF;

    INSERT INTO public.exercise VALUES (
        p_id, pupil, p_machine, p_version, p_started_at, p_ended_at, p_mode,
        p_dividend_digits, p_divisor_digits, p_pace, p_dividend, p_divisor, p_quotient,
        p_remainder, p_finished, p_quotient_digits, p_too_large, p_too_small,
        p_refused_product_digits, p_refused_difference_digits, p_backs, p_helps, p_seconds);

    -- The steps of this exercise alone, in order, each one a tutor's.
    FOR s IN SELECT e.value AS v, e.ordinality AS at
             FROM json_array_elements(p_steps) WITH ORDINALITY e LOOP
        IF json_typeof(s.v) <> 'object'
           OR json_typeof(s.v -> 'seq') IS DISTINCT FROM 'number'
           OR json_typeof(s.v -> 'ms') IS DISTINCT FROM 'number'
           OR json_typeof(s.v -> 'kind') IS DISTINCT FROM 'string'
           OR (s.v ->> 'seq') !~ '^[0-9]{1,4}$' OR (s.v ->> 'seq')::integer <> s.at
           OR (s.v ->> 'ms') !~ '^[0-9]{1,8}$' OR (s.v ->> 'ms')::bigint < last_ms
           OR (s.v ->> 'ms')::bigint > 28801000 THEN
            reason := 'τα βήματα δεν είναι στη σειρά τους';
        ELSIF (s.v ->> 'kind') IN ('back', 'help') THEN
            IF coalesce(json_typeof(s.v -> 'place'), 'null') <> 'null'
               OR coalesce(json_typeof(s.v -> 'typed'), 'null') <> 'null'
               OR coalesce(json_typeof(s.v -> 'expected'), 'null') <> 'null'
               OR coalesce(json_typeof(s.v -> 'taken'), 'null') <> 'null' THEN
                reason := 'ένα βήμα «Πίσω» ή «Βοήθεια» έχει ψηφίο';
            END IF;
        ELSIF (s.v ->> 'kind') IN ('quotient', 'product', 'difference') THEN
            IF coalesce(s.v ->> 'place', '') !~ '^[0-9]{1,2}$' OR (s.v ->> 'place')::integer > 40
               OR coalesce(s.v ->> 'typed', '') !~ '^[0-9]$'
               OR coalesce(s.v ->> 'expected', '') !~ '^[0-9]$'
               OR json_typeof(s.v -> 'taken') IS DISTINCT FROM 'boolean' THEN
                reason := 'ένα ψηφίο βήματος δεν είναι δεκτό';
            END IF;
        ELSE
            reason := 'ένα βήμα είναι άγνωστου είδους';
        END IF;
        IF reason IS NOT NULL THEN
            RAISE EXCEPTION USING ERRCODE = 'check_violation',
                MESSAGE = 'Ο διακομιστής δεν δέχεται την άσκηση: ' || reason ||
                          ' (βήμα ' || s.at || ').';
        END IF;
        last_ms := (s.v ->> 'ms')::bigint;
        CASE s.v ->> 'kind'
            WHEN 'quotient' THEN
                quotients := quotients + 1;
                IF (s.v ->> 'typed') <> (s.v ->> 'expected') THEN
                    wrong_quotients := wrong_quotients + 1;
                END IF;
            WHEN 'product' THEN
                IF NOT (s.v ->> 'taken')::boolean THEN
                    refused_products := refused_products + 1;
                END IF;
            WHEN 'difference' THEN
                IF NOT (s.v ->> 'taken')::boolean THEN
                    refused_differences := refused_differences + 1;
                END IF;
            WHEN 'back' THEN
                back_count := back_count + 1;
            ELSE
                help_count := help_count + 1;
        END CASE;
        INSERT INTO public.step VALUES (
            p_id, s.at, (s.v ->> 'ms')::integer, s.v ->> 'kind',
            (s.v ->> 'place')::integer, (s.v ->> 'typed')::integer,
            (s.v ->> 'expected')::integer, (s.v ->> 'taken')::boolean);
    END LOOP;
    IF quotients <> p_quotient_digits OR refused_products <> p_refused_product_digits
       OR refused_differences <> p_refused_difference_digits OR back_count <> p_backs
       OR help_count <> p_helps OR p_too_large + p_too_small > wrong_quotients THEN
        RAISE EXCEPTION USING ERRCODE = 'check_violation',
            MESSAGE = 'Ο διακομιστής δεν δέχεται την άσκηση: οι μετρήσεις δεν ταιριάζουν με τα βήματα.';
    END IF;
    RETURN 'written';
END
$$;

REVOKE ALL ON FUNCTION velmora_class_names(text), velmora_add_pupil(text, text),
    velmora_record_exercise(text, text, text, text, text, timestamptz, timestamptz, text,
        integer, integer, text, integer, integer, integer, integer, boolean, integer,
        integer, integer, integer, integer, integer, integer, double precision, json)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION velmora_class_names(text), velmora_add_pupil(text, text),
    velmora_record_exercise(text, text, text, text, text, timestamptz, timestamptz, text,
        integer, integer, text, integer, integer, integer, integer, boolean, integer,
        integer, integer, integer, integer, integer, integer, double precision, json)
    TO velmora_pupil;

-- The teachers' functions: a whole period of a class removed at once.
CREATE FUNCTION velmora_remove_exercises_before(p_class text, p_before timestamptz)
    RETURNS integer
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public
AS $$
DECLARE
    removed integer;
BEGIN
    IF NOT public.velmora_teaches(p_class) THEN
        RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege',
            MESSAGE = 'Η τάξη «' || p_class || '» δεν είναι δική σας (permission denied).';
    END IF;
    DELETE FROM public.exercise e USING public.pupil p
    WHERE p.id = e.pupil_id AND p.class = p_class AND e.started_at < p_before;
    GET DIAGNOSTICS removed = ROW_COUNT;
    RETURN removed;
END
$$;
REVOKE ALL ON FUNCTION velmora_remove_exercises_before(text, timestamptz) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION velmora_remove_exercises_before(text, timestamptz)
    TO velmora_teacher;

-- One login per machine: prefix01 ... prefixNN in velmora_pupil, a connection
-- limit each, each with a new random password, returned here once (for the
-- machine's ~/.pgpass) and stored by the server only as its hash. A login that
-- exists gets a new password. Run by a role with CREATEROLE (postgres).
CREATE FUNCTION velmora_create_machine_logins(prefix text, how_many integer)
    RETURNS TABLE (login name, password text)
    LANGUAGE plpgsql SET search_path = pg_catalog, public
AS $$
DECLARE
    i integer;
BEGIN
    IF prefix IS NULL OR prefix !~ '^[a-z][a-z0-9_]{0,20}$' THEN
        RAISE EXCEPTION 'Το πρόθεμα «%» δεν είναι δεκτό: λατινικά πεζά, ψηφία, _.', prefix;
    END IF;
    IF how_many IS NULL OR how_many NOT BETWEEN 1 AND 99 THEN
        RAISE EXCEPTION 'Τα μηχανήματα είναι από 1 έως 99.';
    END IF;
    FOR i IN 1 .. how_many LOOP
        login := prefix || lpad(i::text, 2, '0');
        password := replace(gen_random_uuid()::text, '-', '');
        IF EXISTS (SELECT FROM pg_roles r WHERE r.rolname = login) THEN
            IF NOT pg_has_role(login, 'velmora_pupil', 'MEMBER')
               OR pg_has_role(login, 'velmora_teacher', 'MEMBER') THEN
                RAISE EXCEPTION 'Ο ρόλος % υπάρχει ήδη και δεν είναι μηχανήματος.', login;
            END IF;
            EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L CONNECTION LIMIT 4', login, password);
        ELSE
            EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L CONNECTION LIMIT 4 IN ROLE velmora_pupil',
                           login, password);
        END IF;
        RETURN NEXT;
    END LOOP;
END
$$;
REVOKE ALL ON FUNCTION velmora_create_machine_logins(text, integer) FROM PUBLIC;

-- Row-level security: a teacher's login sees and changes the rows of its own
-- classes; the head teacher all. The machines' functions and the tables'
-- owner are not held by it.
ALTER TABLE pupil ENABLE ROW LEVEL SECURITY;
ALTER TABLE exercise ENABLE ROW LEVEL SECURITY;
ALTER TABLE step ENABLE ROW LEVEL SECURITY;
ALTER TABLE teacher_class ENABLE ROW LEVEL SECURITY;

CREATE POLICY own_classes ON pupil TO velmora_teacher
    USING (velmora_teaches(class)) WITH CHECK (velmora_teaches(class));
CREATE POLICY own_classes ON exercise FOR SELECT TO velmora_teacher
    USING (EXISTS (SELECT FROM pupil p WHERE p.id = pupil_id));
CREATE POLICY own_classes ON step FOR SELECT TO velmora_teacher
    USING (EXISTS (SELECT FROM exercise e WHERE e.id = exercise_id));
CREATE POLICY own_rows ON teacher_class FOR SELECT TO velmora_teacher
    USING (role_name = session_user OR pg_has_role(session_user, 'velmora_admin', 'MEMBER'));
CREATE POLICY head_teacher ON teacher_class TO velmora_admin USING (true) WITH CHECK (true);

GRANT USAGE ON SCHEMA public TO velmora_pupil, velmora_teacher;
GRANT SELECT ON schema_version TO velmora_pupil, velmora_teacher;
GRANT SELECT ON pupil, exercise, step TO velmora_teacher;
GRANT INSERT, DELETE ON pupil TO velmora_teacher;
GRANT UPDATE (name, class) ON pupil TO velmora_teacher;
GRANT SELECT ON teacher_class TO velmora_teacher;
GRANT INSERT, UPDATE, DELETE ON teacher_class TO velmora_admin;

UPDATE schema_version SET version = 2;

COMMIT;
