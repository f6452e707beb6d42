#pragma once

#include "cancel_flag.h"
#include "worker_job.h"

namespace keldoc {

// Carries out one job in this process: loads the job's document and writes its output to the
// target, the bytes keldoc-tool writes for the same output. Never throws: the reply says what
// failed. Stops with a reply of kind Cancelled once `stop` is set.
WorkerReply runJob(const WorkerJob& job, const CancelFlag& stop);

}  // namespace keldoc
