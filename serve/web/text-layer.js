// A page's text as real, transparent text over its image, so that the browser's find, selection,
// copy and screen readers work on it. Each line is one span laid on the line's cells: placed at
// the first cell's corner, turned as the line runs and stretched to end where the last cell ends,
// whatever font the browser has in place of the document's.

import { cssPixels } from "./units.js";

// Corners of a cell's quad, in the line's own direction: top left, top right, bottom right,
// bottom left, each as x, y in millimetres.
function corner(quad, index) {
  return { x: quad[2 * index], y: quad[2 * index + 1] };
}

function lineGeometry(line) {
  const first = line.chars[0].quad;
  const last = line.chars[line.chars.length - 1].quad;
  const start = corner(first, 0);
  const end = corner(last, 1);
  const bottom = corner(first, 3);
  return {
    left: cssPixels(start.x),
    top: cssPixels(start.y),
    length: cssPixels(Math.hypot(end.x - start.x, end.y - start.y)),
    height: cssPixels(Math.hypot(bottom.x - start.x, bottom.y - start.y)),
    angle: Math.atan2(end.y - start.y, end.x - start.x),
  };
}

function lineSpan(line, geometry) {
  const span = document.createElement("span");
  span.textContent = line.text;
  const style = span.style;
  style.left = `${geometry.left}px`;
  style.top = `${geometry.top}px`;
  style.height = style.lineHeight = `${geometry.height}px`;
  style.fontSize = `${cssPixels(line.size)}px`;
  return span;
}

// Fills `layer` (laid out at zoom 1) with the text of one page of the service's text.json.
export function fillTextLayer(layer, pageText) {
  const placed = [];
  const blocks = document.createDocumentFragment();
  for (const block of pageText.blocks) {
    const paragraph = document.createElement("p");
    for (const line of block.lines) {
      if (line.chars.length === 0) continue;
      const geometry = lineGeometry(line);
      const span = lineSpan(line, geometry);
      paragraph.append(span);
      placed.push({ span, geometry });
    }
    blocks.append(paragraph);
  }
  layer.replaceChildren(blocks);
  // Every width is read before any is changed, so that the page is laid out once.
  const widths = placed.map(({ span }) => span.offsetWidth);
  placed.forEach(({ span, geometry }, i) => {
    const stretch = widths[i] > 0 ? geometry.length / widths[i] : 1;
    span.style.transform = `rotate(${geometry.angle}rad) scaleX(${stretch})`;
  });
}
