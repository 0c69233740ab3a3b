# Writes OUTPUT, the header with CORVANT_VERSION, from `git describe` of
# SOURCE_DIR, or FALLBACK when SOURCE_DIR is not the top of a git work tree
# (an unpacked tarball inside some other repository must not take that
# repository's version). Leaves OUTPUT alone when its text would not change.
set(version "${FALLBACK}")
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      # A tag describes itself ("v0.2-5-g1a2b3c4"); without one, the commit's
      # short name is given beside the project's version.
      execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" describe --dirty
                      OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed AND described)
        string(REGEX REPLACE "^v([0-9])" "\\1" version "${described}")
      else()
        execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" describe --always --dirty
                        OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
        if(NOT failed AND described)
          set(version "${FALLBACK}-g${described}")
        endif()
      endif()
    endif()
  endif()
endif()
# A tag may hold a double quote; the header must stay C++.
string(REPLACE "\"" "'" version "${version}")
set(text "// Written by cmake/write-version.cmake at build time.\n#pragma once\n#define CORVANT_VERSION \"${version}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
