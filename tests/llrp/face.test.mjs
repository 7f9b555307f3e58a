// A real LLRP client (llrpjs) drives quorlin-gateway's LLRP face over a
// simulated reader: capabilities, configuration, a ROSpec with a duration
// stop trigger and its reports, an AccessSpec read and write that reach the
// simulator's tag memory, a refused second client, an unsupported message,
// close. tshark, when present, decodes every message on the wire.
//
// QUORLIN_SIM and QUORLIN_GATEWAY name the programs; the test starts them
// on free loopback ports, waits for their readiness lines and stops them
// by pid.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, writeFileSync, rmSync, existsSync } from "node:fs";
import { createRequire } from "node:module";
import net from "node:net";
import os from "node:os";
import path from "node:path";

const require = createRequire(import.meta.url);
const { LLRPClient, LLRPCore } = require("llrpjs");

const sim = process.env.QUORLIN_SIM;
const gateway = process.env.QUORLIN_GATEWAY;
const scenario = process.env.QUORLIN_SCENARIO;
const kTagEpc = "AABBCCDDEEFF001122334455";
const kShortEpc = "1234";
const kAccessPassword = 0xcafef00d;

const children = [];
let folder;
let llrpPort;
let capture;

// Starts a program and resolves with the first stdout or stderr line that
// matches `ready`; rejects if it exits first.
function start(program, args, ready) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { stdio: ["ignore", "pipe", "pipe"] });
    children.push(child);
    let text = "";
    const look = (chunk) => {
      text += chunk.toString();
      const found = text.match(ready);
      if (found) resolve({ child, found });
    };
    child.stdout.on("data", look);
    child.stderr.on("data", look);
    child.on("exit", (code) => reject(new Error(`${program} exited ${code}: ${text}`)));
  });
}

function stop(child, signal = "SIGTERM") {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.on("exit", () => resolve());
    process.kill(child.pid, signal);
  });
}

before(async () => {
  assert.ok(sim && gateway && scenario, "QUORLIN_SIM, QUORLIN_GATEWAY and QUORLIN_SCENARIO");
  folder = mkdtempSync(path.join(os.tmpdir(), "quorlin-llrp-"));
  const reader = await start(sim, ["--tcp", "0", "--scenario", scenario], /tcp (\d+)\n(?:.|\n)*ready/);
  const simPort = Number(reader.found[1]);
  const config = path.join(folder, "gateway.toml");
  writeFileSync(
    config,
    [
      "[gateway]",
      'name = "llrp-test"',
      "[output.stdout]",
      "enabled = true",
      "[[reader]]",
      'name = "door"',
      `tcp = "127.0.0.1:${simPort}"`,
      "llrp = 0",
      "",
    ].join("\n"),
  );
  const face = await start(gateway, ["--config", config], /LLRP on 127\.0\.0\.1:(\d+)/);
  llrpPort = Number(face.found[1]);
  // tshark on the loopback, where it may capture: every message decoded.
  if (process.env.QUORLIN_TSHARK) {
    const file = path.join(folder, "llrp.pcapng");
    const tshark = await start(
      process.env.QUORLIN_TSHARK,
      ["-i", "lo", "-f", `tcp port ${llrpPort}`, "-w", file, "-P", "-l"],
      /Capturing on/,
    );
    capture = { child: tshark.child, file, seen: "" };
    tshark.child.stdout.on("data", (d) => (capture.seen += d.toString()));
    await syncCapture();
  }
});

// Connects and closes at once, until tshark shows that connection: then
// everything sent before it is in the capture.
async function syncCapture() {
  for (let attempt = 0; attempt < 100; attempt++) {
    const local = await new Promise((resolve, reject) => {
      const socket = net.connect(llrpPort, "127.0.0.1", () => {
        const port = socket.localPort;
        socket.destroy();
        resolve(port);
      });
      socket.on("error", reject);
    });
    for (let look = 0; look < 10; look++) {
      if (new RegExp(`\\b${local}\\b`).test(capture.seen)) return;
      await new Promise((r) => setTimeout(r, 20));
    }
  }
  throw new Error("tshark never showed a packet");
}

after(async () => {
  for (const child of children.reverse()) await stop(child);
  if (folder && !process.env.QUORLIN_KEEP) rmSync(folder, { recursive: true, force: true });
});

