/*
 * Both overloads write through a BandWriter into an OutputFile and commit it last, so an exception
 * on the way leaves it uncommitted.
 */
#include "page_picture.h"

#include "band_writer.h"
#include "device_units.h"
#include "drawing_context.h"
#include "output_file.h"
#include "page_bands.h"
#include "page_raster.h"
#include "page_resolution.h"

namespace keldoc {

void writePagePicture(const QImage& page, PageFormat format, const QString& target) {
  OutputFile file(target);
  const auto writer = bandWriter(format, file, page.size(), page.dotsPerMeterX());
  writeWhole(page, *writer);
  file.commit();
}

void writePagePicture(DrawingContext& context, int index, const PageResolution& resolution,
                      PageFormat format, const QString& target, QThreadPool& pool, int workers) {
  // renderInBands works out the sheet from these same arguments; the size given to the writer must
  // match the rows it will receive.
  const QSize sheet = sheetSize(context.book(), resolution.dpi, resolution.dpi, resolution.zoom);
  OutputFile file(target);
  const auto writer = bandWriter(format, file, sheet, DotsPerMeter(resolution.dpi));
  renderInBands(context, index, resolution, bandRows(sheet), pool, workers, *writer);
  // renderInBands only writes bands, so the picture is ended here, before the commit.
  writer->finish();
  file.commit();
}

}  // namespace keldoc
