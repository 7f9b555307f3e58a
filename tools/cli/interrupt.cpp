/*
 * Turns SIGINT, and SIGTERM on request, into a flag that long-running loops test between steps, so
 * they can end in their own way.
 */
#include "tools/cli/interrupt.h"

#include <signal.h>

namespace quorlin::cli {
namespace {

volatile sig_atomic_t noted = 0;

void note(int) {
  noted = 1;
}

}  // namespace

void stop_on_interrupt(bool and_terminate) {
  noted = 0;
  struct sigaction action {};
  action.sa_handler = note;
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  if (and_terminate) sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() {
  return noted != 0;
}

}  // namespace quorlin::cli
