// A reader's settings as the gateway reports them (GET of one reader, and
// the answer to a change): the fields the page's form and facts show.
export function currentSettings(settings) {
  if (!settings || typeof settings !== "object" || settings.error) return {};
  const number = (value) => (Number.isFinite(value) ? value : undefined);
  const band = settings.band && typeof settings.band === "object" ? settings.band : undefined;
  return {
    power: number(settings.power_dbm),
    scanTimeMs: number(settings.scan_time_ms),
    address: number(settings.address),
    version: settings.version,
    band: band && {
      name: band.name,
      code: band.code,
      channels: `${band.min_channel}–${band.max_channel}`,
      frequencies: Array.isArray(band.frequencies_khz) ? band.frequencies_khz : [],
    },
    antenna: number(settings.antenna),
    serialNumber: typeof settings.serial_number === "string" ? settings.serial_number : undefined,
    information: typeof settings.information === "string" ? settings.information : undefined,
  };
}

// "865.7–867.5 MHz" for a band's channel plan, or "".
export function frequencyRange(frequencies) {
  if (!frequencies.length) return "";
  const mhz = (khz) => (khz / 1000).toFixed(khz % 100 === 0 ? 1 : 3);
  const low = frequencies[0];
  const high = frequencies[frequencies.length - 1];
  return low === high ? `${mhz(low)} MHz` : `${mhz(low)}–${mhz(high)} MHz`;
}
