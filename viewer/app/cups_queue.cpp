#include "cups_queue.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace keldoc {
namespace {

constexpr double kCentimetresPerInch = 2.54;

// Dots per inch from dots per inch or per centimetre, rounded up: the finer side of a printer.
int dotsPerInch(int dots, bool perCentimetre) {
  return perCentimetre ? int(std::ceil(dots * kCentimetresPerInch)) : dots;
}

// libcups as Qt's CUPS print plugin loaded it. The plugin loads it when a job first goes to a
// printer; a run that never prints (most of keldoc-tool's) does not load that library and the
// twenty it needs, so it is never loaded here either.
class LoadedCups {
 public:
  LoadedCups() : library_(::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD)) {}
  ~LoadedCups() {
    if (library_ != nullptr) ::dlclose(library_);
  }
  LoadedCups(const LoadedCups&) = delete;
  LoadedCups& operator=(const LoadedCups&) = delete;

  // The library's function of that name, when the library is loaded and has it.
  template <auto& function>
  auto get(const char* name) const {
    using Pointer = std::remove_reference_t<decltype(function)>*;
    return library_ == nullptr ? nullptr : reinterpret_cast<Pointer>(::dlsym(library_, name));
  }

 private:
  void* library_;
};

// The value of a resolution option among name and value pairs.
std::optional<int> chosenResolution(const QStringList& options) {
  for (qsizetype i = 0; i + 1 < options.size(); i += 2)
    if (options[i] == u"Resolution" || options[i] == u"printer-resolution")
      return parseResolution(options[i + 1]);
  return std::nullopt;
}

}  // namespace

std::optional<QString> cupsRefusal() {
  const LoadedCups cups;
  const auto lastError = cups.get<cupsLastError>("cupsLastError");
  const auto lastErrorString = cups.get<cupsLastErrorString>("cupsLastErrorString");
  if (lastError == nullptr || lastErrorString == nullptr ||
      lastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
    return std::nullopt;
  return QString::fromUtf8(lastErrorString());
}

std::optional<QString> unreachablePrintSystem() {
  const LoadedCups cups;
  const auto server = cups.get<cupsServer>("cupsServer");
  const auto port = cups.get<ippPort>("ippPort");
  const auto encryption = cups.get<cupsEncryption>("cupsEncryption");
  const auto connect = cups.get<httpConnect2>("httpConnect2");
  const auto close = cups.get<httpClose>("httpClose");
  if (!server || !port || !encryption || !connect || !close) return std::nullopt;
  constexpr int kWaitMs = 5000;
  if (http_t* http =
          connect(server(), port(), nullptr, AF_UNSPEC, encryption(), 1, kWaitMs, nullptr)) {
    close(http);
    return std::nullopt;
  }
  // A socket path is where the scheduler listens; a host is reached on the IPP port.
  const QString where = QString::fromUtf8(server());
  return where.startsWith(u'/') ? where : QStringLiteral("%1:%2").arg(where).arg(port());
}

std::optional<int> parseResolution(const QString& value) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})(?:x(\\d{1,5}))?(dpi|dpcm)$"));
  const QRegularExpressionMatch match = pattern.match(value);
  if (!match.hasMatch()) return std::nullopt;
  const int across = match.capturedView(1).toInt();
  const int finer = std::max(across, match.hasCaptured(2) ? match.capturedView(2).toInt() : 0);
  if (finer <= 0) return std::nullopt;
  return dotsPerInch(finer, match.capturedView(3) == u"dpcm");
}

std::optional<int> cupsPrintResolution(const QString& queue, const QStringList& jobOptions) {
  if (const std::optional<int> chosen = chosenResolution(jobOptions)) return chosen;
  const LoadedCups cups;
  const auto getNamedDest = cups.get<cupsGetNamedDest>("cupsGetNamedDest");
  const auto freeDests = cups.get<cupsFreeDests>("cupsFreeDests");
  const auto getOption = cups.get<cupsGetOption>("cupsGetOption");
  const auto copyDestInfo = cups.get<cupsCopyDestInfo>("cupsCopyDestInfo");
  const auto freeDestInfo = cups.get<cupsFreeDestInfo>("cupsFreeDestInfo");
  const auto findDestDefault = cups.get<cupsFindDestDefault>("cupsFindDestDefault");
  const auto getResolution = cups.get<ippGetResolution>("ippGetResolution");
  if (!getNamedDest || !freeDests || !getOption || !copyDestInfo || !freeDestInfo ||
      !findDestDefault || !getResolution)
    return std::nullopt;

  cups_dest_t* dest = getNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
  if (dest == nullptr) return std::nullopt;
  // The queue's own choice: the user's or the system's saved options for it.
  QStringList saved;
  for (const char* name : {"Resolution", "printer-resolution"})
    if (const char* value = getOption(name, dest->num_options, dest->options))
      saved << QString::fromLatin1(name) << QString::fromUtf8(value);
  std::optional<int> resolution = chosenResolution(saved);
  if (!resolution) {
    if (cups_dinfo_t* info = copyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
      if (ipp_attribute_t* byDefault =
              findDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
        int down = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int across = getResolution(byDefault, 0, &down, &units);
        const int finer = std::max(across, down);
        if (finer > 0) resolution = dotsPerInch(finer, units == IPP_RES_PER_CM);
      }
      freeDestInfo(info);
    }
  }
  freeDests(1, dest);
  return resolution;
}

}  // namespace keldoc
