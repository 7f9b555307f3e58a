// The gateway's API as the page uses it: the token from the tab's session
// storage on every call (never in a URL, a cookie or local storage), and
// the API's error bodies turned into one line of text.
const kTokenKey = "quorlin.token";
const kBase = "api/v1/";

export class ApiError extends Error {
  constructor(status, body) {
    super(describe(status, body));
    this.status = status;
    this.body = body;
  }
}

function describe(status, body) {
  if (status === 401) return "The token was refused.";
  if (!body || typeof body !== "object") return `The gateway answered ${status}.`;
  let text = body.error || `The gateway answered ${status}`;
  if (body.field) text += `: ${body.field}` + (body.expected ? ` (${body.expected})` : "");
  if (body.reason) text += `: ${body.reason}`;
  if (body.code !== undefined) text += ` [code ${body.code}]`;
  if (body.tag_error !== undefined) text += ` [tag error ${body.tag_error}]`;
  // A change of settings that failed part way: what took, and what did not.
  if (body.failed) text += `; ${body.failed} failed`;
  if (Array.isArray(body.applied) && body.applied.length) text += `, ${body.applied.join(", ")} took`;
  return text;
}

export function token() {
  return sessionStorage.getItem(kTokenKey) || "";
}
export function setToken(value) {
  sessionStorage.setItem(kTokenKey, value);
}
export function forgetToken() {
  sessionStorage.removeItem(kTokenKey);
}

export function headers(extra = {}) {
  return { Authorization: `Bearer ${token()}`, ...extra };
}

// One call; its JSON answer, or an ApiError.
export async function call(method, path, body) {
  const init = { method, headers: headers(), cache: "no-store", credentials: "omit" };
  if (body !== undefined) {
    init.headers["Content-Type"] = "application/json";
    init.body = JSON.stringify(body);
  }
  const res = await fetch(kBase + path, init);
  const text = await res.text();
  let parsed = null;
  try {
    parsed = text ? JSON.parse(text) : null;
  } catch {
    parsed = null;
  }
  if (!res.ok) throw new ApiError(res.status, parsed);
  return parsed;
}

export const get = (path) => call("GET", path);
export const post = (path, body) => call("POST", path, body);
export const put = (path, body) => call("PUT", path, body);

export function readerPath(name) {
  return `readers/${encodeURIComponent(name)}`;
}
