// The reader on the welcome document in Debian's chromium, served by the real keldoc-serve:
// opened by file upload, its pages drawn as keldoc-tool draws them, its text found, selected and
// read, the viewer's keys and every control reached by the keyboard.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import {
  collectPageErrors,
  launchBrowser,
  programs,
  shownPagesLoaded,
  skipWithoutBrowser,
  sourceDir,
  startService,
} from "./reader_session.mjs";

skipWithoutBrowser();
const { serve, tool } = programs();
const welcome = join(sourceDir, "examples", "welcome.keldoc");

let service;
let browser;
let page;
let errors;

before(async () => {
  service = await startService(serve, [`--documents-root=${join(sourceDir, "examples")}`]);
  browser = await launchBrowser();
  // Tall enough for the whole of page 1 at 100 %, one CSS pixel to a screen pixel.
  const context = await browser.newContext({
    viewport: { width: 1280, height: 1300 },
    deviceScaleFactor: 1,
    locale: "ja-JP",
  });
  page = await context.newPage();
  errors = collectPageErrors(page);
  await page.goto(`${service.url}/`);
});

after(async () => {
  await browser?.close();
  await service?.stop();
});

const pageNumberShown = () => page.inputValue("#page-number");

test("a file that is no document is refused with the service's reason", async (t) => {
  await page.setInputFiles("#file", {
    name: "notes.keldoc",
    mimeType: "application/keldoc",
    buffer: Buffer.from("just some words\n"),
  });
  await page.waitForSelector("#message.error");
  const message = await page.textContent("#message");
  t.diagnostic(message);
  assert.match(message, /notes\.keldoc/);
  assert.ok(message.length > "notes.keldoc を開けません: ".length + 5, message);
  assert.equal(await page.locator(".page").count(), 0);
});

test("the welcome document opens by file upload, its pages labelled", async () => {
  await page.setInputFiles("#file", welcome);
  await page.waitForURL(/\?doc=[0-9a-f]{64}$/);
  await shownPagesLoaded(page);
  assert.equal(await page.textContent("#page-count"), "/ 3");
  assert.equal(await pageNumberShown(), "1");
  assert.deepEqual(
    await page.$$eval(".page", (pages) => pages.map((p) => p.getAttribute("aria-label"))),
    ["ページ 1 / 3", "ページ 2 / 3", "ページ 3 / 3"],
  );
  assert.equal(await page.isVisible("#message"), false);
  // At 100 % on a screen of one pixel to a CSS pixel: 96 dpi, as the page is shown.
  const images = await page.$$eval(".page img", (imgs) => imgs.map((img) => [img.naturalWidth, img.naturalHeight]));
  assert.deepEqual(images[0], [794, 1123]);
});

test("page 1 on screen matches keldoc-tool render at the same resolution", async (t) => {
  const box = await page.locator(".page").first().boundingBox();
  const shot = await page.screenshot({ clip: box });
  const reference = execFileSync(tool, ["render", welcome, "--page", "1", "--dpi", "96", "-o", "-"]);
  const comparison = await page.evaluate(
    async ([a, b]) => {
      const pixels = async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height);
      };
      const [x, y] = await Promise.all([pixels(a), pixels(b)]);
      if (x.width !== y.width || x.height !== y.height)
        return { sizes: [x.width, x.height, y.width, y.height] };
      let differing = 0;
      let sum = 0;
      for (let i = 0; i < x.data.length; i += 4) {
        const d = Math.max(
          Math.abs(x.data[i] - y.data[i]),
          Math.abs(x.data[i + 1] - y.data[i + 1]),
          Math.abs(x.data[i + 2] - y.data[i + 2]),
        );
        sum += d;
        if (d > 48) ++differing;
      }
      const count = x.width * x.height;
      return { differingShare: differing / count, meanDifference: sum / count };
    },
    [shot.toString("base64"), reference.toString("base64")],
  );
  t.diagnostic(`pixels differing: ${comparison.differingShare}, mean difference ${comparison.meanDifference}`);
  assert.equal(comparison.sizes, undefined, `screen and render sizes ${comparison.sizes}`);
  // The page prints the time to the minute: a minute turning between the two may change a line.
  assert.ok(comparison.differingShare < 0.002, JSON.stringify(comparison));
  assert.ok(comparison.meanDifference < 1, JSON.stringify(comparison));
});

