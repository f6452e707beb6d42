/*
 * Answers HTTP requests that keep documents and render them. A handler turns the URL or parameters
 * into an OutputRequest, the worker pool's JobOutcome becomes a Rendered, and that is sent as a
 * file or a JSON error. Kept documents go through serveOutput, which tries the ETag, then the
 * cache, then a render shared by requests for the same key; postRender uses neither the store nor
 * cached results. The constructor sets socket options and routes; run then binds, raises the
 * backlog and blocks until stop.
 */
#include "http_service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <chrono>
#include <cstdio>

#include "document_store.h"
#include "error.h"
#include "metrics.h"
#include "output_request.h"
#include "render_cache.h"
#include "safe_path.h"
#include "single_flight.h"
#include "url_signature.h"
#include "web_files.h"
#include "worker_pool.h"

namespace keldoc {
namespace {

using Clock = std::chrono::steady_clock;

// 31,536,000 seconds are 365 days. This suits URLs that hold the document's id: other bytes have
// another hash and so another URL.
constexpr char kImmutable[] = "public, max-age=31536000, immutable";
// A document named by path may change under the same URL: clients revalidate with its ETag.
constexpr char kRevalidate[] = "no-cache";
constexpr int kChunkBytes = 64 << 10;

// What a request came to: a complete file to send, or an error.
struct Rendered {
  // With status 200, output is set and kind and message are empty; otherwise output is empty and
  // the other two fill the JSON error.
  int status = 200;
  CachedOutput output;
  QString kind;  // of an error
  QString message;
};

Rendered failure(int status, const QString& kind, const QString& message) {
  return {status, {}, kind, message};
}

// Maps how a job ended to an HTTP status. Each end but Failed has a fixed answer; Failed goes on
// to the worker's reply, where failure is looked at before kind, so JobFailure::Memory answers 422
// as a limit whatever kind the reply carries.
Rendered answerOf(const JobOutcome& outcome, const CachedOutput& output) {
  switch (outcome.end) {
    case JobEnd::Done:
      return {200, output, {}, {}};
    case JobEnd::Busy:
      return failure(429, QStringLiteral("busy"), QStringLiteral("every worker is busy"));
    case JobEnd::Deadline:
      return failure(504, QStringLiteral("deadline"),
                     QStringLiteral("the request took longer than its deadline"));
    case JobEnd::WorkerLost:
      return failure(502, QStringLiteral("worker-lost"),
                     QStringLiteral("the worker rendering the document ended unexpectedly"));
    case JobEnd::Failed:
      break;
  }
  const WorkerReply& reply = outcome.reply;
  if (reply.failure == JobFailure::NoPage)
    return failure(404, QStringLiteral("no-page"), reply.message);
  if (reply.failure == JobFailure::Memory)
    return failure(422, errorKindName(ErrorKind::Limit), reply.message);
  switch (reply.kind) {
    case ErrorKind::NotDocument:
      return failure(415, errorKindName(reply.kind), reply.message);
    case ErrorKind::Malformed:
    case ErrorKind::BadValue:
    case ErrorKind::Limit:
      return failure(422, errorKindName(reply.kind), reply.message);
    case ErrorKind::Cancelled:
      return failure(504, QStringLiteral("deadline"), reply.message);
    case ErrorKind::InputOutput:
      break;
  }
  return failure(500, errorKindName(reply.kind), reply.message);
}

void answerError(httplib::Response& res, int status, const QString& kind, const QString& message) {
  res.status = status;
  const QByteArray body = QJsonDocument(QJsonObject{{"error", kind}, {"message", message}})
                              .toJson(QJsonDocument::Compact);
  res.set_content(body.toStdString(), "application/json");
}

void answer(httplib::Response& res, const Rendered& rendered) {
  answerError(res, rendered.status, rendered.kind, rendered.message);
  if (rendered.status == 429) res.set_header("Retry-After", "1");
}

// Sends a file: text whole, so that the library compresses it for a client that accepts
// gzip or brotli; pictures and PDFs streamed from the open file, which stays readable if the
// cache removes its name meanwhile.
void sendFile(httplib::Response& res, const QString& path, const QByteArray& type,
              bool compressible) {
  // Shared, because the content provider below runs after this function has returned and must keep
  // the file open until the library drops it.
  auto file = std::make_shared<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    answerError(res, 500, errorKindName(ErrorKind::InputOutput),
                QStringLiteral("cannot read a rendered output: %1").arg(file->errorString()));
    return;
  }
  if (compressible) {
    res.set_content(file->readAll().toStdString(), type.constData());
    // The same URL can give compressed or plain bytes, so caches on the way must keep them apart
    // by this request header.
    res.set_header("Vary", "Accept-Encoding");
    return;
  }
  // The library calls the provider with the next offset until the announced size is sent: a file
  // of 150,000 bytes is read as 65,536, 65,536 and 18,928. Returning false breaks the response
  // off, since the status and length are out by then.
  res.set_content_provider(size_t(file->size()), type.constData(),
                           [file](size_t offset, size_t length, httplib::DataSink& sink) {
                             if (!file->seek(qint64(offset))) return false;
                             const QByteArray chunk =
                                 file->read(qint64(std::min<size_t>(length, kChunkBytes)));
                             if (chunk.isEmpty()) return false;
                             return sink.write(chunk.constData(), size_t(chunk.size()));
                           });
}

// A notice as a header value: printable ASCII as it is, other bytes percent-encoded.
std::string headerText(const QString& notice) {
  std::string text;
  for (const char c : notice.toUtf8()) {
    // A percent sign is encoded too, so that a decoder can tell it from an escape. A line feed
    // becomes %0A and cannot end the header.
    if (c >= 0x20 && c < 0x7F && c != '%') {
      text += c;
    } else {
      char code[4];
      // The cast to uchar keeps a byte above 0x7F from being sign-extended: é is C3 A9 in UTF-8
      // and gives %C3%A9. The buffer holds the percent sign, two digits and the final zero.
      std::snprintf(code, sizeof code, "%%%02X", unsigned(uchar(c)));
      text += code;
    }
  }
  return text;
}

// The output, and a KelDoc-Notice header for each page a limit cut short in it, so that a
// partial drawing is never passed off as whole.
void sendOutput(httplib::Response& res, const CachedOutput& cached, const OutputRequest& output) {
  for (const QString& notice : cached.notices)
    res.headers.emplace("KelDoc-Notice", headerText(notice));
  sendFile(res, cached.file, output.contentType(), output.compressible());
}

bool etagMatches(const std::string& header, const std::string& etag) {
  for (QString candidate : QString::fromStdString(header).split(QLatin1Char(','))) {
    candidate = candidate.trimmed();
    // Weak comparison, as If-None-Match asks.
    const auto opaque = [](const QString& tag) {
      return tag.startsWith(QLatin1String("W/")) ? tag.mid(2) : tag;
    };
    if (candidate == QLatin1String("*") ||
        opaque(candidate) == opaque(QString::fromStdString(etag)))
      return true;
  }
  return false;
}

// A whole number parameter within bounds: the fallback when absent, nullopt when malformed.
std::optional<int> intParameter(const httplib::Request& req, const char* name, int fallback,
                                int lowest, int highest) {
  // The fallback is not checked against the bounds. A parameter that is present but empty, not a
  // number or out of range, such as dpi=0, gives nullopt, which the callers answer with 400.
  if (!req.has_param(name)) return fallback;
  bool ok = false;
  const int value = QString::fromStdString(req.get_param_value(name)).toInt(&ok);
  if (!ok || value < lowest || value > highest) return std::nullopt;
  return value;
}

// The label a request counts under in the metrics.
QString routeOf(const httplib::Request& req) {
  const QString path = QString::fromStdString(req.path);
  if (path == QLatin1String("/health") || path == QLatin1String("/metrics")) return path.mid(1);
  if (path == QLatin1String("/v1/documents")) return QStringLiteral("documents");
  if (path == QLatin1String("/v1/render")) return QStringLiteral("render");
  for (const QLatin1String prefix :
       {QLatin1String("/v1/documents/"), QLatin1String("/v1/files/")}) {
    if (!path.startsWith(prefix)) continue;
    const QString group = prefix == QLatin1String("/v1/files/") ? QStringLiteral("files/")
                                                                : QStringLiteral("documents/");
    // Tails of one, two and three segments are tried, shortest first: for
    // /v1/files/a/b.kel/pages/2/text.json these are text.json, 2/text.json and pages/2/text.json,
    // the last being the output's path. The label takes the output's name without the document's
    // id or path.
    for (const QString& tail :
         {path.section(QLatin1Char('/'), -1), path.section(QLatin1Char('/'), -2),
          path.section(QLatin1Char('/'), -3)})
      if (const std::optional<OutputRequest> output = parseOutputPath(tail))
        return group + output->name();
    return group + QStringLiteral("other");
  }
  return QStringLiteral("web");
}

}  // namespace

