-- SPDX-License-Identifier: GPL-3.0-or-later
-- The class record, version 2: the same text makes the tables on SQLite and on
-- PostgreSQL. Every column is described in docs/record.md. A store of version 1
-- is brought to version 2 by RecordStore::migrate (on a school's server by
-- school-db-v2.sql).
--
-- Identifiers are UUIDs written as text, made by the program, so that a record
-- kept in a machine's outbox keeps its key when it reaches the school's server
-- and a second send of it changes nothing. Times are ISO 8601 in UTC with their
-- offset ('2026-12-24T09:15:02.125+00:00'); on SQLite they are that text, which
-- sorts as time does.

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

-- A removed pupil: the id, a key made from the class and the name with the
-- store's secret, and the time; no name. An exercise begun before it is dropped
-- and never makes the pupil again. The secret is written by the program.
CREATE TABLE removed_pupil (
    pupil_id text PRIMARY KEY,
    pupil_key text NOT NULL,
    removed_at timestamptz NOT NULL
);

CREATE INDEX removed_pupil_by_key ON removed_pupil (pupil_key, removed_at);

CREATE TABLE velmora_secret (
    secret text NOT NULL
);

INSERT INTO schema_version (version) VALUES (2);
