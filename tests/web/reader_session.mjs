// The real service on a free loopback port and Debian's chromium driven headless: what each
// reader test starts, and stops again.

import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const sourceDir = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const browserPath = process.env.KELDOC_CHROMIUM || "/usr/bin/chromium";
// ctest's code for a test that cannot run here.
const SKIPPED = 77;

// The programs from the command line: node TEST --serve PATH --tool PATH.
export function programs() {
  const args = process.argv.slice(2);
  const value = (name) => {
    const at = args.indexOf(name);
    if (at < 0 || !args[at + 1]) throw new Error(`usage: node TEST --serve KELDOC_SERVE --tool KELDOC_TOOL`);
    return args[at + 1];
  };
  return { serve: value("--serve"), tool: value("--tool") };
}

export function skipWithoutBrowser() {
  if (existsSync(browserPath)) return;
  console.log(`SKIP: no browser at ${browserPath} (scripts/install-deps installs chromium)`);
  process.exit(SKIPPED);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// keldoc-serve with a store and cache of its own, answering once its workers are ready.
export async function startService(serve, extraArgs = []) {
  const scratch = mkdtempSync(join(tmpdir(), "keldoc-reader-"));
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const child = spawn(
    serve,
    [
      `--listen=127.0.0.1:${port}`,
      `--store=${join(scratch, "store")}`,
      `--cache-dir=${join(scratch, "cache")}`,
      `--web-root=${join(sourceDir, "serve", "web")}`,
      "--workers=2",
      // The sanitizers' shadow memory is larger than any address-space cap; the cap is the
      // service's own tests' concern.
      "--worker-memory-mb=0",
      ...extraArgs,
    ],
    { stdio: ["ignore", "inherit", "inherit"] },
  );
  let exited = null;
  child.on("exit", (code, signal) => (exited = { code, signal }));
  // Also when the test itself fails hard.
  const orphaned = () => child.kill("SIGTERM");
  process.on("exit", orphaned);
  const stop = async () => {
    process.off("exit", orphaned);
    if (exited === null) {
      child.kill("SIGTERM");
      await new Promise((resolve) => child.once("exit", resolve));
    }
    rmSync(scratch, { recursive: true, force: true });
  };
  const until = Date.now() + 60_000;
  while (Date.now() < until) {
    if (exited) break;
    try {
      const health = await fetch(`${url}/health`);
      if (health.ok && (await health.json()).ready) return { url, scratch, stop };
    } catch {
      // Not listening yet.
    }
    await sleep(100);
  }
  await stop();
  throw new Error(`keldoc-serve did not become ready on ${url}: ${JSON.stringify(exited)}`);
}

export function launchBrowser() {
  return chromium.launch({ executablePath: browserPath });
}

// The service's count of answered requests by route, from /metrics.
export async function requestCounts(url) {
  const text = await (await fetch(`${url}/metrics`)).text();
  const counts = {};
  for (const [, route, status, count] of text.matchAll(
    /^keldoc_requests_total\{route="([^"]+)",status="(\d+)"\} (\d+)$/gm,
  ))
    counts[`${route} ${status}`] = Number(count);
  return counts;
}

// Fails the test with the page's own errors, which would otherwise pass unseen.
export function collectPageErrors(page) {
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  return errors;
}

// Resolves once every page image shown has come, the text layers with them.
export async function shownPagesLoaded(page) {
  await page.waitForFunction(() => {
    const viewport = document.getElementById("viewport").getBoundingClientRect();
    const shown = [...document.querySelectorAll(".page")].filter((element) => {
      const box = element.getBoundingClientRect();
      return box.bottom > viewport.top && box.top < viewport.bottom;
    });
    return (
      shown.length > 0 &&
      shown.every((element) => element.querySelector("img") && element.querySelector(".text-layer span"))
    );
  });
}
