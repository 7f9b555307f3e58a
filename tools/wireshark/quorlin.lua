-- Wireshark dissector for Quorlin reader frames (Len, Adr, Cmd, data,
-- CRC-16), as the library's captures record them: link type 147 (USER 0),
-- one packet per request sent or reply gathered, several frames end to end
-- in a multi-frame reply.
--
-- Install: copy this one file into Wireshark's personal Lua plugins folder
-- (Help > About > Folders; ~/.local/lib/wireshark/plugins on Linux), or run
-- tshark -X lua_script:tools/wireshark/quorlin.lua -r capture.pcapng
--
-- Filters: quorlin.cmd == 0x01, quorlin.status != 0, quorlin.crc.bad,
-- quorlin.epc, quorlin.uid, quorlin.active.

local quorlin = Proto("quorlin", "Quorlin reader protocol")

local bit = bit32 or bit

-- Command codes and their names; a code that two families share names both.
local commands = {
  [0x00] = "Fast inventory (Gen2)", [0x01] = "Inventory (Gen2)", [0x02] = "Read data (Gen2)",
  [0x03] = "Write data (Gen2)", [0x04] = "Write EPC (Gen2)", [0x05] = "Kill (Gen2)",
  [0x06] = "Lock (Gen2)", [0x07] = "Block erase (Gen2)", [0x08] = "Set privacy by EPC (Gen2)",
  [0x09] = "Set privacy without EPC (Gen2)", [0x0A] = "Reset privacy (Gen2)",
  [0x0B] = "Check privacy (Gen2)", [0x0C] = "EAS configure (Gen2)", [0x0D] = "EAS alarm (Gen2)",
  [0x0E] = "Block lock (Gen2)", [0x0F] = "Single-tag inventory (Gen2)",
  [0x10] = "Block write (Gen2)", [0x11] = "Get Monza 4QT work (Gen2)",
  [0x12] = "Set Monza 4QT work (Gen2)", [0x15] = "Extended read data (Gen2)",
  [0x16] = "Extended write data (Gen2)", [0x18] = "Inventory into buffer (Gen2)",
  [0x21] = "Reader information", [0x22] = "Set region", [0x24] = "Set address",
  [0x25] = "Set scan time", [0x26] = "Self-test mode", [0x27] = "Set receive delay",
  [0x28] = "Set baud rate", [0x29] = "Set DAC", [0x2A] = "Get DAC",
  [0x2B] = "Check power parameter", [0x2C] = "Solidify DAC and power list",
  [0x2D] = "Get start information", [0x2F] = "Set RF power", [0x30] = "RF output",
  [0x31] = "Get receive delay", [0x32] = "Delete RF output", [0x33] = "Buzzer and LED",
  [0x35] = "Set work mode", [0x36] = "Get system parameters", [0x37] = "Set EAS sensitivity",
  [0x3A] = "Set tag custom function", [0x3B] = "Set mask", [0x3C] = "Set auto response",
  [0x3D] = "Set inventory interval", [0x3E] = "Select tag type",
  [0x3F] = "Set antenna multiplexing", [0x40] = "Set beep", [0x41] = "Set clock",
  [0x42] = "Get clock", [0x43] = "Get tag buffer", [0x44] = "Clear tag buffer",
  [0x45] = "Set relay", [0x46] = "Set GPIO", [0x47] = "Get GPIO", [0x48] = "Set pulse output",
  [0x49] = "Set trigger time", [0x4A] = "Set TID parameter", [0x4B] = "Set serial number",
  [0x4C] = "Get serial number", [0x4D] = "Change AT mode", [0x4E] = "Transparent",
  [0x50] = "Inventory single (ISO 18000-6B)", [0x51] = "Inventory multiple (ISO 18000-6B)",
  [0x52] = "Read data (ISO 18000-6B)", [0x53] = "Write data (ISO 18000-6B)",
  [0x54] = "Check lock (ISO 18000-6B)", [0x55] = "Lock (ISO 18000-6B)",
  [0x60] = "Set work time / Enable test frequency", [0x61] = "Get work time / Get AD value",
  [0x62] = "Set A value", [0x63] = "Auto table", [0x64] = "Auto offset",
  [0x65] = "Get adjust parameter", [0x66] = "Set check antenna", [0x67] = "Get check power",
  [0x6A] = "Set communication type", [0x6C] = "Set DC offset", [0x70] = "Set save length",
  [0x71] = "Get save length", [0x72] = "Read buffer", [0x73] = "Clear buffer",
  [0x74] = "Get buffer count", [0x81] = "Set QS", [0x82] = "Get QS", [0x83] = "Get module version",
  [0x84] = "Set flash ROM", [0xA0] = "Set custom function", [0xA1] = "Get custom function",
  [0xEE] = "Active-mode tag report",
}

