// One page of the column: a placeholder of the page's size until its image and text arrive,
// both fetched together when the page is shown and dropped when it leaves before they came.

import { ServiceError, failureReason } from "./service.js";
import { fillTextLayer } from "./text-layer.js";

export class PageView {
  // `source` is the document's DocumentSource; `texts` the reader's messages.
  constructor(source, number, count, texts) {
    this.source = source;
    this.number = number;
    this.texts = texts;
    this.element = document.createElement("section");
    this.element.className = "page";
    this.element.setAttribute("aria-label", texts("pageLabel", number, count));
    this.textLayer = document.createElement("div");
    this.textLayer.className = "text-layer";
    this.element.append(this.textLayer);
    this.image = null;
    this.imageDpi = 0; // the resolution of the image shown, 0 for none
    this.hasText = false;
    this.request = null; // { controller, dpi } while a fetch is under way
  }

  get loading() {
    return this.request !== null;
  }

  // Fetches the image at `dpi`, unless one as sharp is shown or coming, and the text once.
  load(dpi) {
    if (this.imageDpi >= dpi || (this.request && this.request.dpi >= dpi)) return;
    this.cancel();
    const controller = new AbortController();
    const request = { controller, dpi };
    this.request = request;
    const { signal } = controller;
    const parts = [this.source.pageImage(this.number, dpi, signal).then((blob) => this.showImage(blob, dpi))];
    if (!this.hasText) {
      parts.push(
        this.source.pageText(this.number, signal).then((json) => {
          fillTextLayer(this.textLayer, json.pages[0]);
          this.hasText = true;
        }),
      );
    }
    Promise.allSettled(parts).then((results) => {
      if (this.request !== request) return;
      this.request = null;
      const failed = results.find((result) => result.status === "rejected");
      if (failed && !signal.aborted) this.showFailure(failed.reason);
    });
  }

  // Stops a fetch under way: the page left the view before its image came.
  cancel() {
    if (!this.request) return;
    this.request.controller.abort();
    this.request = null;
  }

  // Frees the image's memory; the text stays, for find and screen readers.
  releaseImage() {
    this.cancel();
    if (!this.image) return;
    URL.revokeObjectURL(this.image.src);
    this.image.remove();
    this.image = null;
    this.imageDpi = 0;
  }

  async showImage(blob, dpi) {
    const image = document.createElement("img");
    image.alt = "";
    image.src = URL.createObjectURL(blob);
    // Decoded before it replaces the image shown, so that a sharper one never flashes blank.
    try {
      await image.decode();
    } catch {
      URL.revokeObjectURL(image.src);
      throw new ServiceError(this.texts("imageUnreadable"));
    }
    // A slower fetch of a lower resolution, finished after a sharper one.
    if (dpi < this.imageDpi) {
      URL.revokeObjectURL(image.src);
      return;
    }
    if (this.image) URL.revokeObjectURL(this.image.src);
    this.image ? this.image.replaceWith(image) : this.element.prepend(image);
    this.image = image;
    this.imageDpi = dpi;
    this.element.querySelector(".page-failure")?.remove();
  }

  showFailure(error) {
    const reason = failureReason(error, this.texts);
    let note = this.element.querySelector(".page-failure");
    if (!note) {
      note = document.createElement("p");
      note.className = "page-failure";
      this.element.append(note);
    }
    note.textContent = this.texts("pageFailed", reason);
  }
}
