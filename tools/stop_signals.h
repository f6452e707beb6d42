#pragma once

#include "cancel_flag.h"

namespace keldoc {

// While it lives, SIGINT and SIGTERM (Ctrl+C, a scheduler's time limit) set `flag` instead of
// ending the process, so that a command stops between pages, removes its part files and says
// what it left undone. A second signal of either kind ends the process as the default action
// would. One instance at a time, for the process's one command.
class StopSignals {
 public:
  explicit StopSignals(CancelFlag& flag);
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // The signal that stopped the command, or 0.
  int received() const;
};

}  // namespace keldoc
