// The service's API as the reader uses it: a document is named by its content's id once sent,
// or by its path under the service's documents folder; every resource of it lies under one base.
// Addresses are relative to the reader's page, so that a site may serve both under a folder of
// its own (https://example.org/reader/ and https://example.org/reader/v1/...).

export class ServiceError extends Error {}

// What to tell the reader of a failed request: the service's message, or that it was not reached.
export function failureReason(error, texts) {
  return error instanceof ServiceError ? error.message : texts("networkFailed");
}

// The service's message from its JSON error body (the loader's, with file, line and element,
// for a document it refuses), else the status line.
async function failure(response) {
  let reason = `${response.status} ${response.statusText}`.trim();
  try {
    const body = await response.json();
    if (body && typeof body.message === "string") reason = body.message;
  } catch {
    // Not JSON: the status line says it.
  }
  return new ServiceError(reason);
}

async function checked(request) {
  const response = await request;
  if (!response.ok) throw await failure(response);
  return response;
}

// Sends a document's bytes; answers its id, page count and title.
export async function sendDocument(file) {
  const response = await checked(
    fetch("v1/documents", {
      method: "POST",
      headers: { "Content-Type": "application/keldoc" },
      body: file,
    }),
  );
  return response.json();
}

export class DocumentSource {
  constructor(base) {
    this.base = base;
  }

  static byId(id) {
    return new DocumentSource(`v1/documents/${encodeURIComponent(id)}`);
  }

  static byPath(path) {
    const segments = path.split("/").filter((s) => s !== "").map(encodeURIComponent);
    return new DocumentSource(`v1/files/${segments.join("/")}`);
  }

  async info(signal) {
    return (await checked(fetch(`${this.base}/info.json`, { signal }))).json();
  }

  async pageImage(number, dpi, signal) {
    return (await checked(fetch(`${this.base}/pages/${number}.png?dpi=${dpi}`, { signal }))).blob();
  }

  async pageText(number, signal) {
    return (await checked(fetch(`${this.base}/pages/${number}/text.json`, { signal }))).json();
  }
}
