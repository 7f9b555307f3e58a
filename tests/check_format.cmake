# Fails when clang-format would change any C or C++ source under ROOT.
file(GLOB_RECURSE sources ${ROOT}/*.c ${ROOT}/*.h ${ROOT}/*.cpp)
list(FILTER sources EXCLUDE REGEX "^${ROOT}/build[^/]*/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format would change the files above")
endif()
