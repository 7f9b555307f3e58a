// Why the calling thread's last open failed, for GetLastOpenError: the OS
// error of the step that failed, or that the link opened and no reader
// answered. Each open export starts the record afresh.
#ifndef QUORLIN_LINK_OPEN_ERROR_H_
#define QUORLIN_LINK_OPEN_ERROR_H_

namespace quorlin {

// An open begins: nothing to tell yet.
void open_started();
// The platform step that just failed left its OS error; it is kept.
void open_failed_in_system();
// The link opened, but no reader answered.
void open_found_no_answer();

}  // namespace quorlin

#endif  // QUORLIN_LINK_OPEN_ERROR_H_
