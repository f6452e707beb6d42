/*
 * Walks a page's objects in order and sends each one, through a visitor, to the Draw overload for
 * its class. DrawBookPage is the outer entry and brackets that walk with startPage and finishPage
 * on the context. The Draw of a frame reference calls the page Draw again with shifted offsets and
 * the frame on the context's chain, so one loop serves pages and nested frames alike.
 */
#include "device_units.h"
#include "drawing_context.h"
#include "kel_book.h"
#include "kel_references.h"
#include "kel_shapes.h"
#include "kel_text.h"
#include "object_drawing.h"

namespace keldoc {
namespace {

// Hands each object to the Draw of its class with the same parameters.
class ObjectDrawer : public TKelObjectVisitor {
 public:
  ObjectDrawer(DrawingContext& context, DrawingSurface& canvas, int dx, int dy, int zoom, int mmt,
               int mml)
      : context_(context), canvas_(canvas), dx_(dx), dy_(dy), zoom_(zoom), mmt_(mmt), mml_(mml) {}

  void visit(const TKelText& o) override { draw(o); }
  void visit(const TKelLine& o) override { draw(o); }
  void visit(const TKelEllipse& o) override { draw(o); }
  void visit(const TKelImage& o) override { draw(o); }
  void visit(const TKelDraw& o) override { draw(o); }
  void visit(const TKelDrawFrame& o) override { draw(o); }

 private:
  template <typename Object>
  void draw(const Object& object) {
    Draw(object, context_, canvas_, dx_, dy_, zoom_, mmt_, mml_);
  }

  DrawingContext& context_;
  DrawingSurface& canvas_;
  int dx_, dy_, zoom_, mmt_, mml_;
};

}  // namespace

void DrawObject(const TVKelDocC& object, DrawingContext& context, DrawingSurface& canvas, int dx,
                int dy, int zoom, int mmt, int mml) {
  ObjectDrawer drawer(context, canvas, dx, dy, zoom, mmt, mml);
  object.accept(drawer);
}

void Draw(const TKelPage& page, DrawingContext& context, DrawingSurface& canvas, int dx, int dy,
          int zoom, int mmt, int mml) {
  ObjectDrawer drawer(context, canvas, dx, dy, zoom, mmt, mml);
  // The page's own objects are all drawn; inside frames each one is work that fan-outs
  // multiply, taken from the budget.
  const bool inFrame = !context.frameChain().empty();
  for (const auto& object : page.Items()) {
    if (context.cancelled()) return;
    // A refusal ends only this frame's walk; the page's own loop takes nothing from the budget and
    // goes on.
    if (inFrame && !context.budget().takeObject()) return;
    object->accept(drawer);
    // Counted after drawing, so objects inside a frame count before the reference that drew them.
    context.countObject();
  }
}

void DrawBookPage(int n, DrawingContext& context, DrawingSurface& canvas, int dx, int dy, int zoom,
                  int mmt, int mml) {
  const TKelBook& book = context.book();
  const TKelPage* page = book.page(n);
  if (page == nullptr) return;
  // Offsets are subtracted from positions: with mmt 100 the sheet's top lies at -100.
  const QRectF sheet(-mml, -mmt, SheetPixels(book.pageWidth(), dx, zoom),
                     SheetPixels(book.pageHeight(), dy, zoom));
  // Index 0 starts as place 1.
  context.startPage(n + 1, page->PageNum(), sheet);
  Draw(*page, context, canvas, dx, dy, zoom, mmt, mml);
  context.finishPage();
}

}  // namespace keldoc
