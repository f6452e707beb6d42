/*
 * Turns the command line into a filled ServeOptions, or throws the reason it cannot. Defaults that
 * depend on the machine are worked out first, because the option table shows them in the help and
 * falls back on them. After parsing, help and version end the run, a worker process takes a short
 * way out with just its channel and memory cap, and the server's own options are then read one by
 * one through helpers that check their ranges. The first bad value throws, so no half-checked
 * options reach the caller.
 */
#include "serve_options.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>

namespace keldoc {
namespace {

// The environment variable that may hold the URL signing key, for deployments that keep
// secrets there rather than in a file.
constexpr char kUrlKeyVariable[] = "KELDOC_SERVE_URL_KEY";

// Both bounds are inclusive. Text such as "30s", an empty value or a number too large for an int
// fails the conversion and is reported like one out of range. An option that was not given yields
// its default text, which passes through the same check.
int integerValue(const QCommandLineParser& parser, const QString& name, int lowest, int highest) {
  bool ok = false;
  const int value = parser.value(name).toInt(&ok);
  if (!ok || value < lowest || value > highest)
    throw ServeUsageError{QStringLiteral("--%1 must be a whole number from %2 to %3, not \"%4\"")
                              .arg(name)
                              .arg(lowest)
                              .arg(highest)
                              .arg(parser.value(name))};
  return value;
}

std::vector<int> dpiListValue(const QString& text) {
  std::vector<int> list;
  // Spaces around an item are dropped, so "72, 96" gives 72 and 96. An empty item is an error,
  // which refuses "72,,96" and an empty list alike. Order and duplicates are kept as given.
  for (const QString& item : text.split(QLatin1Char(','))) {
    bool ok = false;
    const int dpi = item.trimmed().toInt(&ok);
    if (!ok || dpi < 1 || dpi > 2400)
      throw ServeUsageError{
          QStringLiteral("--dpi-list takes resolutions from 1 to 2400, not \"%1\"").arg(item)};
    list.push_back(dpi);
  }
  return list;
}

QByteArray urlKeyFrom(const QString& file) {
  // The variable is consulted only when no file is named; when it is unset the key is empty.
  if (file.isEmpty()) return qgetenv(kUrlKeyVariable).trimmed();
  QFile key(file);
  if (!key.open(QIODevice::ReadOnly))
    throw ServeUsageError{
        QStringLiteral("--url-key: cannot read %1: %2").arg(file, key.errorString())};
  // Trimming drops the newline an editor leaves at the end, and the length is checked afterwards:
  // 15 characters and a newline are too few. Whatever else signs with this file must trim it the
  // same way, or the signatures differ.
  const QByteArray bytes = key.readAll().trimmed();
  if (bytes.size() < 16)
    throw ServeUsageError{QStringLiteral("--url-key: %1 holds fewer than 16 bytes").arg(file)};
  return bytes;
}

}  // namespace

std::optional<ServeOptions> parseServeOptions(const QStringList& arguments) {
  ServeOptions options;
  // The thread count is raised to at least 1, the lowest number of workers accepted below.
  options.workers = std::max(1, QThread::idealThreadCount());
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/keldoc-serve");
  options.store = dataHome + QStringLiteral("/documents");
  options.cacheDir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                     QStringLiteral("/keldoc-serve");
  // The choice is made at each start: the first folder if it exists on this machine, otherwise the
  // one in the source tree.
  options.webRoot = QFile::exists(QStringLiteral(KELDOC_WEB_ROOT))
                        ? QStringLiteral(KELDOC_WEB_ROOT)
                        : QStringLiteral(KELDOC_SOURCE_WEB_ROOT);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Serves KelDoc documents over HTTP: their pages as PNG or JPEG, their PDF, text and\n"
      "description, rendered in worker processes and cached on disk."));
  parser.addHelpOption();
  parser.addVersionOption();
  // Defaults are passed as text because the parser hands them back through value() just like typed
  // ones. The numbers in the descriptions are written by hand and must be changed together with
  // the defaults.
  const auto number = [](const char* name, const char* text, const QString& fallback) {
    return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(text),
                              QStringLiteral("N"), fallback);
  };
  // Kept in a variable so that it can be hidden from the help and asked for again after parsing.
  QCommandLineOption worker(QStringLiteral("worker-channel"), QStringLiteral("internal"),
                            QStringLiteral("FD"));
  worker.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOptions({
      QCommandLineOption(QStringLiteral("listen"),
                         QStringLiteral("the address and port to answer on (127.0.0.1:8080)"),
                         QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:8080")),
      number("workers", "render processes (one per core)", QString::number(options.workers)),
      number("worker-memory-mb", "each worker's memory cap in MiB, 0 for none (1024)",
             QStringLiteral("1024")),
      number("deadline-s", "seconds a request may take before it is stopped (30)",
             QStringLiteral("30")),
      number("worker-jobs", "jobs a worker does before a fresh one replaces it (1000)",
             QStringLiteral("1000")),
      number("queue", "requests that may wait for a worker; more are answered 429 (64)",
             QStringLiteral("64")),
      number("max-body-mb", "the largest document accepted, in MiB (256)", QStringLiteral("256")),
      QCommandLineOption(
          QStringLiteral("dpi-list"),
          QStringLiteral("resolutions served without a signature (72,96,150,200,300)"),
          QStringLiteral("LIST"), QStringLiteral("72,96,150,200,300")),
      QCommandLineOption(QStringLiteral("url-key"),
                         QStringLiteral("a file holding the key that signs URLs with other "
                                        "resolutions (or the KELDOC_SERVE_URL_KEY variable)"),
                         QStringLiteral("FILE")),
      QCommandLineOption(QStringLiteral("store"),
                         QStringLiteral("where documents are kept: a folder or redis://HOST:PORT"),
                         QStringLiteral("STORE"), options.store),
      QCommandLineOption(QStringLiteral("cache-dir"),
                         QStringLiteral("the folder of rendered outputs"), QStringLiteral("DIR"),
                         options.cacheDir),
      number("cache-mb", "the rendered outputs' bound in MiB (1024)", QStringLiteral("1024")),
      QCommandLineOption(QStringLiteral("documents-root"),
                         QStringLiteral("a folder whose documents /v1/files/PATH/... names"),
                         QStringLiteral("DIR")),
      QCommandLineOption(QStringLiteral("web-root"),
                         QStringLiteral("the browser reader's files served at /"),
                         QStringLiteral("DIR"), options.webRoot),
      number("http-threads", "threads answering HTTP (workers + queue + 8)", QStringLiteral("0")),
      number("keep-alive-requests", "requests per connection (100)", QStringLiteral("100")),
      number("keep-alive-s", "seconds an idle connection is kept (5)", QStringLiteral("5")),
      number("read-timeout-s", "seconds a request may take to arrive (10)", QStringLiteral("10")),
      number("write-timeout-s", "seconds an answer may take to be taken (30)",
             QStringLiteral("30")),
      number("backlog", "connections the kernel holds before they are accepted (511)",
             QStringLiteral("511")),
      worker,
  });
  // parse() reports errors and leaves help and version to the code below, where process() would
  // print and exit by itself. An unknown option is refused even when --help stands beside it.
  if (!parser.parse(arguments)) throw ServeUsageError{parser.errorText()};
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    return std::nullopt;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("keldoc-serve %s\n", KELDOC_VERSION);
    return std::nullopt;
  }
  if (!parser.positionalArguments().isEmpty())
    throw ServeUsageError{
        QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first())};

  // A worker returns before the address, key and folders are looked at, so a bad value there
  // cannot stop it. The other fields keep what they had before parsing.
  if (parser.isSet(worker)) {
    // Descriptors 0 to 2 are the standard streams, so a channel starts at 3.
    options.workerChannel = integerValue(parser, QStringLiteral("worker-channel"), 3, 1 << 20);
    options.workerMemoryMb = integerValue(parser, QStringLiteral("worker-memory-mb"), 0, 1 << 20);
    return options;
  }

  const QString listen = parser.value(QStringLiteral("listen"));
  // The last colon separates the port, because an IPv6 address has colons of its own: [::1]:8080
  // splits into [::1] and 8080, and the brackets are then removed to leave ::1.
  const qsizetype colon = listen.lastIndexOf(QLatin1Char(':'));
  bool portOk = false;
  options.port = colon < 0 ? 0 : listen.mid(colon + 1).toInt(&portOk);
  // A colon at 0 means an empty host and -1 means no colon at all; both are refused. Port 0 is
  // accepted.
  if (colon <= 0 || !portOk || options.port < 0 || options.port > 65535)
    throw ServeUsageError{QStringLiteral("--listen takes HOST:PORT, not \"%1\"").arg(listen)};
  options.host = listen.left(colon);
  if (options.host.startsWith(QLatin1Char('[')) && options.host.endsWith(QLatin1Char(']')))
    options.host = options.host.mid(1, options.host.size() - 2);

  options.workers = integerValue(parser, QStringLiteral("workers"), 1, 256);
  options.workerMemoryMb = integerValue(parser, QStringLiteral("worker-memory-mb"), 0, 1 << 20);
  options.deadlineSeconds = integerValue(parser, QStringLiteral("deadline-s"), 1, 3600);
  options.workerJobs = integerValue(parser, QStringLiteral("worker-jobs"), 1, 1 << 30);
  options.queue = integerValue(parser, QStringLiteral("queue"), 0, 1 << 16);
  // Widened to 64 bits before the shift, since an int would overflow from 2048 MiB on. The default
  // 256 becomes 268435456 bytes.
  options.maxBodyBytes = qint64(integerValue(parser, QStringLiteral("max-body-mb"), 1, 1 << 16))
                         << 20;
  options.dpiList = dpiListValue(parser.value(QStringLiteral("dpi-list")));
  options.urlKey = urlKeyFrom(parser.value(QStringLiteral("url-key")));
  options.store = parser.value(QStringLiteral("store"));
  options.cacheDir = parser.value(QStringLiteral("cache-dir"));
  options.cacheBytes = qint64(integerValue(parser, QStringLiteral("cache-mb"), 1, 1 << 24)) << 20;
  options.documentsRoot = parser.value(QStringLiteral("documents-root"));
  options.webRoot = parser.value(QStringLiteral("web-root"));
  options.httpThreads = integerValue(parser, QStringLiteral("http-threads"), 0, 4096);
  // Needs workers and queue to have been read already. With 4 workers and a queue of 64 this gives
  // 76 threads.
  if (options.httpThreads == 0) options.httpThreads = options.workers + options.queue + 8;
  // Unlike http-threads, the limits from here on start at 1, so a 0 is an error and not a way to
  // switch one off.
  options.keepAliveRequests =
      integerValue(parser, QStringLiteral("keep-alive-requests"), 1, 1 << 20);
  options.keepAliveSeconds = integerValue(parser, QStringLiteral("keep-alive-s"), 1, 3600);
  options.readTimeoutSeconds = integerValue(parser, QStringLiteral("read-timeout-s"), 1, 3600);
  options.writeTimeoutSeconds = integerValue(parser, QStringLiteral("write-timeout-s"), 1, 3600);
  options.listenBacklog = integerValue(parser, QStringLiteral("backlog"), 1, 65535);
  return options;
}

}  // namespace keldoc
