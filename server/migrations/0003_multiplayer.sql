-- Multiplayer and chat. Times are seconds since 1970 taken from the
-- database's own clock, so that servers sharing one database agree on who has
-- gone silent.

-- The players of each group. A row stays after its player falls silent; the
-- lists leave out everyone not heard from within the player time-out.
CREATE TABLE mp_players (
  game      VARCHAR(200) NOT NULL,
  grp       VARCHAR(200) NOT NULL,
  name      VARCHAR(200) NOT NULL,
  location  VARCHAR(200) NOT NULL,
  tag       TEXT NOT NULL,
  last_seen BIGINT NOT NULL,
  PRIMARY KEY (game, grp, name)
);
CREATE INDEX mp_players_by_seen ON mp_players (game, last_seen);

-- The shared registers of each group.
CREATE TABLE mp_registers (
  game   VARCHAR(200) NOT NULL,
  grp    VARCHAR(200) NOT NULL,
  number INTEGER NOT NULL,
  value  TEXT NOT NULL,
  PRIMARY KEY (game, grp, number)
);

-- The shared objects of each group: the eight fields joined by '|'.
CREATE TABLE mp_objects (
  game   VARCHAR(200) NOT NULL,
  grp    VARCHAR(200) NOT NULL,
  number INTEGER NOT NULL,
  fields TEXT NOT NULL,
  PRIMARY KEY (game, grp, number)
);

-- Chat: messages are numbered per group (one counter row each, taken under a
-- row lock) and read per location.
CREATE TABLE mp_chat_counters (
  game        VARCHAR(200) NOT NULL,
  grp         VARCHAR(200) NOT NULL,
  last_number INTEGER NOT NULL,
  PRIMARY KEY (game, grp)
);
CREATE TABLE mp_messages (
  game     VARCHAR(200) NOT NULL,
  grp      VARCHAR(200) NOT NULL,
  number   INTEGER NOT NULL,
  location VARCHAR(200) NOT NULL,
  sender   VARCHAR(200) NOT NULL,
  body     TEXT NOT NULL,
  posted   BIGINT NOT NULL,
  PRIMARY KEY (game, grp, number)
);
CREATE INDEX mp_messages_by_location ON mp_messages (game, grp, location, number);
