# Stands in for a check whose program is missing, so that the test run
# fails instead of losing the check without a word.
message(FATAL_ERROR "${WHAT} is not installed, so the ${CHECK} check cannot run: "
  "scripts/install-deps.sh installs it")
