#pragma once

#include <string>
#include <string_view>

namespace vornik {

// The encodings of the text files the suite reads and writes. Our own files are
// UTF-16LE with a byte-order mark; files written by other tools may have none.
enum class TextEncoding { Utf16Le, Utf16Be, Utf8WithBom, Utf8, Windows1252 };

struct DecodedText {
    std::u16string text;
    TextEncoding encoding = TextEncoding::Utf16Le;
};

// A byte-order mark decides; without one the bytes are UTF-8 when they are
// valid UTF-8 and Windows-1252 otherwise. UTF-16 units are taken as they are
// (lone surrogates and NUL units included) so that writing them back gives the
// same bytes; an odd last byte of a UTF-16 file cannot be a unit and is dropped.
[[nodiscard]] DecodedText decodeText(std::string_view bytes);

// Whether every unit of text has a form in the encoding (only Windows-1252 can fail).
[[nodiscard]] bool canEncode(std::u16string_view text, TextEncoding encoding);

// The bytes of text in the encoding, starting with its byte-order mark if it has
// one. Units without a Windows-1252 form become '?'; check canEncode first.
[[nodiscard]] std::string encodeText(std::u16string_view text, TextEncoding encoding);
// The byte-order mark alone (empty for the encodings without one).
[[nodiscard]] std::string_view byteOrderMark(TextEncoding encoding);
// Appends text without a byte-order mark.
void appendEncoded(std::string& out, std::u16string_view text, TextEncoding encoding);

} // namespace vornik
