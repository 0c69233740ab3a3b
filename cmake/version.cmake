# The version the programs print with --version: `git describe --always
# --dirty` of the source tree, taken at build time rather than at configure
# time so a new commit or an edit shows without configuring again. A tree
# without its git history (a release tarball) prints the project's version.
#
# The header is rewritten only when its text changes, and Ninja restats it, so
# a build of an unchanged tree compiles and links nothing.
set(CORVANT_VERSION_DIR ${CMAKE_BINARY_DIR}/generated)
set(CORVANT_VERSION_HEADER ${CORVANT_VERSION_DIR}/corvant_version.h)
find_package(Git QUIET)
add_custom_target(corvant_version_header ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${CORVANT_VERSION_HEADER}
          -DFALLBACK=${PROJECT_VERSION} -DGIT=${GIT_EXECUTABLE} -P ${CMAKE_CURRENT_LIST_DIR}/write-version.cmake
  BYPRODUCTS ${CORVANT_VERSION_HEADER}
  VERBATIM)
# The four programs' main files include it; nothing else does, so a new
# version recompiles four small files.
add_library(corvant_version INTERFACE)
target_include_directories(corvant_version INTERFACE ${CORVANT_VERSION_DIR})
add_dependencies(corvant_version corvant_version_header)
