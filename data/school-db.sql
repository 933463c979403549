-- SPDX-License-Identifier: GPL-3.0-or-later
-- The class record on a school's PostgreSQL server: the tables of version 1 (as
-- record-schema.sql made them), then each later version's script in turn
-- (school-db-v2.sql, ...), which a school with an older database runs alone.
-- Run as the server's administrator, once, in a database of its own:
--
--   createdb velmora
--   psql -d velmora -v ON_ERROR_STOP=1 -f school-db.sql
--   psql -d velmora -c "SELECT * FROM velmora_create_machine_logins('lab', 15)"
--   psql -d velmora -c "CREATE ROLE maria LOGIN PASSWORD '...' IN ROLE velmora_teacher"
--   psql -d velmora -c "INSERT INTO teacher_class VALUES ('maria', 'Δ2')"
--   psql -d velmora -c "CREATE ROLE head LOGIN PASSWORD '...' IN ROLE velmora_admin"
--
-- What each role may do is said in school-db-v2.sql and in docs/record.md.
-- It stops, changing nothing, in a database that has the tables already. The
-- roles belong to the whole server: where they exist (a second school database
-- on one server), they are used as they are.

\set ON_ERROR_STOP on
BEGIN;

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'velmora_pupil') THEN
        CREATE ROLE velmora_pupil NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'velmora_teacher') THEN
        CREATE ROLE velmora_teacher NOLOGIN;
    END IF;
END
$$;

CREATE TABLE schema_version (
    version integer NOT NULL
);

CREATE TABLE pupil (
    id text PRIMARY KEY,
    class text NOT NULL,
    name text NOT NULL,
    added_at timestamptz NOT NULL,
    UNIQUE (class, name)
);

CREATE TABLE exercise (
    id text PRIMARY KEY,
    pupil_id text NOT NULL REFERENCES pupil (id) ON DELETE CASCADE,
    machine text NOT NULL,
    version text NOT NULL,
    started_at timestamptz NOT NULL,
    ended_at timestamptz NOT NULL,
    mode text NOT NULL CHECK (mode IN ('typed', 'random')),
    dividend_digits integer,
    divisor_digits integer,
    pace text NOT NULL CHECK (pace IN ('slow', 'normal', 'fast')),
    dividend integer NOT NULL,
    divisor integer NOT NULL,
    quotient integer NOT NULL,
    remainder integer NOT NULL,
    finished boolean NOT NULL,
    quotient_digits integer NOT NULL,
    too_large integer NOT NULL,
    too_small integer NOT NULL,
    refused_product_digits integer NOT NULL,
    refused_difference_digits integer NOT NULL,
    backs integer NOT NULL,
    helps integer NOT NULL,
    seconds double precision NOT NULL
);

CREATE INDEX exercise_by_pupil ON exercise (pupil_id, started_at);
CREATE INDEX exercise_by_time ON exercise (started_at);

CREATE TABLE step (
    exercise_id text NOT NULL REFERENCES exercise (id) ON DELETE CASCADE,
    seq integer NOT NULL,
    ms integer NOT NULL,
    kind text NOT NULL CHECK (kind IN ('quotient', 'product', 'difference', 'back', 'help')),
    place integer,
    typed integer,
    expected integer,
    taken boolean,
    PRIMARY KEY (exercise_id, seq)
);

-- The teacher's share of quotient positions right at the first digit looks up
-- only the few quotient digits that were wrong.
CREATE INDEX step_wrong_quotient ON step (exercise_id, place)
    WHERE kind = 'quotient' AND typed <> expected;

INSERT INTO schema_version (version) VALUES (1);

REVOKE ALL ON schema_version, pupil, exercise, step FROM PUBLIC;

COMMIT;

-- Version 2: the rights, the checks, the functions the machines write through.
\ir school-db-v2.sql
