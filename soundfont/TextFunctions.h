#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the SFZ and DLS importers. Texts are UTF-8 (or any bytes): the
// readers below decode leniently and never fail, so a text in another encoding still trims,
// counts and cuts without losing bytes.

// Adds 32 to every byte 'A' to 'Z'; every other byte, multi-byte sequences included, stays.
std::string toLowerAscii(std::string_view text);

// Removes Unicode white space at both ends; the inside is untouched.
std::string trimUtf8(std::string_view text);

// Replaces every occurrence from left to right; inserted text is never searched again.
// An empty `from` returns the text unchanged.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Cuts at every separator. With keepEmptyPieces an empty text gives one empty piece.
std::vector<std::string> splitText(std::string_view text, std::string_view separator,
                                   bool keepEmptyPieces);

// Length in UTF-16 code units, as the model's 20-character name fields count it.
int utf16Length(std::string_view text);

// The longest prefix of whole characters that fits into maximumUnits UTF-16 code units.
std::string truncateUtf8(std::string_view text, int maximumUnits);

// Strict readers of the trimmed text: anything but the whole number fails with 0 and
// *ok = false. parseInt takes an optional sign and decimal digits in the int range;
// parseDouble a finite decimal number read in the "C" locale.
int parseInt(std::string_view text, bool* ok = nullptr);
double parseDouble(std::string_view text, bool* ok = nullptr);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);
