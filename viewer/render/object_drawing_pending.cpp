// Placeholder bodies until the objects' drawing lands; they draw nothing.
#include "kel_references.h"
#include "kel_shapes.h"
#include "kel_text.h"
#include "kel_image.h"

namespace keldoc {
void TKelText::Draw(DrawingSurface&, int, int, int, int, int) {}
void TKelLine::Draw(DrawingSurface&, int, int, int, int, int) {}
void TKelEllipse::Draw(DrawingSurface&, int, int, int, int, int) {}
void TKelImage::Draw(DrawingSurface&, int, int, int, int, int) {}
void TKelDraw::Draw(DrawingSurface&, int, int, int, int, int) {}
void TKelDrawFrame::Draw(DrawingSurface&, int, int, int, int, int) {}
}  // namespace keldoc
