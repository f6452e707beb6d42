#pragma once

namespace keldoc {

class DrawingContext;
class DrawingSurface;
class TKelDraw;
class TKelDrawFrame;
class TKelEllipse;
class TKelImage;
class TKelLine;
class TKelPage;
class TKelText;
class TVKelDocC;

// The drawing of each object class. Each takes the context and the six drawing parameters:
// the canvas, the device resolution dx and dy in pixels per inch, the zoom in percent, and
// mmt and mml, device pixels subtracted from every converted top and left position.

// Page index n of the context's book: its objects in list order. Any other index draws
// nothing. Frame work a limit cut short is noted in the context.
void DrawBookPage(int n, DrawingContext& context, DrawingSurface& canvas, int dx, int dy, int zoom,
                  int mmt, int mml);

// One object of any class, by the Draw of its class.
void DrawObject(const TVKelDocC& object, DrawingContext& context, DrawingSurface& canvas, int dx,
                int dy, int zoom, int mmt, int mml);

// Every object of a page or frame in list order.
void Draw(const TKelPage& page, DrawingContext& context, DrawingSurface& canvas, int dx, int dy,
          int zoom, int mmt, int mml);

void Draw(const TKelText& text, DrawingContext& context, DrawingSurface& canvas, int dx, int dy,
          int zoom, int mmt, int mml);
void Draw(const TKelLine& line, DrawingContext& context, DrawingSurface& canvas, int dx, int dy,
          int zoom, int mmt, int mml);
void Draw(const TKelEllipse& ellipse, DrawingContext& context, DrawingSurface& canvas, int dx,
          int dy, int zoom, int mmt, int mml);
// A picture at its own position and size.
void Draw(const TKelImage& picture, DrawingContext& context, DrawingSurface& canvas, int dx, int dy,
          int zoom, int mmt, int mml);
// Every picture of the book with the reference's name, at the reference's position and size.
void Draw(const TKelDraw& reference, DrawingContext& context, DrawingSurface& canvas, int dx,
          int dy, int zoom, int mmt, int mml);
// Every frame of the book with the reference's name, shifted to the reference's position.
void Draw(const TKelDrawFrame& reference, DrawingContext& context, DrawingSurface& canvas, int dx,
          int dy, int zoom, int mmt, int mml);

}  // namespace keldoc
