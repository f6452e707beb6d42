// The reader: every page of a document in one column, loaded as it comes into view at the
// screen's resolution, with the viewer's page box, zoom and keys.

import { chooseLanguage, messagesFor } from "./messages.js";
import { PageView } from "./page-view.js";
import { DocumentSource, failureReason, sendDocument } from "./service.js";
import { cssPixels, imageDpi } from "./units.js";
import { ZOOM_LADDER, zoomInStep, zoomOutStep } from "./zoom.js";

// CSS pixels between pages and around the column.
const GAP = 12;
// The viewer's step for Down and Up.
const LINE_STEP = 40;
// A page must stay in view this long before it is fetched, so that scrolling past pages
// fetches none of them.
const SETTLE_MS = 150;
// Pages whose images are kept; the farthest from the page shown go first.
const KEPT_IMAGES = 24;

const language = chooseLanguage(navigator.languages);
const texts = messagesFor(language);

const $ = (id) => document.getElementById(id);
const ui = {
  open: $("open"),
  file: $("file"),
  pageNumber: $("page-number"),
  pageCount: $("page-count"),
  zoom: $("zoom"),
  zoomIn: $("zoom-in"),
  zoomOut: $("zoom-out"),
  title: $("title"),
  message: $("message"),
  viewport: $("viewport"),
  hint: $("hint"),
  pages: $("pages"),
};

class Reader {
  constructor() {
    this.source = null;
    this.views = [];
    this.pageSize = null; // { width, height } in millimetres, as the page is turned
    this.zoom = 1;
    this.fit = "none"; // "width", "page" or "none"
    this.viewOf = new Map(); // page element -> its view
    this.shown = new Set(); // views in the viewport
    this.settling = new Map(); // view -> timer until it is fetched
    this.observer = null;
    this.currentPage = 0;
    this.scrollQueued = false;
    this.opening = 0; // counts opens, so that only the latest one shows
  }

  get pageCount() {
    return this.views.length;
  }

  // The page's size on screen in whole CSS pixels at the zoom, so that an image made for it
  // is shown pixel for pixel.
  pageBox() {
    return {
      width: Math.round(cssPixels(this.pageSize.width) * this.zoom),
      height: Math.round(cssPixels(this.pageSize.height) * this.zoom),
    };
  }

  // From the top of one page to the top of the next.
  pitch() {
    return this.pageBox().height + GAP;
  }

  pageTop(index) {
    return GAP + index * this.pitch();
  }

  async open(source) {
    this.close();
    const opening = ++this.opening;
    showMessage(texts("loading"));
    let info;
    try {
      info = await source.info();
    } catch (error) {
      if (opening === this.opening) showError(texts("documentFailed", failureReason(error, texts)));
      return;
    }
    if (opening !== this.opening) return;
    this.source = source;
    const { paper } = info;
    // Orientation 1 is portrait; the paper's sizes are given for it.
    this.pageSize =
      paper.orientation === 1
        ? { width: paper.width, height: paper.height }
        : { width: paper.height, height: paper.width };
    ui.title.textContent = info.title;
    document.title = info.title ? `${info.title} - KelDoc` : "KelDoc";
    const count = info.pageCount;
    this.views = Array.from({ length: count }, (_, i) => new PageView(source, i + 1, count, texts));
    for (const view of this.views) this.viewOf.set(view.element, view);
    ui.pages.replaceChildren(...this.views.map((view) => view.element));
    ui.hint.hidden = true;
    ui.pageNumber.max = String(this.pageCount);
    ui.pageCount.textContent = texts("pageCount", this.pageCount);
    for (const control of [ui.pageNumber, ui.zoom, ui.zoomIn, ui.zoomOut]) control.disabled = false;
    showMessage("");

    // The whole page at 100 %, or the width when the window is narrower than that.
    const fitted = this.fitZoom("width");
    this.setZoom(Math.min(1, fitted), fitted < 1 ? "width" : "none");
    // A page whose edge only touches the viewport's is out of view: the observer counts it in.
    this.observer = new IntersectionObserver((entries) => this.visibilityChanged(entries), {
      root: ui.viewport,
      rootMargin: "-1px 0px",
    });
    for (const view of this.views) this.observer.observe(view.element);
    const start = Math.min(Math.max(info.startPage, 1), Math.max(this.pageCount, 1));
    if (start > 1) this.goToPage(start);
    else ui.viewport.scrollTop = 0;
    this.updateCurrentPage();
    ui.viewport.focus({ preventScroll: true });
  }

