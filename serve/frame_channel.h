#pragma once

#include <QByteArray>
#include <optional>

namespace keldoc {

// The front and a worker talk over a stream socket in frames: a 4-byte big-endian length, then
// that many bytes. A frame larger than this is a broken peer, not a message.
constexpr qint64 kMaxFrameBytes = qint64(1) << 20;

// Writes one whole frame. Throws keldoc::Error when the peer is gone or the write fails.
void sendFrame(int fd, const QByteArray& frame);

// Reads one whole frame; nullopt when the peer closed the channel between frames. Throws
// keldoc::Error when the read fails, the channel ends inside a frame or it is too large.
std::optional<QByteArray> receiveFrame(int fd);

}  // namespace keldoc
