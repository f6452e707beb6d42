#pragma once

#include <QString>
#include <memory>

#include "serve_options.h"

namespace keldoc {

// The HTTP front: admits requests, answers from the cache of rendered outputs and hands the
// rest to the worker processes. Routes:
//   POST /v1/documents                    keeps the document sent, answers its id, pages, title
//   GET  /v1/documents/ID/OUTPUT          an output of a kept document (see OutputRequest)
//   GET  /v1/files/PATH/OUTPUT            an output of a document under --documents-root
//   POST /v1/render?format=F&page=N&dpi=D an output of the document sent, nothing kept
//   GET  /health, /metrics, and / with the files of the web root.
class HttpService {
 public:
  // Starts the workers. `program` is this program's file, which workers run.
  // Throws keldoc::Error when the store, the cache or the workers cannot be set up.
  HttpService(const ServeOptions& options, const QString& program);
  ~HttpService();

  // Binds the address and answers until stop(); announces the address on standard output once
  // it accepts connections. Throws keldoc::Error when it cannot bind.
  void run();
  // Safe from any thread.
  void stop();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace keldoc
