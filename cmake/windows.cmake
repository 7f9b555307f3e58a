# Quorlin.dll: the frame logic over the Win32 platform, with the export table
# of api/quorlin.def and no runtime DLLs beside the system's.
add_library(quorlin_dll SHARED
  $<TARGET_OBJECTS:quorlin_core>
  platform/win32/clock.cpp
  platform/win32/dll_main.cpp
  platform/win32/msvc_members.cpp
  platform/win32/serial.cpp
  platform/win32/tcp.cpp
  platform/win32/usb.cpp
  api/quorlin.def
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
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/api/quorlin.def def_lines REGEX "^  [^;]")
set(def_names "")
foreach(line IN LISTS def_lines)
  string(REGEX REPLACE "^  \"?([^\" ]+)\"?.*$" "\\1" name "${line}")
  string(APPEND def_names "    \"${name}\",\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/generated/def_names.inc "${def_names}")

add_executable(quorlin_dll_test tests/windows/dll_test.cpp)
target_include_directories(quorlin_dll_test PRIVATE ${CMAKE_BINARY_DIR}/generated ${CMAKE_CURRENT_SOURCE_DIR})
target_link_options(quorlin_dll_test PRIVATE -static -static-libgcc -static-libstdc++ -municode)
set_target_properties(quorlin_dll_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
