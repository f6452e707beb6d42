#pragma once

namespace keldoc {

// The worker process: applies the memory cap, starts the drawing machinery once and carries out
// the jobs that arrive on `channel` one at a time, until the front closes it. An empty frame
// during a job stops the job; one between jobs is ignored. Returns the exit status.
int runWorker(int channel, int memoryMb);

}  // namespace keldoc
