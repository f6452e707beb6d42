#pragma once

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace keldoc {

// libjpeg's default error handler ends the process; this one formats the
// message and jumps back to the setjmp of the call that started the work.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] inline void jumpWithJpegMessage(j_common_ptr cinfo) {
  auto* mgr = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, mgr->message);
  std::longjmp(mgr->jump, 1);
}

// Points cinfo's error handling at mgr.
inline jpeg_error_mgr* installJpegErrorManager(JpegErrorManager& mgr) {
  jpeg_error_mgr* err = jpeg_std_error(&mgr.base);
  err->error_exit = jumpWithJpegMessage;
  return err;
}

}  // namespace keldoc
