// The verbs that run until they are stopped (watch, listen, the EAS alarm
// poll) end on Ctrl-C: the handler only notes the signal, and the verb's
// loop asks.
#ifndef QUORLIN_TOOLS_CLI_INTERRUPT_H_
#define QUORLIN_TOOLS_CLI_INTERRUPT_H_

namespace quorlin::cli {

// Notes SIGINT from now on, and SIGTERM too when asked; forgets an earlier one.
void stop_on_interrupt(bool and_terminate = false);
// True once a noted signal has come.
bool interrupted();

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_INTERRUPT_H_
