// What the page reads out of a reader's information bytes (the "bytes"
// hex of the API's information: data bytes 0 to 11 of the reader's
// answer), to show the settings form with the reader's current values.
// Readers of this family report their region's two band bytes as data
// bytes 4 and 5 and their RF power in dBm as data byte 6.
const kRegionHighByte = 4;
const kRegionLowByte = 5;
const kPowerByte = 6;

function byteAt(hex, index) {
  if (typeof hex !== "string" || hex.length < (index + 1) * 2) return undefined;
  const value = Number.parseInt(hex.slice(index * 2, index * 2 + 2), 16);
  return Number.isNaN(value) ? undefined : value;
}

// The settings the form shows, from the API's information (GET of a reader,
// or the answer of a settings change); a field it cannot tell is left out.
export function currentSettings(information) {
  if (!information) return {};
  const bytes = information.bytes ?? information.information;
  const out = {
    power: byteAt(bytes, kPowerByte),
    regionHigh: byteAt(bytes, kRegionHighByte),
    regionLow: byteAt(bytes, kRegionLowByte),
  };
  const scan = Number(information.scan_time_ms);
  if (Number.isFinite(scan)) out.scanTimeMs = scan;
  const address = Number(information.address);
  if (information.address !== undefined && Number.isFinite(address)) out.address = address;
  if (information.version) out.version = information.version;
  return out;
}