  close() {
    this.observer?.disconnect();
    this.observer = null;
    for (const timer of this.settling.values()) clearTimeout(timer);
    this.settling.clear();
    this.shown.clear();
    for (const view of this.views) view.releaseImage();
    this.views = [];
    this.viewOf.clear();
    this.source = null;
    ui.pages.replaceChildren();
  }

  visibilityChanged(entries) {
    for (const { target, isIntersecting } of entries) {
      const view = this.viewOf.get(target);
      if (!view) continue;
      if (isIntersecting) {
        this.shown.add(view);
        this.settle(view);
      } else {
        this.shown.delete(view);
        clearTimeout(this.settling.get(view));
        this.settling.delete(view);
        view.cancel();
      }
    }
  }

  // Fetches the page once it has stayed in view; the observer stops the wait if it leaves. A
  // busy browser may tell it late, so the page's place is looked at again when the wait ends.
  settle(view) {
    if (this.settling.has(view)) return;
    this.settling.set(
      view,
      setTimeout(() => {
        this.settling.delete(view);
        if (this.inView(view)) this.fetchPage(view);
      }, SETTLE_MS),
    );
  }

  inView(view) {
    const viewport = ui.viewport.getBoundingClientRect();
    const page = view.element.getBoundingClientRect();
    return page.bottom > viewport.top + 1 && page.top < viewport.bottom - 1;
  }

  fetchPage(view) {
    view.load(imageDpi(this.zoom, window.devicePixelRatio));
    this.keepFewImages();
  }

  // Frees the images of the pages farthest from the one shown beyond those kept.
  keepFewImages() {
    const withImages = this.views.filter((view) => view.image || view.loading);
    if (withImages.length <= KEPT_IMAGES) return;
    const distance = (view) => Math.abs(view.number - this.currentPage);
    withImages
      .filter((view) => !this.shown.has(view))
      .sort((a, b) => distance(b) - distance(a))
      .slice(0, withImages.length - KEPT_IMAGES)
      .forEach((view) => view.releaseImage());
  }

  // The zoom at which a page fills the viewport's width, or the whole page fits in it.
  fitZoom(fit) {
    const page = { width: cssPixels(this.pageSize.width), height: cssPixels(this.pageSize.height) };
    const width = (ui.viewport.clientWidth - 2 * GAP) / page.width;
    // A page and a gap fill the height, so that a screen down is a page down.
    const height = (ui.viewport.clientHeight - GAP) / page.height;
    return fit === "width" ? width : Math.min(width, height);
  }

  // Applies a zoom, keeping the place read in the same spot of the viewport.
  setZoom(zoom, fit) {
    const viewport = ui.viewport;
    const place = (viewport.scrollTop - GAP) / this.pitch();
    const across =
      viewport.scrollWidth > viewport.clientWidth
        ? (viewport.scrollLeft + viewport.clientWidth / 2) / viewport.scrollWidth
        : 0.5;
    this.fit = fit;
    this.zoom = fit === "none" ? zoom : this.fitZoom(fit);
    const box = this.pageBox();
    const style = ui.pages.style;
    style.setProperty("--gap", `${GAP}px`);
    style.setProperty("--page-width", `${box.width}px`);
    style.setProperty("--page-height", `${box.height}px`);
    style.setProperty("--text-width", `${cssPixels(this.pageSize.width)}px`);
    style.setProperty("--text-height", `${cssPixels(this.pageSize.height)}px`);
    style.setProperty("--zoom", String(this.zoom));
    viewport.scrollTop = GAP + place * this.pitch();
    viewport.scrollLeft = across * viewport.scrollWidth - viewport.clientWidth / 2;
    this.showZoom();
    this.sharpenShownPages();
  }

