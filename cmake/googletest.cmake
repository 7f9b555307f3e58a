# GoogleTest for the tests: the installed package, or, in a cross-build
# whose sysroot has none, Debian's googletest sources built with the cross
# compiler (its build gives GTest::gtest_main as the package does).
find_package(GTest QUIET)
set(QUORLIN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross-builds")
if(NOT GTest_FOUND AND CMAKE_CROSSCOMPILING AND EXISTS ${QUORLIN_GOOGLETEST_SOURCE}/CMakeLists.txt)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
elseif(NOT GTest_FOUND)
  find_package(GTest REQUIRED)
endif()