function rospec(id, durationMs) {
  return new LLRPCore.ADD_ROSPEC({
    data: {
      ROSpec: {
        ROSpecID: id,
        Priority: 0,
        CurrentState: "Disabled",
        ROBoundarySpec: {
          ROSpecStartTrigger: { ROSpecStartTriggerType: "Null" },
          ROSpecStopTrigger: { ROSpecStopTriggerType: "Duration", DurationTriggerValue: durationMs },
        },
        AISpec: {
          AntennaIDs: [1],
          AISpecStopTrigger: { AISpecStopTriggerType: "Null", DurationTrigger: 0 },
          InventoryParameterSpec: { InventoryParameterSpecID: 1, ProtocolID: "EPCGlobalClass1Gen2" },
        },
        ROReportSpec: {
          ROReportTrigger: "Upon_N_Tags_Or_End_Of_ROSpec",
          N: 0,
          TagReportContentSelector: {
            EnableROSpecID: true,
            EnableSpecIndex: false,
            EnableInventoryParameterSpecID: false,
            EnableAntennaID: true,
            EnableChannelIndex: false,
            EnablePeakRSSI: false,
            EnableFirstSeenTimestamp: true,
            EnableLastSeenTimestamp: true,
            EnableTagSeenCount: true,
            EnableAccessSpecID: true,
          },
        },
      },
    },
  });
}

// An AccessSpec on the tag whose EPC starts AABB: read the TID, write a
// user word with the tag's access password, read it back.
function accessSpec(id) {
  return new LLRPCore.ADD_ACCESSSPEC({
    data: {
      AccessSpec: {
        AccessSpecID: id,
        AntennaID: 0,
        ProtocolID: "EPCGlobalClass1Gen2",
        CurrentState: "Disabled",
        ROSpecID: 0,
        AccessSpecStopTrigger: { AccessSpecStopTrigger: "Null", OperationCountValue: 0 },
        AccessCommand: {
          C1G2TagSpec: {
            C1G2TargetTag: {
              MB: 1,
              Match: true,
              Pointer: 32,
              TagMask: "ffff",
              TagData: "aabb",
            },
          },
          C1G2Read: [
            { OpSpecID: 1, AccessPassword: 0, MB: 2, WordPointer: 0, WordCount: 4 },
          ],
          C1G2Write: {
            OpSpecID: 2,
            AccessPassword: kAccessPassword,
            MB: 3,
            WordPointer: 0,
            WriteData: [0xbeef, 0xcafe],
          },
        },
        AccessReportSpec: { AccessReportTrigger: "End_Of_AccessSpec" },
      },
    },
  });
}

const status = (response) => response.getLLRPStatus().getStatusCode();
const asList = (x) => (x === undefined ? [] : Array.isArray(x) ? x : [x]);

