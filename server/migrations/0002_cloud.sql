-- Cloud saves: one row per game and identifier. The code is kept only as a
-- salted hash. Registers and object-record lines are stored one per line,
-- each ended by a line feed (no value holds one), ready for the download.
CREATE TABLE cloud_saves (
  game          VARCHAR(200) NOT NULL,
  ident         VARCHAR(200) NOT NULL,
  code_hash     VARCHAR(255) NOT NULL,
  registers     TEXT NOT NULL,
  location      TEXT NOT NULL,
  return_script TEXT NOT NULL,
  script        TEXT NOT NULL,
  objects       TEXT NOT NULL,
  updated       VARCHAR(32) NOT NULL,
  PRIMARY KEY (game, ident)
);
