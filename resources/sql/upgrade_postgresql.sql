-- The part of the upgrade that only PostgreSQL runs, after upgrade.sql.
--
-- Columns that older databases created shorter than they are now. SQLite
-- ignores the declared length of a VARCHAR, so it needs none of this (and has
-- no ALTER COLUMN). Widening to the length a column already has changes
-- nothing, so every statement may run again.

-- The controller of a schedule entry holds a user code.
ALTER TABLE SANCTION_PLANIFICATION ALTER COLUMN CONTROLEUR TYPE VARCHAR(50);

-- The values of a report column's filters: a long list of values under "in"
-- must fit. Changing a column to the type it has changes nothing.
ALTER TABLE REPPORT_ITEM ALTER COLUMN CONDITION1 TYPE TEXT;
ALTER TABLE REPPORT_ITEM ALTER COLUMN CONDITION2 TYPE TEXT;