test("a client reads the reader, runs a ROSpec and an AccessSpec, and closes", async () => {
  const client = new LLRPClient({ host: "127.0.0.1", port: llrpPort });
  const reports = [];
  client.on("RO_ACCESS_REPORT", (m) => reports.push(m));
  await client.connect();
  const hello = await client.recv(5000);
  assert.equal(hello.getName(), "READER_EVENT_NOTIFICATION");
  assert.equal(
    hello.getReaderEventNotificationData().getConnectionAttemptEvent().getStatus(),
    "Success",
  );

  const capabilities = await client.transact(
    new LLRPCore.GET_READER_CAPABILITIES({ data: { RequestedData: "All" } }),
  );
  assert.equal(status(capabilities), "M_Success");
  const general = capabilities.toLLRPData().data.GeneralDeviceCapabilities;
  assert.equal(general.ReaderFirmwareVersion, "3.1", "the simulator's version bytes");
  assert.equal(general.MaxNumberOfAntennaSupported, 1);
  const regulatory = capabilities.toLLRPData().data.RegulatoryCapabilities;
  assert.equal(asList(regulatory.UHFBandCapabilities.TransmitPowerLevelTableEntry).length, 31);

  const config = await client.transact(
    new LLRPCore.GET_READER_CONFIG({
      data: { AntennaID: 0, RequestedData: "All", GPIPortNum: 0, GPOPortNum: 0 },
    }),
  );
  assert.equal(status(config), "M_Success");
  assert.equal(
    status(await client.transact(new LLRPCore.SET_READER_CONFIG({ data: { ResetToFactoryDefault: true } }))),
    "M_Success",
  );

  // A second client while this one is connected is told so and closed.
  const second = await new Promise((resolve) => {
    const socket = net.connect(llrpPort, "127.0.0.1");
    const chunks = [];
    socket.on("data", (d) => chunks.push(d));
    socket.on("close", () => resolve(Buffer.concat(chunks)));
  });
  assert.ok(second.length >= 10, "the refused client got a message before the close");
  assert.equal(second.readUInt16BE(0) & 0x3ff, 63, "READER_EVENT_NOTIFICATION");

  assert.equal(status(await client.transact(accessSpec(7))), "M_Success");
  assert.equal(
    status(await client.transact(new LLRPCore.ENABLE_ACCESSSPEC({ data: { AccessSpecID: 7 } }))),
    "M_Success",
  );
  assert.equal(status(await client.transact(rospec(5, 600))), "M_Success");
  assert.equal(
    status(await client.transact(new LLRPCore.ENABLE_ROSPEC({ data: { ROSpecID: 5 } }))),
    "M_Success",
  );
  assert.equal(
    status(await client.transact(new LLRPCore.START_ROSPEC({ data: { ROSpecID: 5 } }))),
    "M_Success",
  );
  // The duration stop ends the ROSpec and sends one report of every tag.
  const deadline = Date.now() + 5000;
  while (reports.length === 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
  assert.equal(reports.length, 1, "one report at the end of the ROSpec");
  const tags = asList(reports[0].toLLRPData().data.TagReportData);
  const epcOf = (t) => (t.EPC_96 ? t.EPC_96.EPC : t.EPCData.EPC).toUpperCase();
  assert.deepEqual(tags.map(epcOf).sort(), [kShortEpc, kTagEpc].sort());
  for (const tag of tags) {
    assert.equal(tag.AntennaID.AntennaID, 1);
    assert.equal(tag.ROSpecID.ROSpecID, 5);
    assert.ok(tag.TagSeenCount.TagCount > 1, "seen in more than one round");
  }
  const accessed = tags.find((t) => epcOf(t) === kTagEpc);
  assert.equal(accessed.AccessSpecID.AccessSpecID, 7);
  const read = asList(accessed.C1G2ReadOpSpecResult)[0];
  assert.equal(read.Result, "Success");
  assert.equal(read.ReadData.toUpperCase(), "E2801105200071AA", "the simulator's TID");
  const write = asList(accessed.C1G2WriteOpSpecResult)[0];
  assert.equal(write.Result, "Success");
  assert.equal(write.NumWordsWritten, 2);
  const other = tags.find((t) => epcOf(t) === kShortEpc);
  assert.equal(other.AccessSpecID, undefined, "the other tag does not match the AccessSpec");

  const specs = await client.transact(new LLRPCore.GET_ROSPECS({}));
  assert.equal(asList(specs.toLLRPData().data.ROSpec)[0].CurrentState, "Inactive");
  assert.equal(
    status(await client.transact(new LLRPCore.DELETE_ROSPEC({ data: { ROSpecID: 5 } }))),
    "M_Success",
  );
  assert.equal(
    status(await client.transact(new LLRPCore.DELETE_ACCESSSPEC({ data: { AccessSpecID: 7 } }))),
    "M_Success",
  );
  const closed = await client.transact(new LLRPCore.CLOSE_CONNECTION({}));
  assert.equal(status(closed), "M_Success");
  await client.disconnect();
});

test("the written words are in the simulator's tag memory", async () => {
  // A fresh client reads the user bank back through a second AccessSpec.
  const client = new LLRPClient({ host: "127.0.0.1", port: llrpPort });
  const reports = [];
  client.on("RO_ACCESS_REPORT", (m) => reports.push(m));
  await client.connect();
  await client.recv(5000);
  const readUser = new LLRPCore.ADD_ACCESSSPEC({
    data: {
      AccessSpec: {
        AccessSpecID: 8,
        AntennaID: 0,
        ProtocolID: "EPCGlobalClass1Gen2",
        CurrentState: "Disabled",
        ROSpecID: 0,
        AccessSpecStopTrigger: { AccessSpecStopTrigger: "Null", OperationCountValue: 0 },
        AccessCommand: {
          C1G2TagSpec: {
            C1G2TargetTag: { MB: 1, Match: true, Pointer: 32, TagMask: "ffff", TagData: "aabb" },
          },
          C1G2Read: {
            OpSpecID: 3,
            AccessPassword: kAccessPassword,
            MB: 3,
            WordPointer: 0,
            WordCount: 2,
          },
        },
        AccessReportSpec: { AccessReportTrigger: "End_Of_AccessSpec" },
      },
    },
  });
  assert.equal(status(await client.transact(readUser)), "M_Success");
  assert.equal(
    status(await client.transact(new LLRPCore.ENABLE_ACCESSSPEC({ data: { AccessSpecID: 8 } }))),
    "M_Success",
  );
  assert.equal(status(await client.transact(rospec(6, 200))), "M_Success");
  await client.transact(new LLRPCore.ENABLE_ROSPEC({ data: { ROSpecID: 6 } }));
  await client.transact(new LLRPCore.START_ROSPEC({ data: { ROSpecID: 6 } }));
  const deadline = Date.now() + 5000;
  while (reports.length === 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
  const tags = asList(reports[0].toLLRPData().data.TagReportData);
  const tag = tags.find((t) => t.AccessSpecID && t.AccessSpecID.AccessSpecID === 8);
  assert.equal(asList(tag.C1G2ReadOpSpecResult)[0].ReadData.toUpperCase(), "BEEFCAFE");
  await client.transact(new LLRPCore.CLOSE_CONNECTION({}));
  await client.disconnect();
});

test("an unsupported message and a wrong version get an error message, not a dropped line", async () => {
  const answers = await new Promise((resolve, reject) => {
    const socket = net.connect(llrpPort, "127.0.0.1");
    let buffer = Buffer.alloc(0);
    const messages = [];
    socket.on("data", (d) => {
      buffer = Buffer.concat([buffer, d]);
      while (buffer.length >= 10 && buffer.length >= buffer.readUInt32BE(2)) {
        const length = buffer.readUInt32BE(2);
        messages.push(buffer.subarray(0, length));
        buffer = buffer.subarray(length);
      }
      if (messages.length === 3) {
        socket.end();
        resolve(messages);
      }
    });
    socket.on("error", reject);
    socket.on("connect", () => {
      // CLIENT_REQUEST_OP (45): not supported here.
      socket.write(Buffer.from([0x04, 45, 0, 0, 0, 10, 0, 0, 0, 9]));
      // GET_REPORT (60) in version 2.
      socket.write(Buffer.from([0x08, 60, 0, 0, 0, 10, 0, 0, 0, 10]));
    });
  });
  const [hello, unsupported, version] = answers;
  assert.equal(hello.readUInt16BE(0) & 0x3ff, 63);
  for (const [message, code, id] of [
    [unsupported, 109, 9],
    [version, 110, 10],
  ]) {
    assert.equal(message.readUInt16BE(0) & 0x3ff, 100, "ERROR_MESSAGE");
    assert.equal(message.readUInt32BE(6), id, "the request's message ID");
    assert.equal(message.readUInt16BE(10) & 0x3ff, 287, "LLRPStatus");
    assert.equal(message.readUInt16BE(14), code);
  }
});

test("tshark decodes every message on the wire, none malformed", { skip: !process.env.QUORLIN_TSHARK }, async () => {
  await syncCapture();
  await stop(capture.child, "SIGINT");
  assert.ok(existsSync(capture.file));
  const decode = (filter, fields) =>
    execFileSync(
      process.env.QUORLIN_TSHARK,
      ["-r", capture.file, "-d", `tcp.port==${llrpPort},llrp`, "-Y", filter, "-T", "fields", ...fields],
      { encoding: "utf8" },
    );
  // Wireshark's LLRP dissector leaves the two count bytes of
  // Identification's ReaderID (a u8v) out of what it decoded, and calls the
  // parameter two bytes long; that one known miscount aside, no error.
  const errors = decode("_ws.malformed || _ws.expert.severity == error", [
    "-e",
    "frame.number",
    "-e",
    "_ws.expert.message",
  ])
    .split("\n")
    .filter(Boolean)
    .filter((line) => {
      const miscount = line.match(/Incorrect length of parameter: (\d+) bytes decoded, but (\d+) bytes claimed/);
      return !(miscount && Number(miscount[2]) - Number(miscount[1]) === 2);
    });
  assert.deepEqual(errors, []);
  const identification = decode("llrp.tlv_type == 218", ["-e", "frame.number"]).trim();
  assert.notEqual(identification, "", "the configuration's Identification was on the wire");
  const types = new Set(decode("llrp", ["-e", "llrp.type"]).split(/[\s,]+/).filter(Boolean).map(Number));
  for (const type of [1, 2, 3, 11, 12, 13, 20, 21, 24, 22, 26, 30, 36, 40, 42, 50, 61, 63, 100, 4, 14]) {
    assert.ok(types.has(type), `message type ${type} on the wire: ${[...types].join(" ")}`);
  }
});
