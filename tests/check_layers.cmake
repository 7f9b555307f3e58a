# Fails when an include runs back up the layers of the library:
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
if(failures)
  message(FATAL_ERROR "includes that run back up the layers:\n${failures}")
endif()
list(LENGTH sources count)
message(STATUS "includes point down the layers (${count} files)")
