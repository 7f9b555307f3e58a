# Sourced by scripts/test.sh: `stage NAME` ends the running stage and starts
# the next; each stage's wall time is printed as it ends, and a table of all
# of them when the shell exits.
_stage_name=""
_stage_start=0
_stage_table=()

_stage_end() {
  [[ -n "$_stage_name" ]] || return 0
  local seconds=$((SECONDS - _stage_start))
  _stage_table+=("$(printf '%6d s  %s' "$seconds" "$_stage_name")")
  printf '== stage %s: %d s\n' "$_stage_name" "$seconds"
  _stage_name=""
}

stage() {
  _stage_end
  _stage_name="$1"
  _stage_start=$SECONDS
  printf '== stage %s\n' "$_stage_name"
}

_stage_summary() {
  local status=$?
  _stage_end
  printf '== stage times (total %d s, exit %d)\n' "$SECONDS" "$status"
  printf '%s\n' "${_stage_table[@]}"
}
trap _stage_summary EXIT
