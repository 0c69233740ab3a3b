# The server's sources, named once for the two builds that compile them: the
# server itself (server/CMakeLists.txt) and the fuzz build, which compiles
# what answers a request on its own, without the HTTP around it. Paths are
# relative to server/.
set(CORVANT_SERVER_HANDLING_SOURCES
  query.cpp
  database.cpp
  filestore.cpp
  endpoints.cpp
  fileendpoints.cpp
  requiredkeys.cpp
  noteendpoints.cpp
  password.cpp
  attemptlimit.cpp
  cloudendpoints.cpp
  multiplayer.cpp
  multiplayerendpoints.cpp
  chatendpoints.cpp)
set(CORVANT_SERVER_HTTP_SOURCES
  options.cpp
  requestlog.cpp
  ratelimit.cpp
  connectionguard.cpp
  httpserver.cpp)
# The database's schema steps, built into the program as :/migrations/.
set(CORVANT_SERVER_MIGRATIONS
  migrations/0001_notes.sql
  migrations/0002_cloud.sql
  migrations/0003_multiplayer.sql)