// Members are built in the order they are declared and destroyed in reverse. The cache, store and
// pool are built from options, and the pool takes metrics, so those two must stay above them. The
// server comes after the members its handlers use and is destroyed before them.
struct HttpService::Parts {
  Parts(const ServeOptions& options, const QString& program)
      : options(options),
        cache(options.cacheDir, options.cacheBytes),
        store(openDocumentStore(options.store, options.cacheDir + QStringLiteral("/documents"))),
        pool({program, options.workers, options.workerMemoryMb, options.workerJobs, options.queue},
             metrics) {}

  const ServeOptions options;
  Metrics metrics;
  RenderCache cache;
  std::unique_ptr<DocumentStore> store;
  WorkerPool pool;
  SingleFlight<Rendered> flights;
  httplib::Server server;
  int listenSocket = -1;

  // Taken once per request and handed down, so that waiting for a worker counts against the limit
  // as rendering does. The steady clock does not jump when the system time is set.
  Clock::time_point deadline() const {
    return Clock::now() + std::chrono::seconds(options.deadlineSeconds);
  }

  // The resolution of a picture: one of the list, or any with a valid signature. Sets an
  // error answer and returns false otherwise.
  bool readResolution(const httplib::Request& req, httplib::Response& res, OutputRequest& output) {
    // Fills in dpi and zoom, so it must run before output is turned into a key or job. The default
    // of 150 dpi passes the same check as a named one: if dpiList lacks 150, a picture URL without
    // dpi is refused unless signed.
    const std::optional<int> dpi = intParameter(req, "dpi", 150, 1, 2400);
    const std::optional<int> zoom = intParameter(req, "zoom", 100, 1, 1000);
    if (!dpi || !zoom) {
      answerError(res, 400, QStringLiteral("bad-request"),
                  QStringLiteral("dpi takes 1 to 2400 and zoom 1 to 1000"));
      return false;
    }
    output.dpi = *dpi;
    output.zoom = *zoom;
    if (output.output != JobOutput::Picture) return true;
    const bool listed =
        std::find(options.dpiList.begin(), options.dpiList.end(), *dpi) != options.dpiList.end();
    if (listed || signed_(req)) return true;
    answerError(res, 403, QStringLiteral("unlisted-resolution"),
                QStringLiteral("dpi %1 is not among those served without a signed URL").arg(*dpi));
    return false;
  }