-- Reply Status values.
local statuses = {
  [0x00] = "success",
  [0x01] = "inventory finished within the scan time",
  [0x02] = "inventory ended at the reader's scan time",
  [0x03] = "more inventory frames follow",
  [0x04] = "more inventory frames follow; the reader's memory is full",
  [0x05] = "wrong access password",
  [0x0B] = "the tag does not support the command",
  [0x10] = "some words are locked; the write failed",
  [0xFA] = "a tag is there but did not answer well enough",
  [0xFB] = "no tag answered",
  [0xFC] = "the tag answered with an error",
  [0xFD] = "the reader could not parse the request",
  [0xFE] = "the reader does not know the command",
}

local tag_errors = {
  [0x00] = "other error", [0x01] = "not supported", [0x02] = "insufficient privileges",
  [0x03] = "memory overrun", [0x04] = "memory locked", [0x05] = "crypto suite error",
  [0x06] = "command not encapsulated", [0x07] = "response buffer overflow",
  [0x08] = "security timeout", [0x0B] = "insufficient power", [0x0F] = "non-specific error",
}

local banks = { [0] = "reserved", [1] = "EPC", [2] = "TID", [3] = "user" }

local f = {
  len = ProtoField.uint8("quorlin.len", "Len", base.DEC),
  adr = ProtoField.uint8("quorlin.adr", "Address", base.HEX),
  cmd = ProtoField.uint8("quorlin.cmd", "Command", base.HEX, commands),
  status = ProtoField.uint8("quorlin.status", "Status", base.HEX, statuses),
  data = ProtoField.bytes("quorlin.data", "Data"),
  crc = ProtoField.uint16("quorlin.crc", "CRC", base.HEX),
  crc_bad = ProtoField.bool("quorlin.crc.bad", "CRC wrong"),
  request = ProtoField.bool("quorlin.request", "Request"),
  enum = ProtoField.uint8("quorlin.enum", "EPC length (words)", base.DEC),
  epc = ProtoField.bytes("quorlin.epc", "EPC"),
  epc_length = ProtoField.uint8("quorlin.epc_length", "EPC length (bytes)", base.DEC),
  bank = ProtoField.uint8("quorlin.bank", "Bank", base.DEC, banks),
  word_address = ProtoField.uint16("quorlin.word_address", "Word address", base.HEX),
  word_count = ProtoField.uint8("quorlin.words", "Word count", base.DEC),
  words = ProtoField.bytes("quorlin.memory", "Memory"),
  password = ProtoField.bytes("quorlin.password", "Password"),
  antenna = ProtoField.uint8("quorlin.antenna", "Antenna", base.HEX),
  tag_count = ProtoField.uint8("quorlin.tags", "Tags in this frame", base.DEC),
  tag_error = ProtoField.uint8("quorlin.tag_error", "Tag error", base.HEX, tag_errors),
  version = ProtoField.uint16("quorlin.info.version", "Firmware version", base.HEX),
  reader_type = ProtoField.uint8("quorlin.info.type", "Reader type", base.HEX),
  protocols = ProtoField.uint8("quorlin.info.protocols", "Protocols", base.HEX),
  max_freq = ProtoField.uint8("quorlin.info.max_frequency", "Max frequency", base.HEX),
  min_freq = ProtoField.uint8("quorlin.info.min_frequency", "Min frequency", base.HEX),
  power = ProtoField.uint8("quorlin.info.power", "Power (dBm)", base.DEC),
  scan_time = ProtoField.uint8("quorlin.info.scan_time", "Scan time (x100 ms)", base.DEC),
  setting = ProtoField.bytes("quorlin.setting", "Setting"),
  serial = ProtoField.bytes("quorlin.serial", "Serial number"),
  sequence = ProtoField.uint16("quorlin.active.sequence", "Sequence", base.DEC),
  active = ProtoField.bool("quorlin.active", "Active-mode frame"),
  partial = ProtoField.bytes("quorlin.partial", "Incomplete frame"),
  uid = ProtoField.bytes("quorlin.uid", "UID (ISO 18000-6B)"),
  byte_address = ProtoField.uint8("quorlin.byte_address", "Byte address", base.HEX),
  byte_count = ProtoField.uint8("quorlin.byte_count", "Byte count", base.DEC),
  condition = ProtoField.uint8("quorlin.condition", "Select condition", base.HEX),
  byte_mask = ProtoField.uint8("quorlin.byte_mask", "Byte mask", base.HEX),
  compare = ProtoField.bytes("quorlin.compare", "Compare data"),
  first_byte = ProtoField.uint8("quorlin.first_byte", "First data byte", base.HEX),
  tag_data = ProtoField.bytes("quorlin.tag_data", "Tag data"),
  new_address = ProtoField.uint8("quorlin.new_address", "New address", base.HEX),
  baud = ProtoField.uint8("quorlin.baud", "Baud rate code", base.DEC),
}
quorlin.fields = f

