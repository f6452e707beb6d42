// The viewer's zoom steps, in percent: the same ladder for the buttons and the keys.
export const ZOOM_LADDER = [25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400];
const MIN_ZOOM = ZOOM_LADDER[0];
const MAX_ZOOM = ZOOM_LADDER[ZOOM_LADDER.length - 1];

export function zoomInStep(percent) {
  return ZOOM_LADDER.find((step) => step > percent) ?? MAX_ZOOM;
}

export function zoomOutStep(percent) {
  return ZOOM_LADDER.findLast((step) => step < percent) ?? MIN_ZOOM;
}