  // Whether the URL ends with a valid sig parameter over everything before it.
  bool signed_(const httplib::Request& req) const {
    if (options.urlKey.isEmpty()) return false;
    const QByteArray target = QByteArray::fromStdString(req.target);
    // Both forms are five characters long up to the value. In /x.png?dpi=200&sig=abc the signature
    // is abc and the signed text /x.png?dpi=200. All that follows the last sig= is taken as the
    // signature, so other parameters have to stand before it.
    const qsizetype at = std::max(target.lastIndexOf("?sig="), target.lastIndexOf("&sig="));
    if (at < 0) return false;
    return signatureMatches(options.urlKey, target.left(at), target.mid(at + 5));
  }

  // The output of a kept document: from the cache, or rendered once however many ask at once.
  Rendered rendered(const QString& id, const OutputRequest& output, Clock::time_point until) {
    const QString key = output.key(id);
    // Only this lookup is counted; counting the second one, inside the flight, would count the
    // same request twice.
    if (const std::optional<CachedOutput> cached = cache.find(key)) {
      metrics.countCacheLookup(true);
      return {200, *cached, {}, {}};
    }
    metrics.countCacheLookup(false);
    return flights.run(key, [&]() -> Rendered {
      try {
        // Another instance sharing the cache, or the flight before this one, may have made it.
        if (const std::optional<CachedOutput> cached = cache.find(key))
          return {200, *cached, {}, {}};
        const std::optional<QString> document = store->file(id);
        if (!document)
          return failure(404, QStringLiteral("not-found"),
                         QStringLiteral("no document %1").arg(id));
        return renderedFrom(*document, documentName(id), key, output, until);
      } catch (const Error& e) {
        return failure(500, errorKindName(e.kind()), e.message());
      }
    });
  }

