// The reader on a document of 300 pages, opened by its link: scrolling from the first page to
// the last fetches the pages it stops on and none it passes, as the service counts them, at the
// resolution of a screen of two pixels to a CSS pixel; the page box follows.

import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import {
  collectPageErrors,
  launchBrowser,
  programs,
  requestCounts,
  shownPagesLoaded,
  skipWithoutBrowser,
  startService,
} from "./reader_session.mjs";

skipWithoutBrowser();
const { serve } = programs();
const PAGES = 300;

let service;
let browser;
let page;
let errors;
let countsAtStart;

function longDocument() {
  const pages = Array.from(
    { length: PAGES },
    (_, i) => `<page>
  <text x="15" y="20" width="180" height="12" size="20" bold="1">Page ${i + 1}</text>
  <text x="15" y="40" width="180" height="40" wrap="1">Text of page ${i + 1}, long enough to wrap over the width of its box at this size of letters.</text>
</page>`,
  );
  return `<?xml version="1.0" encoding="UTF-8" ?>
<keldoc papersize="9" orientation="1" page="1" title="Three hundred pages">
${pages.join("\n")}
</keldoc>
`;
}

before(async () => {
  service = await startService(serve);
  const file = join(service.scratch, "long.keldoc");
  writeFileSync(file, longDocument());
  browser = await launchBrowser();
  const context = await browser.newContext({
    viewport: { width: 1000, height: 800 },
    deviceScaleFactor: 2,
    locale: "en-US",
  });
  page = await context.newPage();
  errors = collectPageErrors(page);
  countsAtStart = await requestCounts(service.url);
});

after(async () => {
  await browser?.close();
  await service?.stop();
});

// The pages intersecting the viewport now, by their labels' numbers.
function pagesInView() {
  return page.evaluate(() => {
    const viewport = document.getElementById("viewport").getBoundingClientRect();
    return [...document.querySelectorAll(".page")]
      .map((element, i) => [element.getBoundingClientRect(), i + 1])
      .filter(([box]) => box.bottom > viewport.top && box.top < viewport.bottom)
      .map(([, number]) => number);
  });
}

// Every page resource the page fetched, as "NUMBER KIND".
function pagesFetched() {
  return page.evaluate(() =>
    performance
      .getEntriesByType("resource")
      .map((entry) => new URL(entry.name))
      .flatMap((url) => {
        const match = url.pathname.match(/\/pages\/(\d+)(\.png|\/text\.json)$/);
        return match ? [`${match[1]} ${match[2] === ".png" ? `png@${url.searchParams.get("dpi")}` : "text"}`] : [];
      }),
  );
}

const pageNumberShown = () => page.inputValue("#page-number");

test("a link to the document opens it on page 1", async () => {
  const body = longDocument();
  const answer = await fetch(`${service.url}/v1/documents`, { method: "POST", body });
  assert.equal(answer.status, 201);
  const { id, pages } = await answer.json();
  assert.equal(pages, PAGES);
  await page.goto(`${service.url}/?doc=${id}`);
  await shownPagesLoaded(page);
  assert.equal(await page.textContent("#page-count"), `of ${PAGES}`);
  assert.equal(await pageNumberShown(), "1");
  assert.equal(await page.getAttribute(".page:last-child", "aria-label"), `page ${PAGES} of ${PAGES}`);
});