  showZoom() {
    ui.zoom.value = this.fit === "none" ? String(Math.round(this.zoom * 100)) : this.fit;
  }

  // Sharper images for the pages shown when the zoom or the screen needs them, through the same
  // wait: the pages in view are known for sure only once the observer has seen the new layout.
  sharpenShownPages() {
    for (const view of this.shown) this.settle(view);
  }

  zoomBy(step) {
    const percent = step(Math.round(this.zoom * 100));
    this.setZoom(percent / 100, "none");
  }

  // The first page whose most is in view; the last once the column's end is reached.
  pageInView() {
    const viewport = ui.viewport;
    if (viewport.scrollTop + viewport.clientHeight >= viewport.scrollHeight - 1) return this.pageCount;
    const top = viewport.scrollTop;
    const bottom = top + viewport.clientHeight;
    const height = this.pageBox().height;
    const first = Math.max(0, Math.floor((top - GAP) / this.pitch()));
    let best = first;
    let bestShown = -1;
    for (let index = first; index < this.pageCount && this.pageTop(index) < bottom; ++index) {
      const pageTop = this.pageTop(index);
      const shown = Math.min(bottom, pageTop + height) - Math.max(top, pageTop);
      if (shown > bestShown + 0.5) {
        best = index;
        bestShown = shown;
      }
    }
    return best + 1;
  }

  updateCurrentPage() {
    this.scrollQueued = false;
    if (!this.pageCount) return;
    this.currentPage = this.pageInView();
    // Not while the reader types a page number into the box.
    if (document.activeElement !== ui.pageNumber) ui.pageNumber.value = String(this.currentPage);
  }

  scrolled() {
    if (this.scrollQueued || !this.pageCount) return;
    this.scrollQueued = true;
    requestAnimationFrame(() => this.updateCurrentPage());
  }

  goToPage(number) {
    const page = Math.min(Math.max(Math.round(number), 1), this.pageCount);
    ui.viewport.scrollTop = this.pageTop(page - 1) - GAP;
  }

  scrollBy(pixels) {
    ui.viewport.scrollTop += pixels;
  }

  resized() {
    if (this.pageCount && this.fit !== "none") this.setZoom(this.zoom, this.fit);
  }
}

const reader = new Reader();

function showMessage(text) {
  ui.message.classList.remove("error");
  ui.message.textContent = text;
}

function showError(text) {
  ui.message.classList.add("error");
  ui.message.textContent = text;
}

async function openFile(file) {
  showMessage(texts("uploading", file.name));
  let sent;
  try {
    sent = await sendDocument(file);
  } catch (error) {
    showError(texts("openFailed", file.name, failureReason(error, texts)));
    return;
  }
  // The address names the document, to reload or to pass on.
  history.pushState(null, "", `?doc=${encodeURIComponent(sent.id)}`);
  await reader.open(DocumentSource.byId(sent.id));
}

// The document the address names: ?doc=ID once sent, ?file=PATH under the service's folder.
function openFromAddress() {
  const query = new URLSearchParams(location.search);
  const id = query.get("doc");
  const path = query.get("file");
  if (id) reader.open(DocumentSource.byId(id));
  else if (path) reader.open(DocumentSource.byPath(path));
  else {
    reader.close();
    ui.hint.hidden = false;
  }
}

function translatePage() {
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll("[data-text]"))
    element.textContent = texts(element.dataset.text);
  for (const element of document.querySelectorAll("[data-label]"))
    element.setAttribute("aria-label", texts(element.dataset.label));
  for (const element of document.querySelectorAll("[data-title]"))
    element.title = texts(element.dataset.title);
}

