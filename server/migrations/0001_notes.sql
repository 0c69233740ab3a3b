-- The schema's version table is created by the server itself before any
-- migration runs. Each file here is applied once, in the order of its number,
-- inside one transaction. Statements are separated by semicolons at line ends.

-- Online notes: one row per note, numbered from 1 per game and category.
CREATE TABLE notes (
  game     VARCHAR(200) NOT NULL,
  category VARCHAR(200) NOT NULL,
  number   INTEGER NOT NULL,
  author   VARCHAR(200) NOT NULL,
  ident    VARCHAR(200) NOT NULL,
  body     TEXT NOT NULL,
  created  VARCHAR(32) NOT NULL,
  PRIMARY KEY (game, category, number)
);