test("scrolling to the end fetches only pages it stops on, and the page box follows", async (t) => {
  const stops = [await pagesInView()];

  // A fling from the first page to the last, three screens a frame; at each frame the page box
  // and the pages in view are read.
  const fling = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const viewport = document.getElementById("viewport");
        const box = document.getElementById("page-number");
        const pages = [...document.querySelectorAll(".page")];
        const end = viewport.scrollHeight - viewport.clientHeight;
        const boxes = [];
        const passed = new Set();
        const step = () => {
          boxes.push(Number(box.value));
          const { top, bottom } = viewport.getBoundingClientRect();
          pages.forEach((element, i) => {
            const place = element.getBoundingClientRect();
            if (place.bottom > top && place.top < bottom) passed.add(i + 1);
          });
          if (viewport.scrollTop >= end) return resolve({ boxes, passed: [...passed] });
          viewport.scrollTop = Math.min(end, viewport.scrollTop + 3 * viewport.clientHeight);
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
  );
  await shownPagesLoaded(page);
  stops.push(await pagesInView());
  const { boxes } = fling;
  assert.equal(await pageNumberShown(), String(PAGES));
  assert.ok(boxes.length > 50, `${boxes.length} frames`);
  assert.deepEqual(boxes, [...boxes].sort((a, b) => a - b), "the page box only goes forward");
  assert.ok(new Set(boxes).size > boxes.length / 2, "the page box changed as the pages passed");

  // Then back by the page box, and two screens on with the keyboard.
  await page.fill("#page-number", "150");
  await page.press("#page-number", "Enter");
  await shownPagesLoaded(page);
  stops.push(await pagesInView());
  assert.equal(await pageNumberShown(), "150");
  await page.keyboard.press("PageDown");
  await page.keyboard.press("PageDown");
  await page.waitForFunction(() => document.getElementById("page-number").value === "151");
  await shownPagesLoaded(page);
  stops.push(await pagesInView());

  // Each page fetched once, image and text, at 200 dpi: every page the scrolling stopped on,
  // and of the pages only passed, none but those a stalled frame kept in view for long.
  const stoppedOn = new Set(stops.flat());
  const fetched = await pagesFetched();
  const fetchedPages = new Set(fetched.map((entry) => Number(entry.split(" ")[0])));
  t.diagnostic(`stopped on pages ${[...stoppedOn].join(", ")}; passed ${fling.passed.length}; ` +
    `fetched ${[...fetchedPages].join(", ")}`);
  assert.deepEqual(
    [...fetched].sort(),
    [...fetchedPages].flatMap((n) => [`${n} png@200`, `${n} text`]).sort(),
  );
  for (const n of stoppedOn) assert.ok(fetchedPages.has(n), `page ${n}, stopped on, was fetched`);
  const passedSet = new Set(fling.passed);
  for (const n of fetchedPages)
    assert.ok(stoppedOn.has(n) || passedSet.has(n), `page ${n}, never in view, was fetched`);
  assert.ok(fling.passed.length > 80, `${fling.passed.length} pages passed`);
  assert.ok(fetchedPages.size <= stoppedOn.size + 6, `${fetchedPages.size} pages fetched`);

  // The service answered as many page images and texts, no more. It counts an answer once it is
  // sent, which the browser may see first.
  let counts = await requestCounts(service.url);
  const answered = (route) => (counts[`${route} 200`] ?? 0) - (countsAtStart[`${route} 200`] ?? 0);
  const waiting = () =>
    ["documents/page.png", "documents/text.json"].some((r) => answered(r) < fetchedPages.size);
  for (let tries = 0; tries < 20 && waiting(); ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    counts = await requestCounts(service.url);
  }
  assert.equal(answered("documents/page.png"), fetchedPages.size);
  assert.equal(answered("documents/text.json"), fetchedPages.size);
});

test("a landscape document's places are as wide as its turned pages", async () => {
  const body = `<?xml version="1.0" encoding="UTF-8" ?>
<keldoc papersize="9" orientation="2"><page><text x="15" y="20" size="20">Landscape</text></page></keldoc>
`;
  const { id } = await (await fetch(`${service.url}/v1/documents`, { method: "POST", body })).json();
  await page.goto(`${service.url}/?doc=${id}`);
  await shownPagesLoaded(page);
  const [place, image] = await page.$eval(".page", (element) => {
    const box = element.getBoundingClientRect();
    const img = element.querySelector("img");
    return [box.width / box.height, img.naturalWidth / img.naturalHeight];
  });
  assert.ok(Math.abs(place - 297 / 210) < 0.01, `place ${place}`);
  assert.ok(Math.abs(image - 297 / 210) < 0.01, `image ${image}`);
});

test("the page showed no errors", () => {
  assert.deepEqual(errors, []);
});