function fillZoomChoices() {
  ui.zoom.add(new Option(texts("fitWidth"), "width"));
  ui.zoom.add(new Option(texts("fitPage"), "page"));
  for (const percent of ZOOM_LADDER) ui.zoom.add(new Option(`${percent}%`, String(percent)));
}

// Keys as in the viewer. Controls keep the keys they use themselves.
function keyPressed(event) {
  const target = event.target;
  const command = event.ctrlKey || event.metaKey;
  if (command && event.key.toLowerCase() === "o") {
    event.preventDefault();
    ui.file.click();
    return;
  }
  if (!reader.pageCount || event.altKey) return;
  if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement) return;
  // Space on a button presses it.
  if (event.key === " " && target instanceof HTMLButtonElement) return;
  const screen = ui.viewport.clientHeight;
  const first = () => reader.goToPage(1); // the top of the first page
  const last = () => reader.goToPage(reader.pageCount);
  const actions = command
    ? {
        Home: first,
        End: last,
        "+": () => reader.zoomBy(zoomInStep),
        "=": () => reader.zoomBy(zoomInStep),
        "-": () => reader.zoomBy(zoomOutStep),
        0: () => reader.setZoom(1, "none"),
      }
    : {
        PageDown: () => reader.scrollBy(screen),
        PageUp: () => reader.scrollBy(-screen),
        " ": () => reader.scrollBy(event.shiftKey ? -screen : screen),
        ArrowDown: () => reader.scrollBy(LINE_STEP),
        ArrowUp: () => reader.scrollBy(-LINE_STEP),
        Home: first,
        End: last,
      };
  const action = actions[event.key];
  if (!action) return;
  event.preventDefault();
  action();
}

function acceptsFiles(event) {
  return event.dataTransfer && Array.from(event.dataTransfer.types).includes("Files");
}

function start() {
  translatePage();
  fillZoomChoices();
  ui.open.addEventListener("click", () => ui.file.click());
  ui.file.addEventListener("change", () => {
    const [file] = ui.file.files;
    ui.file.value = "";
    if (file) openFile(file);
  });
  ui.pageNumber.addEventListener("change", () => {
    const number = Number(ui.pageNumber.value);
    if (Number.isFinite(number) && ui.pageNumber.value !== "") reader.goToPage(number);
    ui.pageNumber.value = String(reader.currentPage);
  });
  ui.pageNumber.addEventListener("keydown", (event) => {
    // Enter goes to the page and gives the keys back to the pages.
    if (event.key === "Enter") ui.viewport.focus({ preventScroll: true });
  });
  ui.pageNumber.addEventListener("blur", () => reader.updateCurrentPage());
  ui.zoom.addEventListener("change", () => {
    const value = ui.zoom.value;
    if (value === "width" || value === "page") reader.setZoom(reader.zoom, value);
    else reader.setZoom(Number(value) / 100, "none");
  });
  ui.zoomIn.addEventListener("click", () => reader.zoomBy(zoomInStep));
  ui.zoomOut.addEventListener("click", () => reader.zoomBy(zoomOutStep));
  ui.viewport.addEventListener("scroll", () => reader.scrolled(), { passive: true });
  new ResizeObserver(() => reader.resized()).observe(ui.viewport);
  document.addEventListener("keydown", keyPressed);

  // A file dropped anywhere on the window opens.
  document.addEventListener("dragover", (event) => {
    if (!acceptsFiles(event)) return;
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) document.body.classList.remove("dropping");
  });
  document.addEventListener("drop", (event) => {
    document.body.classList.remove("dropping");
    if (!acceptsFiles(event)) return;
    event.preventDefault();
    const [file] = event.dataTransfer.files;
    if (file) openFile(file);
  });

  watchResolution();

  window.addEventListener("popstate", openFromAddress);
  openFromAddress();
}

// devicePixelRatio changes with the browser's own zoom and between screens.
function watchResolution() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener(
    "change",
    () => {
      reader.sharpenShownPages();
      watchResolution();
    },
    { once: true },
  );
}

start();
