# Fails when clang-format would change any C or C++ source under ROOT.
file(GLOB_RECURSE sources
  ${ROOT}/api/*.h ${ROOT}/link/*.[ch]* ${ROOT}/protocol/*.[ch]* ${ROOT}/platform/*.[ch]*
  ${ROOT}/tools/*.[ch]* ${ROOT}/tests/*.[ch]* ${ROOT}/bench/*.[ch]* ${ROOT}/fuzz/*.[ch]*)
list(FILTER sources EXCLUDE REGEX "CMakeLists\\.txt$|\\.cmake$")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format would change the files above")
endif()