test("dragging across a line selects that line's text", async () => {
  const pageText = JSON.parse(
    execFileSync(tool, ["text", welcome, "--pages", "1", "--json"], { encoding: "utf8" }),
  );
  const lines = pageText.pages[0].blocks.flatMap((block) => block.lines.map((line) => line.text));
  const wanted = lines.find((text) => text.startsWith("This document shows"));
  const span = page.locator(".page").first().locator(".text-layer span", { hasText: wanted });
  const box = await span.boundingBox();
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + 1, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, y, { steps: 5 });
  await page.mouse.move(box.x + box.width - 1, y, { steps: 5 });
  await page.mouse.up();
  assert.equal(await page.evaluate(() => getSelection().toString()), wanted);
});

test("the browser's find finds a Japanese word of page 2", async () => {
  const found = await page.evaluate(() => {
    getSelection().removeAllRanges();
    return window.find("太い点線の枠");
  });
  assert.equal(found, true);
  const where = await page.evaluate(() => {
    const selection = getSelection();
    return [selection.toString(), selection.anchorNode.parentElement.closest(".page").getAttribute("aria-label")];
  });
  assert.deepEqual(where, ["太い点線の枠", "ページ 2 / 3"]);
});

test("the viewer's keys move by a screen, which at whole-page zoom is a page", async () => {
  await page.selectOption("#zoom", "page");
  await page.locator("#viewport").focus();
  const steps = [
    ["Home", "1"],
    ["PageDown", "2"],
    ["PageDown", "3"],
    ["PageUp", "2"],
    ["Home", "1"],
    ["End", "3"],
    ["Control+Home", "1"],
  ];
  for (const [key, expected] of steps) {
    await page.keyboard.press(key);
    await page.waitForFunction((n) => document.getElementById("page-number").value === n, expected);
    // A page's top stands one gap below the viewport's top after each step.
    const offset = await page.evaluate((n) => {
      const viewport = document.getElementById("viewport").getBoundingClientRect();
      return document.querySelectorAll(".page")[n - 1].getBoundingClientRect().top - viewport.top;
    }, Number(expected));
    assert.ok(Math.abs(offset - 12) <= 1, `${key}: page ${expected} at ${offset}px`);
  }
});

test("the page box jumps to the page typed", async () => {
  await page.fill("#page-number", "3");
  await page.press("#page-number", "Enter");
  await page.waitForFunction(() => document.getElementById("page-number").value === "3");
  assert.equal(await page.evaluate(() => document.activeElement.id), "viewport");
});

test("zooming in fetches sharper images of the pages shown", async () => {
  await page.selectOption("#zoom", "200");
  // 96 CSS pixels an inch at 200 % needs 192 dpi: the service's 200.
  await page.waitForFunction(() => {
    const shown = document.querySelectorAll(".page")[Number(document.getElementById("page-number").value) - 1];
    return shown.querySelector("img")?.naturalWidth === 1654;
  });
  const fetched = await page.evaluate(() =>
    performance.getEntriesByType("resource").map((e) => e.name).filter((name) => name.includes("dpi=200")),
  );
  assert.ok(fetched.length >= 1 && fetched.length <= 2, fetched.join(" "));
  await page.selectOption("#zoom", "100");
});

test("every control is reached by the keyboard, in order", async () => {
  await page.locator("#viewport").focus();
  const reached = [];
  for (let i = 0; i < 5; ++i) {
    await page.keyboard.press("Shift+Tab");
    reached.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(reached, ["zoom-in", "zoom", "zoom-out", "page-number", "open"]);
  assert.equal(await page.getAttribute("#zoom-in", "aria-label"), "拡大");
});

test("a document under the service's documents root opens by its path", async () => {
  const other = await page.context().newPage();
  await other.goto(`${service.url}/?file=welcome.keldoc`);
  await shownPagesLoaded(other);
  assert.equal(await other.textContent("#page-count"), "/ 3");
  assert.equal(await other.textContent("#title"), "KelDoc へようこそ / Welcome to KelDoc");
  await other.close();
});

test("the page showed no errors", () => {
  // The refused file's answer is the one error the browser reports by itself.
  assert.deepEqual(
    errors.filter((e) => !/status of 415/.test(e)),
    [],
  );
});
