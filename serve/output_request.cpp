/*
 * Translates between the end of a document's URL, the output it asks for, the cache key of that
 * output and the job that makes it. parseOutputPath fills an OutputRequest, whose fields then
 * decide the content type, the key and the WorkerJob. The key is built from name(), so renaming an
 * output there also changes its keys.
 */
#include "output_request.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace keldoc {

// Leaves out the page number, so pages/7.png and pages/9.png are both "page.png"; key adds the
// page itself.
QString OutputRequest::name() const {
  switch (output) {
    case JobOutput::Summary:
      return QStringLiteral("summary");
    case JobOutput::Info:
      return QStringLiteral("info.json");
    case JobOutput::Picture:
      return jpeg ? QStringLiteral("page.jpg") : QStringLiteral("page.png");
    case JobOutput::PageText:
      return QStringLiteral("text.json");
    case JobOutput::PlainText:
      return QStringLiteral("pages.txt");
    case JobOutput::Pdf:
      return QStringLiteral("document.pdf");
  }
  return {};
}

QByteArray OutputRequest::contentType() const {
  switch (output) {
    case JobOutput::Picture:
      return jpeg ? "image/jpeg" : "image/png";
    case JobOutput::PlainText:
      return "text/plain; charset=utf-8";
    case JobOutput::Pdf:
      return "application/pdf";
    default:
      return "application/json";
  }
}

// PNG and JPEG data is compressed already, so packing it again would gain little.
bool OutputRequest::compressible() const {
  return output != JobOutput::Picture && output != JobOutput::Pdf;
}

QString OutputRequest::key(const QString& id) const {
  // The resolution counts only for pictures, whose pixels it sets.
  const bool drawn = output == JobOutput::Picture;
  // The spaces keep neighbouring numbers apart: without them page 1 at 150 dpi and page 11 at 50
  // dpi would both read 1150. Page 2 as text ends in "text.json 2 0 0", whatever dpi the request
  // holds.
  const QByteArray text = QByteArray(KELDOC_VERSION) + ' ' + id.toLatin1() + ' ' +
                          name().toLatin1() + ' ' + QByteArray::number(page) + ' ' +
                          QByteArray::number(drawn ? dpi : 0) + ' ' +
                          QByteArray::number(drawn ? zoom : 0);
  return QString::fromLatin1(
      QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(40));
}

WorkerJob OutputRequest::job(const QString& document, const QString& name,
                             const QString& target) const {
  WorkerJob job;
  job.output = output;
  job.document = document;
  job.name = name;
  job.target = target;
  job.page = page;
  job.dpi = dpi;
  job.zoom = zoom;
  job.jpeg = jpeg;
  return job;
}

QString documentName(const QString& id) { return id.left(12) + QStringLiteral(".keldoc"); }

std::optional<OutputRequest> parseOutputPath(const QString& tail) {
  // At most nine digits with no leading zero, so page 0 does not match and the largest, 999999999,
  // still fits an int.
  static const QRegularExpression kPage(
      QStringLiteral("^pages/([1-9][0-9]{0,8})(?:\\.(png|jpg)|/text\\.json)$"));
  OutputRequest request;
  // A new request already stands for Info.
  if (tail == QLatin1String("info.json")) return request;
  if (tail == QLatin1String("document.pdf")) {
    request.output = JobOutput::Pdf;
    return request;
  }
  if (tail == QLatin1String("pages.txt")) {
    request.output = JobOutput::PlainText;
    return request;
  }
  const QRegularExpressionMatch page = kPage.match(tail);
  if (!page.hasMatch()) return std::nullopt;
  request.page = page.captured(1).toInt();
  // The second group is captured only for a picture: pages/7.jpg gives "7" and "jpg",
  // pages/7/text.json gives "7" and nothing.
  request.output = page.captured(2).isEmpty() ? JobOutput::PageText : JobOutput::Picture;
  request.jpeg = page.captured(2) == QLatin1String("jpg");
  return request;
}

}  // namespace keldoc
