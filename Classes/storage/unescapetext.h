// The escapes of the game's record texts (the start scene's archive texts, the content
// recipe's package titles and descriptions). Their record format cannot carry commas or line
// feeds, so the texts write them as escapes:
//
//   \n  line feed        \t  tab        \\  backslash
//   \DDD  the byte of the decimal number DDD, where 255 stands for a comma
//
// A backslash before any other byte stays a single backslash and the byte is dropped; a
// number ends at the first non-digit, which is then read as ordinary text. A number above
// 255 gives its low byte. Any text is accepted; nothing is read past its end.
#pragma once

#include <string>

std::string UnescapeText(const std::string& text);