local e = {
  bad_crc = ProtoExpert.new("quorlin.crc.bad.expert", "The frame's CRC is wrong",
                            expert.group.CHECKSUM, expert.severity.ERROR),
  partial = ProtoExpert.new("quorlin.partial.expert", "Frame cut short",
                            expert.group.MALFORMED, expert.severity.WARN),
  status = ProtoExpert.new("quorlin.status.expert", "The reader reports a failure",
                           expert.group.RESPONSE_CODE, expert.severity.NOTE),
}
quorlin.experts = { e.bad_crc, e.partial, e.status }

-- CRC-16/MCRF4XX: reflected polynomial 0x8408, preset 0xFFFF, sent low byte
-- first.
local function crc16(tvb, offset, length)
  local crc = 0xFFFF
  for i = offset, offset + length - 1 do
    crc = bit.bxor(crc, tvb(i, 1):uint())
    for _ = 1, 8 do
      if bit.band(crc, 1) ~= 0 then
        crc = bit.bxor(bit.rshift(crc, 1), 0x8408)
      else
        crc = bit.rshift(crc, 1)
      end
    end
  end
  return crc
end

-- A reader over the data bytes of one frame: each field only as far as the
-- data go.
local function cursor(tvb, tree, from, to)
  local c = { at = from }
  function c.left() return to - c.at end
  function c.add(field, size)
    if size <= 0 or c.left() < size then return nil end
    local range = tvb(c.at, size)
    tree:add(field, range)
    c.at = c.at + size
    return range
  end
  function c.rest(field)
    if c.left() > 0 then c.add(field, c.left()) end
  end
  return c
end

-- A tag named by EPC (ENum words) or, for ENum 0xFF, by a mask at the end.
local function tag_name(c)
  local enum = c.add(f.enum, 1)
  if enum == nil then return end
  local words = enum:uint()
  if words ~= 0xFF then c.add(f.epc, 2 * words) end
end

local function memory_request(c, address_size, write)
  local count = 0
  if write then
    local counted = c.add(f.word_count, 1)
    count = counted and counted:uint() or 0
  end
  tag_name(c)
  c.add(f.bank, 1)
  c.add(f.word_address, address_size)
  if write then
    c.add(f.words, 2 * count)
  else
    c.add(f.word_count, 1)
  end
  c.add(f.password, 4)
  c.rest(f.data)
end

