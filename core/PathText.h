// Path and file-name text: the folder, file-name and extension parts of a
// path, extension replacement, the trailing separator, the check of a file
// name typed by the user, and the code page 932 lead-byte walk of engine text.
//
// Paths are this system's own: UTF-8 with "/" as the only separator. Every
// byte of a UTF-8 multi-byte character is 0x80 or above, so an ASCII byte
// found in a path is always a whole character; the lead-byte care that
// Shift_JIS needs is kept for engine text (FindLastChar).
#pragma once

#include <string>

namespace tesk {

// False for a code page 932 lead byte (0x81 to 0x9F, 0xE0 to 0xFC): it and
// the byte after it form one character. Fixed, whatever the process locale.
bool IsSingleByteChar(unsigned char byte);

// Engine (Shift_JIS) text: the index of the last single-byte character equal
// to c, or -1. The walk stops at the first zero byte; a lead byte is skipped
// with the byte after it, and a lead byte at the end ends the walk.
int FindLastChar(const std::string& text, char c);

// Paths: the index of the last byte equal to the ASCII character c before
// the first zero byte, or -1.
int FindLastPathChar(const std::string& path, char c);

// The part after the last "/"; the whole path when it has none.
std::string GetFileNameOf(const std::string& path);
// The part up to and including the last "/"; empty when there is none.
std::string GetFolderOf(const std::string& path);
// The file-name part's last "." to its end, the dot included; empty when
// the file-name part has no dot.
std::string GetFileExtOf(const std::string& path);
// The path with the file-name part's extension replaced by extension (with
// its dot; empty strips it). A path without a file-name part or whose
// file-name part has no dot comes back unchanged: nothing is appended.
std::string ReplaceFileExt(const std::string& path, const std::string& extension);

// A name for a new file or folder as the user typed it, in engine text
// (Shift_JIS, read character by character, so 表, ソ and ポ pass although
// their second byte is 0x5C or 0x7C). False for the empty name, ".", "..",
// a name holding any of \ / : * ? < > | or a byte below 0x20, a lead byte
// without its trail byte, and a name ending in "." or " ".
bool IsValidFileName(const std::string& name);

// The path ending in "/": one that ends in "/" comes back unchanged, any
// other gets one appended (the empty path becomes "/").
std::string AddTrailingBackslash(std::string path);

}  // namespace tesk
