// USB links below the probe: what the open of the ports layer undoes.
#ifndef QUORLIN_LINK_USB_LINK_H_
#define QUORLIN_LINK_USB_LINK_H_

namespace quorlin {

// Closes the device of a USB slot and frees the slot.
void free_usb_slot(int slot);

}  // namespace quorlin

#endif  // QUORLIN_LINK_USB_LINK_H_
