/*
 * Supplies the media types for static files and a built-in help page in HTML.
 */
#include "web_files.h"

#include <array>
#include <utility>

namespace keldoc {

QByteArray webContentType(const QString& name) {
  // The 14 must equal the number of rows, since a larger size would add null pairs to the search.
  // Only the end of the name counts, dot included: app.js.map is JSON, and .mjs needs a row of its
  // own because it does not end in ".js".
  static constexpr std::array<std::pair<const char*, const char*>, 14> kTypes = {{
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
      {".map", "application/json"},
  }};
  for (const auto& [extension, type] : kTypes)
    if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) return type;
  return "application/octet-stream";
}

QByteArray apiHelpPage() {
  // The text starts right after the parenthesis so that the doctype comes first. Inside the raw
  // string, a closing parenthesis followed by a double quote would end the page early, and
  // ampersands must be written as HTML entities.
  return R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>KelDoc render service</title></head>
<body>
<h1>KelDoc render service</h1>
<p>Send a document and read its pages, text and description:</p>
<pre>
curl --data-binary @doc.keldoc http://HOST/v1/documents      # {"id": ..., "pages": ..., "title": ...}
GET  /v1/documents/ID/info.json                 the document described as JSON
GET  /v1/documents/ID/pages/1.png?dpi=150       a page as PNG (.jpg for JPEG; &amp;zoom=50..)
GET  /v1/documents/ID/pages/1/text.json         a page's text, every character's box
GET  /v1/documents/ID/document.pdf              every page as PDF
GET  /v1/documents/ID/pages.txt                 every page's text
POST /v1/render?format=png&amp;page=1&amp;dpi=150        render a document sent as the body, keep nothing
GET  /health, /metrics
</pre>
</body></html>
)";
}

}  // namespace keldoc