local function password_request(c, before)
  tag_name(c)
  for _ = 1, before do c.add(f.setting, 1) end
  c.add(f.password, 4)
  c.rest(f.data)
end

local function uid_request(c)
  c.add(f.byte_address, 1)
  c.add(f.uid, 8)
end

local request_decoders = {
  [0x02] = function(c) memory_request(c, 1, false) end,
  [0x15] = function(c) memory_request(c, 2, false) end,
  [0x07] = function(c) memory_request(c, 1, false) end,
  [0x03] = function(c) memory_request(c, 1, true) end,
  [0x10] = function(c) memory_request(c, 1, true) end,
  [0x16] = function(c) memory_request(c, 2, true) end,
  [0x04] = function(c)
    local enum = c.add(f.enum, 1)
    c.add(f.password, 4)
    if enum then c.add(f.epc, 2 * enum:uint()) end
    c.rest(f.data)
  end,
  [0x05] = function(c) password_request(c, 0) end,
  [0x06] = function(c) password_request(c, 2) end,
  [0x08] = function(c) password_request(c, 0) end,
  [0x09] = function(c) c.add(f.password, 4) c.rest(f.data) end,
  [0x0A] = function(c) c.add(f.password, 4) c.rest(f.data) end,
  [0x0C] = function(c) password_request(c, 0) end,
  [0x0E] = function(c) password_request(c, 0) end,
  [0x11] = function(c) password_request(c, 0) end,
  [0x12] = function(c) password_request(c, 2) end,
  [0x4B] = function(c) c.add(f.password, 2) c.add(f.serial, 4) c.rest(f.data) end,
  -- ISO 18000-6B: the group select, and the commands on one tag's memory
  -- (the byte address, then the UID).
  [0x51] = function(c)
    c.add(f.condition, 1)
    c.add(f.byte_address, 1)
    c.add(f.byte_mask, 1)
    c.add(f.compare, 8)
    c.rest(f.data)
  end,
  [0x52] = function(c) uid_request(c) c.add(f.byte_count, 1) c.rest(f.data) end,
  [0x53] = function(c) uid_request(c) c.rest(f.words) end,
  [0x54] = function(c) uid_request(c) c.rest(f.data) end,
  [0x55] = function(c) uid_request(c) c.rest(f.data) end,
  -- The settings of one value each.
  [0x22] = function(c) c.add(f.max_freq, 1) c.add(f.min_freq, 1) c.rest(f.data) end,
  [0x24] = function(c) c.add(f.new_address, 1) c.rest(f.data) end,
  [0x25] = function(c) c.add(f.scan_time, 1) c.rest(f.data) end,
  [0x28] = function(c) c.add(f.baud, 1) c.rest(f.data) end,
  [0x2F] = function(c) c.add(f.power, 1) c.rest(f.data) end,
}

-- Inventory records: the antenna, the count, then each EPC behind its
-- length byte.
local function inventory_reply(c)
  c.add(f.antenna, 1)
  local counted = c.add(f.tag_count, 1)
  local count = counted and counted:uint() or 0
  for _ = 1, count do
    local length = c.add(f.epc_length, 1)
    if length == nil then break end
    local epc = c.add(f.epc, length:uint())
    if epc == nil then break end
  end
  c.rest(f.data)
end

local function single_tag_reply(c)
  c.add(f.antenna, 1)
  local length = c.add(f.epc_length, 1)
  if length then c.add(f.epc, length:uint()) end
  c.rest(f.data)
end

local reply_decoders = {
  [0x00] = inventory_reply,
  [0x01] = inventory_reply,
  [0x18] = inventory_reply,
  [0x0F] = single_tag_reply,
  [0x02] = function(c) c.rest(f.words) end,
  [0x15] = function(c) c.rest(f.words) end,
  [0x21] = function(c)
    c.add(f.version, 2)
    c.add(f.reader_type, 1)
    c.add(f.protocols, 1)
    c.add(f.max_freq, 1)
    c.add(f.min_freq, 1)
    c.add(f.power, 1)
    c.add(f.scan_time, 1)
    c.add(f.antenna, 1)
    c.rest(f.setting)
  end,
  [0x36] = function(c) c.rest(f.setting) end,
  [0x50] = function(c) c.add(f.first_byte, 1) c.rest(f.tag_data) end,
  [0x51] = function(c)
    c.add(f.first_byte, 1)
    local counted = c.add(f.tag_count, 1)
    for _ = 1, counted and counted:uint() or 0 do
      if c.add(f.uid, 8) == nil then break end
    end
    c.rest(f.data)
  end,
  [0x52] = function(c) c.rest(f.words) end,
  [0x4C] = function(c) c.rest(f.serial) end,
}

