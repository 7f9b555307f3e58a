# Writes OUTPUT, a C++ source that holds every file of the folder ROOT as
# bytes, in a table named by the header HEADER declares (path under ROOT,
# bytes, size), for a program that serves them with no files beside it.
# Run with cmake -P at build time: cmake -DROOT=... -DOUTPUT=... -DHEADER=...
# -DNAMESPACE=... -P embed_files.cmake
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(SORT files)
set(body "// Made by cmake/embed_files.cmake from ${ROOT}; do not edit.\n")
string(APPEND body "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\nnamespace {\n\n")
set(table "")
set(index 0)
foreach(name IN LISTS files)
  file(READ ${ROOT}/${name} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # A trailing zero keeps an empty file's array legal; the size leaves it out.
  string(APPEND body "const unsigned char kFile${index}[] = {${bytes}0x00};\n")
  string(APPEND table "    {\"${name}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "\n}  // namespace\n\nconst EmbeddedFile kEmbeddedFiles[] = {\n${table}};\n")
string(APPEND body "const std::size_t kEmbeddedFileCount = ${index};\n\n}  // namespace ${NAMESPACE}\n")
# Rewritten only when it changes, so that an unchanged folder builds nothing.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${body}" @ONLY)
