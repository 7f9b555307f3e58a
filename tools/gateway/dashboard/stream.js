// The event stream read with fetch, since EventSource cannot send the
// token: server-sent events parsed by hand, and a lost stream taken up
// again after the last event seen (Last-Event-ID), so that the gateway's
// ring fills the gap or says it could not.
import { headers } from "./api.js";

const kRetryMs = [500, 1000, 2000, 5000];

export class EventStream {
  // onEvent(event) for each tag event; onGap() when events were lost;
  // onState(text) as the stream connects and drops.
  constructor({ onEvent, onGap, onState }) {
    this.onEvent = onEvent;
    this.onGap = onGap;
    this.onState = onState;
    this.lastId = "";
    this.failures = 0;
    this.controller = null;
    this.stopped = true;
  }

  start() {
    if (!this.stopped) return;
    this.stopped = false;
    this.run();
  }

  stop() {
    this.stopped = true;
    if (this.controller) this.controller.abort();
  }

  // One loop at a time: a stop and a start in quick succession leave the
  // old loop to end by itself.
  async run() {
    const generation = (this.generation = (this.generation || 0) + 1);
    const current = () => !this.stopped && generation === this.generation;
    while (current()) {
      const controller = new AbortController();
      this.controller = controller;
      try {
        const extra = this.lastId ? { "Last-Event-ID": this.lastId } : {};
        const res = await fetch("api/v1/events", {
          headers: headers(extra),
          cache: "no-store",
          credentials: "omit",
          signal: controller.signal,
        });
        if (!current()) {
          controller.abort();
          return;
        }
        if (res.status === 401) {
          this.onState("The token was refused.");
          this.stopped = true;
          return;
        }
        if (!res.ok || !res.body) throw new Error(`answered ${res.status}`);
        this.failures = 0;
        this.onState("Live");
        await this.read(res.body.getReader());
        if (current()) this.onState("The stream ended; connecting again…");
      } catch (error) {
        if (!current()) return;
        this.onState(`No stream (${error.message}); connecting again…`);
      }
      const wait = kRetryMs[Math.min(this.failures++, kRetryMs.length - 1)];
      await new Promise((resolve) => setTimeout(resolve, wait));
    }
  }

  async read(reader) {
    const decoder = new TextDecoder();
    let text = "";
    for (;;) {
      const { value, done } = await reader.read();
      if (done) return;
      text += decoder.decode(value, { stream: true });
      let end;
      while ((end = text.indexOf("\n\n")) >= 0) {
        this.dispatch(text.slice(0, end));
        text = text.slice(end + 2);
      }
    }
  }

  // One block of "field: value" lines; comments (keep-alives) start with ':'.
  dispatch(block) {
    let id = "";
    let kind = "message";
    let data = "";
    for (const line of block.split("\n")) {
      if (line.startsWith(":")) continue;
      const colon = line.indexOf(":");
      const field = colon < 0 ? line : line.slice(0, colon);
      const value = colon < 0 ? "" : line.slice(colon + 1).replace(/^ /, "");
      if (field === "id") id = value;
      else if (field === "event") kind = value;
      else if (field === "data") data += (data ? "\n" : "") + value;
    }
    if (id) this.lastId = id;
    if (kind === "gap") {
      this.onGap();
      return;
    }
    if (kind !== "tag" || !data) return;
    try {
      this.onEvent(JSON.parse(data));
    } catch {
      // A line the page cannot read is left out, not fatal.
    }
  }
}