  // Has a worker write the output to a part file and hands that to the cache under key only when
  // the job is done. After any other end the part is removed, so a failed render caches nothing
  // and a later request tries again.
  Rendered renderedFrom(const QString& document, const QString& name, const QString& key,
                        const OutputRequest& output, Clock::time_point until) {
    const QString part = cache.partName(QStringLiteral(".part"));
    const JobOutcome outcome = pool.run(output.job(document, name, part), until);
    if (outcome.end != JobEnd::Done) {
      QFile::remove(part);
      return answerOf(outcome, {});
    }
    return answerOf(outcome, cache.keep(key, part, outcome.reply.notices));
  }

  // The key is made from the document's id, so changed bytes give another ETag even under an
  // unchanged /v1/files/ URL. A matching ETag is answered before the cache or a worker is touched.
  void serveOutput(const httplib::Request& req, httplib::Response& res, const QString& id,
                   OutputRequest output, const char* cacheControl) {
    const Clock::time_point until = deadline();
    if (!readResolution(req, res, output)) return;
    // Text goes out compressed or not as the client accepts: equal content, not equal bytes.
    const std::string etag =
        (output.compressible() ? "W/\"" : "\"") + output.key(id).toStdString() + '"';
    res.set_header("ETag", etag);
    res.set_header("Cache-Control", cacheControl);
    if (req.has_header("If-None-Match") &&
        etagMatches(req.get_header_value("If-None-Match"), etag)) {
      res.status = 304;
      return;
    }
    const Rendered result = rendered(id, output, until);
    if (result.status != 200) {
      // Both headers describe the output. Left on an error, they could let a client keep a passing
      // 429 or 504 for as long as kImmutable allows.
      res.headers.erase("ETag");
      res.headers.erase("Cache-Control");
      answer(res, result);
      return;
    }
    sendOutput(res, result.output, output);
  }

