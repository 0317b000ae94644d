// Byte strings and editor text. A byte string holds one char a byte (char
// code = byte value), so that every listing and screen survives exactly. The
// editor shows bytes from 0x80 up as the PC's code page 437 shows them (box
// drawing, shades, accented letters); the bytes below stay as they are.

export function bytesToText(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  }
  return text;
}

// Chars above 255 have no byte: they become '?'.
export function textToBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let at = 0; at < text.length; at++) {
    const code = text.charCodeAt(at);
    bytes[at] = code < 256 ? code : 0x3f;
  }
  return bytes;
}

// Code page 437's characters for the bytes 0x80 to 0xFF.
const CP437_HIGH =
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»' +
  '░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
const CHAR_OF_BYTE = new Uint16Array(256);
const BYTE_OF_CHAR = new Map();
for (let byte = 0; byte < 256; byte++) {
  const code = byte < 0x80 ? byte : CP437_HIGH.charCodeAt(byte - 0x80);
  CHAR_OF_BYTE[byte] = code;
  BYTE_OF_CHAR.set(code, byte);
}

// Bytes as the editor shows them.
export function bytesToCp437(bytes) {
  const codes = new Uint16Array(Math.min(bytes.length, 0x8000));
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    const part = bytes.subarray(at, at + 0x8000);
    const into = part.length === codes.length ? codes : codes.subarray(0, part.length);
    for (let i = 0; i < part.length; i++) into[i] = CHAR_OF_BYTE[part[i]];
    text += String.fromCharCode.apply(null, into);
  }
  return text;
}

// The editor's text as bytes: each char its code page 437 byte, and a char
// that code page lacks '?'.
export function cp437ToBytes(text) {
  const bytes = new Uint8Array(text.length);
  cp437Into(text, bytes, 0);
  return bytes;
}

// Writes the bytes of `text` into `bytes` from `at`; returns where they end.
export function cp437Into(text, bytes, at) {
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    bytes[at++] = code < 0x80 ? code : (BYTE_OF_CHAR.get(code) ?? 0x3f);
  }
  return at;
}
