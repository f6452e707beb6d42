#pragma once

#include <QByteArray>
#include <QString>

namespace keldoc {

// The media type of a static file, from its extension; application/octet-stream for others.
QByteArray webContentType(const QString& name);

// The page / shows while the web root holds no reader: how to use the API.
QByteArray apiHelpPage();

}  // namespace keldoc
