# Fails when an include runs back up the layers of the library, or when a
# program under tools/ or bench/ includes more than its row below allows.
#
#   api/quorlin.h            the interface; it includes nothing of ours
#   ports/, families         gen2/ iso6b/ config/ calibration/ passthrough/:
#                            each includes its own folder and what lies below,
#                            never another of this row
#   protocol/                the one exchange
#   link/                    port table, module state, the gathering loop
#   platform/                the only OS seam; each backend includes only
#                            platform/*.h and its own folder
#   frame/                   pure frame facts: includes nothing of ours
#                            outside its own folder
#
# Every layer from link/ up may include api/quorlin.h, which declares the
# exports that it defines; platform/ and frame/ may not.
set(rank_frame 0)
set(rank_platform 1)
set(rank_link 2)
set(rank_protocol 3)
set(row ports gen2 iso6b config calibration passthrough)
foreach(folder IN LISTS row)
  set(rank_${folder} 4)
endforeach()

set(failures "")
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/frame/*.[ch]* ${ROOT}/platform/*.[ch]* ${ROOT}/link/*.[ch]* ${ROOT}/protocol/*.[ch]*
  ${ROOT}/ports/*.[ch]* ${ROOT}/gen2/*.[ch]* ${ROOT}/iso6b/*.[ch]* ${ROOT}/config/*.[ch]*
  ${ROOT}/calibration/*.[ch]* ${ROOT}/passthrough/*.[ch]* ${ROOT}/api/*.h)
list(FILTER sources EXCLUDE REGEX "CMakeLists\\.txt$|\\.cmake$")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" layer "${source}")
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" target "${included}")
    set(ok FALSE)
    if(layer STREQUAL "frame" AND target STREQUAL "frame")
      set(ok TRUE)
    elseif(layer STREQUAL "api" OR layer STREQUAL "frame")
      # Nothing of ours below the interface, nothing outside it in the leaf.
    elseif(included STREQUAL "api/quorlin.h")
      if(NOT layer STREQUAL "platform")
        set(ok TRUE)
      endif()
    elseif(layer STREQUAL "platform")
      string(REGEX MATCH "^platform/[^/]+/" backend "${source}")
      if(included MATCHES "^platform/[^/]+$" OR (backend AND included MATCHES "^${backend}"))
        set(ok TRUE)
      endif()
    elseif(DEFINED rank_${target})
      if(target STREQUAL layer OR rank_${target} LESS rank_${layer})
        set(ok TRUE)
      endif()
    endif()
    if(NOT ok)
      string(APPEND failures "  ${source} includes ${included}\n")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)

# The programs are clients, each allowed the includes of its row (regular
# expressions over the included path) and nothing else:
#
#   tools/cli/, tools/gateway/  the public interface, tools/common/, their own
#                               folder and, to decode the frames they show,
#                               frame/ and each family's command_codes.h
#   tools/sim/                  checks the library instead of sharing it: its
#                               own folder, tools/common/, frame/, each
#                               family's command_codes.h and the USB
#                               stand-in's message layout (the wire it serves)
#   tools/common/               frame/ and its own folder
#   bench/                      what a bench needs: the interface, its own
#                               folder, the simulator it measures against,
#                               the gateway's parts it measures,
#                               frame/ for its bare side, the fake platform
#                               and the module-state reset for the trace's
#                               cost, and the USB stand-in's layout
set(wire_contract "^frame/" "^(gen2|iso6b|config|calibration|passthrough)/command_codes\\.h$")
set(usb_layout "^platform/usb_driver\\.h$" "^platform/posix/usb_messages\\.h$")
set(client "^api/quorlin\\.h$" "^tools/common/" ${wire_contract})
set(allowed_tools_cli "^tools/cli/" ${client})
set(allowed_tools_gateway "^tools/gateway/" ${client})
set(allowed_tools_sim "^tools/sim/" "^tools/common/" ${wire_contract} ${usb_layout})
set(allowed_tools_common "^tools/common/" "^frame/")
set(allowed_bench "^bench/" "^api/quorlin\\.h$" "^tools/common/" "^tools/sim/" "^tools/gateway/" "^frame/"
  "^platform/fake/fake_platform\\.h$" "^link/module_state\\.h$" ${usb_layout})

file(GLOB_RECURSE programs RELATIVE ${ROOT} ${ROOT}/tools/*.[ch]* ${ROOT}/bench/*.[ch]*)
list(FILTER programs EXCLUDE REGEX "CMakeLists\\.txt$|\\.cmake$|README")
foreach(source IN LISTS programs)
  string(REGEX MATCH "^(tools/[^/]+|bench)/" row "${source}")
  string(REGEX REPLACE "/$" "" row "${row}")
  string(REPLACE "/" "_" row "${row}")
  if(NOT DEFINED allowed_${row})
    string(APPEND failures "  ${source} is in a program folder that has no row here\n")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    set(ok FALSE)
    foreach(pattern IN LISTS allowed_${row})
      if(included MATCHES "${pattern}")
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      string(APPEND failures "  ${source} includes ${included}\n")
    endif()
  endforeach()
endforeach()
list(LENGTH programs program_count)

if(failures)
  message(FATAL_ERROR "includes that run back up the layers:\n${failures}")
endif()
message(STATUS "includes point down the layers (${count} library files, "
  "${program_count} program files)")
