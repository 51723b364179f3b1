# Writes OUT, the header that names this build: the project's version and,
# in a git checkout, its revision ("-dirty" with uncommitted changes).  The
# file is rewritten only when that changes, so that nothing else rebuilds.
set(revision "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --always --dirty
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(revision "")
  endif()
endif()
set(text "#define CONFORMIST_VERSION \"${VERSION}\"\n#define CONFORMIST_REVISION \"${revision}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()
