// Millimetres of the document to the browser's CSS pixels, and the image resolution a page
// needs to be sharp on this screen.

// A CSS pixel is 1/96 inch whatever the screen: the device pixels behind it are
// devicePixelRatio.
const CSS_PIXELS_PER_INCH = 96;
const MM_PER_INCH = 25.4;

// The resolutions the service renders at unless told otherwise, lowest first.
export const SERVICE_DPIS = [72, 96, 150, 200, 300];

export function cssPixels(mm) {
  return (mm / MM_PER_INCH) * CSS_PIXELS_PER_INCH;
}

// The lowest resolution at or above what the zoom and screen need, or the highest there is.
export function imageDpi(zoom, devicePixelRatio, dpis = SERVICE_DPIS) {
  const needed = CSS_PIXELS_PER_INCH * zoom * devicePixelRatio;
  return dpis.find((dpi) => dpi >= needed - 1e-6) ?? dpis[dpis.length - 1];
}