  // Writes a document sent as a body to a part file for a worker to read.
  QString spooled(const std::string& body) {
    const QString part = cache.partName(QStringLiteral(".keldoc"));
    // The QFile closes on return, writing out what it buffered before the path reaches a worker.
    // The caller has to remove the file.
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(body.data(), qint64(body.size())) != qint64(body.size()))
      throw Error(QStringLiteral("cannot keep the document sent for rendering: %1")
                      .arg(file.errorString()));
    return part;
  }

  // The summary doubles as the load test: its key is derived from the id, so a cached one means
  // that these same bytes have loaded before and no worker is needed.
  void postDocument(const httplib::Request& req, httplib::Response& res) {
    const Clock::time_point until = deadline();
    const QByteArray bytes = QByteArray::fromStdString(req.body);
    const QString id = documentId(bytes);
    OutputRequest summary;
    summary.output = JobOutput::Summary;
    const QString key = summary.key(id);
    // A document is kept only once a worker has loaded it whole.
    Rendered result;
    if (const std::optional<CachedOutput> cached = cache.find(key)) {
      result = {200, *cached, {}, {}};
    } else {
      result = flights.run(key, [&]() -> Rendered {
        QString part;
        try {
          part = spooled(req.body);
          Rendered made = renderedFrom(part, documentName(id), key, summary, until);
          QFile::remove(part);
          return made;
        } catch (const Error& e) {
          QFile::remove(part);
          return failure(500, errorKindName(e.kind()), e.message());
        }
      });
    }
    if (result.status != 200) return answer(res, result);
    QFile file(result.output.file);
    file.open(QIODevice::ReadOnly);
    QJsonObject description = QJsonDocument::fromJson(file.readAll()).object();
    description.insert("id", id);
    // A cached summary does not show that the store has the document, so put runs in either case.
    // Its result picks the status: 201 when the document is new to the store, 200 when it was
    // there.
    const bool created = store->put(id, bytes);
    res.status = created ? 201 : 200;
    res.set_header("Location", "/v1/documents/" + id.toStdString());
    res.set_content(QJsonDocument(description).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json");
  }

  // Renders the body for this request alone, without store, cache lookup or flight. Both file
  // names are declared outside the try block so that the catch can remove the files.
  void postRender(const httplib::Request& req, httplib::Response& res) {
    const Clock::time_point until = deadline();
    const QString format = QString::fromStdString(req.get_param_value("format"));
    const std::optional<int> page = intParameter(req, "page", 1, 1, 999999999);
    std::optional<OutputRequest> output;
    // Each format is rewritten as an output path like those in GET URLs, so parseOutputPath judges
    // both alike: page=3 gives pages/3.png, and with format=text.json pages/3/text.json. A
    // malformed page or unknown format leaves output empty for the 400 below. For pdf, info.json
    // and txt the page has no effect but must still be valid.
    if (page) {
      if (format == QLatin1String("png") || format == QLatin1String("jpg") || format.isEmpty())
        output = parseOutputPath(QStringLiteral("pages/%1.%2")
                                     .arg(*page)
                                     .arg(format.isEmpty() ? QStringLiteral("png") : format));
      else if (format == QLatin1String("text.json"))
        output = parseOutputPath(QStringLiteral("pages/%1/text.json").arg(*page));
      else if (format == QLatin1String("pdf"))
        output = parseOutputPath(QStringLiteral("document.pdf"));
      else if (format == QLatin1String("info.json"))
        output = parseOutputPath(QStringLiteral("info.json"));
      else if (format == QLatin1String("txt"))
        output = parseOutputPath(QStringLiteral("pages.txt"));
    }
    if (!output)
      return answerError(res, 400, QStringLiteral("bad-request"),
                         QStringLiteral("format is png, jpg, pdf, info.json, text.json or txt, and "
                                        "page a page number"));
    if (!readResolution(req, res, *output)) return;
    QString document;
    QString target;
    try {
      document = spooled(req.body);
      target = cache.partName(QStringLiteral(".part"));
      const JobOutcome outcome =
          pool.run(output->job(document, QStringLiteral("request.keldoc"), target), until);
      QFile::remove(document);
      const Rendered result = answerOf(outcome, {target, outcome.reply.notices});
      if (result.status != 200) {
        QFile::remove(target);
        return answer(res, result);
      }
      // Sent from the open file: its name goes now, so that nothing is kept.
      sendOutput(res, result.output, *output);
      QFile::remove(target);
    } catch (const Error& e) {
      QFile::remove(document);
      QFile::remove(target);
      answerError(res, 500, errorKindName(e.kind()), e.message());
    }
  }

  void getFile(const httplib::Request& req, httplib::Response& res) {
    // The greedy first group takes as much as it can while an output still follows, so the
    // document's path may contain folders: /v1/files/a/b.kel/pages/2/text.json splits into a/b.kel
    // and pages/2/text.json.
    static const QRegularExpression kFileOutput(QStringLiteral(
        "^/v1/files/(.+)/(info\\.json|document\\.pdf|pages\\.txt|pages/[^/]+(?:/text\\.json)?)$"));
    const QRegularExpressionMatch match = kFileOutput.match(QString::fromStdString(req.path));
    const std::optional<OutputRequest> output =
        match.hasMatch() ? parseOutputPath(match.captured(2)) : std::nullopt;
    if (!output)
      return answerError(res, 404, QStringLiteral("not-found"), QStringLiteral("no such output"));
    if (options.documentsRoot.isEmpty())
      return answerError(res, 404, QStringLiteral("not-found"),
                         QStringLiteral("no documents are served by path"));
    const auto read = readFileUnder(options.documentsRoot, match.captured(1), options.maxBodyBytes);
    if (const PathRefusal* refusal = std::get_if<PathRefusal>(&read)) {
      switch (*refusal) {
        case PathRefusal::NotFound:
          return answerError(res, 404, QStringLiteral("not-found"),
                             QStringLiteral("no such document"));
        case PathRefusal::Forbidden:
          return answerError(
              res, 403, QStringLiteral("forbidden"),
              QStringLiteral("the path names no regular file inside the documents root"));
        case PathRefusal::TooLarge:
          return answerError(res, 413, QStringLiteral("too-large"),
                             QStringLiteral("the document is larger than --max-body-mb"));
        case PathRefusal::Unreadable:
          return answerError(res, 500, errorKindName(ErrorKind::InputOutput),
                             QStringLiteral("the document cannot be read"));
      }
    }
    const QByteArray& bytes = std::get<QByteArray>(read);
    const QString id = documentId(bytes);
    try {
      // serveOutput passes only the id on, and rendered fetches the document from the store by it,
      // so the bytes must be there first. A false from put, for a document kept earlier, serves as
      // well as true.
      store->put(id, bytes);
    } catch (const Error& e) {
      return answerError(res, 500, errorKindName(e.kind()), e.message());
    }
    serveOutput(req, res, id, *output, kRevalidate);
  }

  void getWeb(const httplib::Request& req, httplib::Response& res) {
    // The path without its leading slash is relative to webRoot. A trailing slash stands for an
    // index page: / becomes index.html and /guide/ becomes guide/index.html.
    QString relative = QString::fromStdString(req.path).mid(1);
    if (relative.isEmpty() || relative.endsWith(QLatin1Char('/')))
      relative += QStringLiteral("index.html");
    const auto read = readFileUnder(options.webRoot, relative, options.maxBodyBytes);
    res.set_header("Cache-Control", kRevalidate);
    if (const QByteArray* bytes = std::get_if<QByteArray>(&read))
      return res.set_content(bytes->toStdString(), webContentType(relative).constData());
    if (relative == QLatin1String("index.html"))
      return res.set_content(apiHelpPage().toStdString(), "text/html; charset=utf-8");
    const bool forbidden = std::get<PathRefusal>(read) == PathRefusal::Forbidden;
    answerError(res, forbidden ? 403 : 404,
                forbidden ? QStringLiteral("forbidden") : QStringLiteral("not-found"),
                QStringLiteral("no such file"));
  }

  // Times a handler for the latency histogram.
  httplib::Server::Handler timed(
      std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    // The time runs until the handler returns. A file sent through a content provider is written
    // after that, so its transfer is not included.
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
      const Clock::time_point start = Clock::now();
      handler(req, res);
      metrics.observeLatency(std::chrono::duration<double>(Clock::now() - start).count());
    };
  }

  void route() {
    using Req = const httplib::Request&;
    using Res = httplib::Response&;
    server.Get("/health", [this](Req, Res res) {
      // An answer at all shows that the process is live; ready needs at least one worker, and with
      // none the status is 503, for probes that look at the status alone.
      const int workers = pool.workers();
      res.status = workers > 0 ? 200 : 503;
      res.set_header("Cache-Control", "no-store");
      res.set_content(QJsonDocument(QJsonObject{{"live", true},
                                                {"ready", workers > 0},
                                                {"workers", workers},
                                                {"queue", pool.waiting()}})
                          .toJson(QJsonDocument::Compact)
                          .toStdString(),
                      "application/json");
    });
    server.Get("/metrics", [this](Req, Res res) {
      res.set_header("Cache-Control", "no-store");
      res.set_content(metrics.text(pool.waiting(), pool.workers(), pool.busy()).toStdString(),
                      "text/plain; version=0.0.4");
    });
    server.Post("/v1/documents", timed([this](Req req, Res res) { postDocument(req, res); }));
    server.Post("/v1/render", timed([this](Req req, Res res) { postRender(req, res); }));
    // The library takes the first pattern that matches, in the order added, so the catch-all has
    // to come last. This pattern admits just 64 lowercase hex digits as the id, which spares the
    // handler a check; a GET with another form of id falls through to getWeb.
    server.Get("/v1/documents/([0-9a-f]{64})/(.+)", timed([this](Req req, Res res) {
                 const std::optional<OutputRequest> output =
                     parseOutputPath(QString::fromStdString(req.matches[2]));
                 if (!output)
                   return answerError(res, 404, QStringLiteral("not-found"),
                                      QStringLiteral("no such output"));
                 serveOutput(req, res, QString::fromStdString(req.matches[1]), *output, kImmutable);
               }));
    server.Get("/v1/files/.+", timed([this](Req req, Res res) { getFile(req, res); }));
    server.Get("/.*", [this](Req req, Res res) { getWeb(req, res); });
    // Requests are counted here rather than in the handlers because the logger sees the final
    // status, and it covers /health, /metrics and web files too.
    server.set_logger([this](Req req, const httplib::Response& res) {
      metrics.countRequest(routeOf(req), res.status);
    });
    server.set_exception_handler([](Req, Res res, std::exception_ptr) {
      answerError(res, 500, QStringLiteral("internal"), QStringLiteral("the request failed"));
    });
  }

  void configure() {
    const size_t threads = size_t(options.httpThreads);
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(size_t(options.maxBodyBytes));
    server.set_keep_alive_max_count(size_t(options.keepAliveRequests));
    server.set_keep_alive_timeout(options.keepAliveSeconds);
    server.set_read_timeout(options.readTimeoutSeconds, 0);
    server.set_write_timeout(options.writeTimeoutSeconds, 0);
    server.set_tcp_nodelay(true);
    // The library listens with a backlog of 5; the listening socket is noted here, before it
    // is bound, so that its backlog can be raised once it listens.
    server.set_socket_options([this](int socket) {
      // This callback replaces the library's own, so the option for binding a port again soon
      // after a restart has to be set here.
      const int on = 1;
      ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
      listenSocket = socket;
    });
  }
};

