# Quorlin.dll: the frame logic over the Win32 platform, with the export table
# made from api/exports.txt, a version resource, and no runtime DLLs beside
# the system's.
enable_language(RC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorlin.rc.in ${QUORLIN_GENERATED}/quorlin.rc @ONLY)
add_library(quorlin_dll SHARED
  $<TARGET_OBJECTS:quorlin_core>
  $<TARGET_OBJECTS:quorlin_platform_win32>
  ${QUORLIN_GENERATED}/quorlin.def
  ${QUORLIN_GENERATED}/quorlin.rc
)
target_include_directories(quorlin_dll PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/api)
target_compile_definitions(quorlin_dll PRIVATE QUORLIN_BUILDING)
target_link_libraries(quorlin_dll PRIVATE ws2_32 setupapi)
target_link_options(quorlin_dll PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(quorlin_dll PROPERTIES
  OUTPUT_NAME Quorlin
  PREFIX ""
  IMPORT_PREFIX ""
  IMPORT_SUFFIX ".lib"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# The Windows test program, run under Wine by tests/windows/run.sh.
add_executable(quorlin_dll_test tests/windows/dll_test.cpp)
target_include_directories(quorlin_dll_test PRIVATE ${QUORLIN_GENERATED} ${CMAKE_CURRENT_SOURCE_DIR})
target_link_options(quorlin_dll_test PRIVATE -static -static-libgcc -static-libstdc++ -municode)
target_link_libraries(quorlin_dll_test PRIVATE version advapi32)
set_target_properties(quorlin_dll_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
