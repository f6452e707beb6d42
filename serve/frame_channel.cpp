/*
 * Carries byte arrays over a stream socket, where a read or send may move only part of what was
 * asked, by looping until a whole frame is through. The length header lets the receiver tell a
 * close between frames from one inside a frame.
 */
#include "frame_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "error.h"
#include "system_error.h"

namespace keldoc {
namespace {

// Reads exactly size bytes; false when the channel ended before the first of them.
bool readExactly(int fd, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    // A signal interrupted the call before any byte moved, so it is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw Error(QStringLiteral("worker channel: read failed: %1").arg(systemErrorText(errno)));
    if (n == 0) {
      if (done == 0) return false;
      throw Error(QStringLiteral("worker channel: ended inside a frame"));
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

void sendFrame(int fd, const QByteArray& frame) {
  const quint32 size = quint32(frame.size());
  // A frame of 258 bytes gets the header 00 00 01 02.
  const unsigned char header[4] = {uchar(size >> 24), uchar(size >> 16), uchar(size >> 8),
                                   uchar(size)};
  QByteArray bytes(reinterpret_cast<const char*>(header), 4);
  bytes += frame;
  qsizetype done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL: a peer that died is an error here, not a SIGPIPE that ends the process.
    const ssize_t n =
        ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw Error(QStringLiteral("worker channel: write failed: %1").arg(systemErrorText(errno)));
    done += n;
  }
}

std::optional<QByteArray> receiveFrame(int fd) {
  unsigned char header[4];
  if (!readExactly(fd, reinterpret_cast<char*>(header), 4)) return std::nullopt;
  const quint32 size = quint32(header[0]) << 24 | quint32(header[1]) << 16 |
                       quint32(header[2]) << 8 | quint32(header[3]);
  // Checked before the buffer is allocated, as the header alone could ask for almost 4 GiB.
  if (size > kMaxFrameBytes)
    throw Error(QStringLiteral("worker channel: a frame of %1 bytes is too large").arg(size));
  QByteArray frame(qsizetype(size), Qt::Uninitialized);
  // The header has arrived, so an end before the first body byte is an error too, not a clean
  // close.
  if (size > 0 && !readExactly(fd, frame.data(), size))
    throw Error(QStringLiteral("worker channel: ended inside a frame"));
  return frame;
}

}  // namespace keldoc