HttpService::HttpService(const ServeOptions& options, const QString& program)
    : parts_(std::make_unique<Parts>(options, program)) {
  parts_->configure();
  parts_->route();
}

HttpService::~HttpService() = default;

void HttpService::run() {
  Parts& p = *parts_;
  const std::string host = p.options.host.toStdString();
  int port = p.options.port;
  // Port 0 lets the system choose, and bind_to_any_port returns the chosen port or a negative
  // number. The other branch sets -1 itself, so one test below covers both.
  if (port == 0) {
    port = p.server.bind_to_any_port(host);
  } else if (!p.server.bind_to_port(host, port)) {
    port = -1;
  }
  if (port < 0 || p.listenSocket < 0)
    throw Error(QStringLiteral("cannot listen on %1:%2").arg(p.options.host).arg(p.options.port));
  ::listen(p.listenSocket, p.options.listenBacklog);
  const bool v6 = p.options.host.contains(QLatin1Char(':'));
  std::printf("keldoc-serve: listening on http://%s%s%s:%d/\n", v6 ? "[" : "", host.c_str(),
              v6 ? "]" : "", port);
  // Into a pipe or file stdout is fully buffered, and listen_after_bind does not return while the
  // service runs, so without the flush the line could stay unseen.
  std::fflush(stdout);
  p.server.listen_after_bind();
}

void HttpService::stop() { parts_->server.stop(); }

}  // namespace keldoc