-- One frame at offset; its size, or nil when the bytes end inside it.
local function dissect_frame(tvb, pinfo, root, offset, request, names)
  local left = tvb:len() - offset
  local len = tvb(offset, 1):uint()
  local size = len + 1
  if size > left or len < 4 then
    local item = root:add(f.partial, tvb(offset, left))
    item:add_proto_expert_info(e.partial)
    table.insert(names, "incomplete frame")
    return nil
  end
  local cmd = tvb(offset + 2, 1):uint()
  local tree = root:add(quorlin, tvb(offset, size))
  tree:add(f.len, tvb(offset, 1))
  tree:add(f.adr, tvb(offset + 1, 1))
  tree:add(f.cmd, tvb(offset + 2, 1))
  local active = not request and cmd == 0xEE
  local data_from = offset + 3
  local label = (commands[cmd] or string.format("Command 0x%02X", cmd))
  local text
  if request then
    text = label .. " request"
  else
    if size < 6 then
      text = label .. " reply"
    else
      local status = tvb(offset + 3, 1):uint()
      local item = tree:add(f.status, tvb(offset + 3, 1))
      data_from = offset + 4
      text = label .. (active and "" or " reply") .. ", " ..
             (statuses[status] or string.format("status 0x%02X", status))
      if status ~= 0 and status > 4 then item:add_proto_expert_info(e.status) end
    end
  end
  tree:add(f.request, request)
  local data_to = offset + size - 2
  local c = cursor(tvb, tree, data_from, data_to)
  if active then
    tree:add(f.active, true)
    c.add(f.sequence, 2)
    c.add(f.antenna, 1)
    local length = c.add(f.epc_length, 1)
    if length then c.add(f.epc, length:uint()) end
    c.rest(f.data)
  elseif request then
    local decode = request_decoders[cmd]
    if decode then decode(c) else c.rest(f.data) end
  else
    local status = size >= 6 and tvb(offset + 3, 1):uint() or 0
    local decode = reply_decoders[cmd]
    if status == 0xFC then
      c.add(f.tag_error, 1)
      c.rest(f.data)
    elseif decode and status <= 4 then
      decode(c)
    else
      c.rest(f.data)
    end
  end
  local wire = tvb(data_to, 2):le_uint()
  local item = tree:add_le(f.crc, tvb(data_to, 2))
  local bad = crc16(tvb, offset, size - 2) ~= wire
  tree:add(f.crc_bad, bad):set_generated()
  if bad then
    item:add_proto_expert_info(e.bad_crc)
    text = text .. " [bad CRC]"
  end
  tree:append_text(": " .. text)
  table.insert(names, text)
  return size
end

function quorlin.dissector(tvb, pinfo, root)
  if tvb:len() == 0 then
    pinfo.cols.protocol = "QUORLIN"
    pinfo.cols.info = "nothing received"
    return 0
  end
  pinfo.cols.protocol = "QUORLIN"
  -- The capture's direction: 0 sent (a request), 1 received.
  local request = pinfo.p2p_dir == 0
  local names = {}
  local offset = 0
  while offset < tvb:len() do
    local size = dissect_frame(tvb, pinfo, root, offset, request, names)
    if size == nil then break end
    offset = offset + size
  end
  local info = table.concat(names, "; ")
  if #names > 1 then info = #names .. " frames: " .. info end
  pinfo.cols.info = info
  return tvb:len()
end

DissectorTable.get("wtap_encap"):add((wtap_encaps or wtap).USER0, quorlin)
