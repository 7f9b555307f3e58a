#!/bin/sh
# shellcheck disable=SC2086 # $sources: one word per file, on purpose
# Line coverage of the library's own sources (frame/, link/, protocol/,
# ports/ and the command families) reached by the fuzz targets: builds them
# with clang's source-based coverage in build-fuzz-cov/, runs every input of
# the folders given (default: the seed corpus) once through reply_fuzz, and
# the capture seeds through capture_fuzz (the capture reader in frame/),
# prints the report and names every export that no input called.
#   fuzz/coverage.sh [corpus folder...]
set -eu
cd "$(dirname "$0")/.."
build="build-fuzz-cov"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORLIN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLIN_WERROR=ON \
  "-DCMAKE_C_FLAGS=-fprofile-instr-generate -fcoverage-mapping" \
  "-DCMAKE_CXX_FLAGS=-fprofile-instr-generate -fcoverage-mapping" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate" >/dev/null
cmake --build "$build" -j 6 --target reply_fuzz capture_fuzz >/dev/null
profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT
[ $# -gt 0 ] || set -- fuzz/corpus/replies
# -runs=0: run the given inputs once each and grow nothing.
LLVM_PROFILE_FILE="$profiles/%p.profraw" ASAN_OPTIONS=detect_leaks=0 \
  "$build/bin/reply_fuzz" -runs=0 "$@" 2>"$profiles/log" || { tail "$profiles/log"; exit 1; }
LLVM_PROFILE_FILE="$profiles/%p.profraw" ASAN_OPTIONS=detect_leaks=0 \
  "$build/bin/capture_fuzz" -runs=0 fuzz/corpus/captures 2>"$profiles/log" ||
  { tail "$profiles/log"; exit 1; }
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
library='/(frame|link|protocol|ports|gen2|iso6b|calibration|passthrough|config)/'
sources=$(find "$PWD" -path "$PWD/build*" -prune -o \( -name '*.cpp' -o -name '*.h' \) -print |
  grep -E "^$PWD$library")
targets="$build/bin/reply_fuzz -object $build/bin/capture_fuzz"
llvm-cov report $targets -instr-profile="$profiles/all.profdata" $sources
# Exports (C names, and the C++ ones by their g++ names) that no input
# entered.
llvm-cov report $targets -instr-profile="$profiles/all.profdata" \
  -show-functions $sources | awk '$2 ~ /^[0-9]+$/ && $3 != $2 {print $1}' >"$profiles/entered"
grep -v '^[ \t]*#' api/exports.txt | awk 'NF {
  symbols = $1
  for (i = 2; i <= NF; ++i) if ($i ~ /^gnu=/) symbols = substr($i, 5)
  print $1, symbols
}' | while read -r name symbols; do
  called=no
  for symbol in $(echo "$symbols" | tr , ' '); do
    grep -qxF "$symbol" "$profiles/entered" && called=yes
  done
  [ $called = yes ] || echo "never called: $name"
done
exit 0
