// Serial links below the probe: what the opens of the ports layer undo.
#ifndef QUORLIN_LINK_SERIAL_LINK_H_
#define QUORLIN_LINK_SERIAL_LINK_H_

namespace quorlin {

// Closes the handle of COM com, whatever the OS says, and marks the entry
// not open.
void close_serial_entry(int com);

}  // namespace quorlin

#endif  // QUORLIN_LINK_SERIAL_LINK_H_
