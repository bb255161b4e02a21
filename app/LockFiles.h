// Lock files: "<document path>.lock" beside a document holds the name of the
// user who edits it, and lock.xml in the settings folder lists the lock
// files this program made, so that only those are ever deleted. Paths are
// UTF-8; the lock text is engine text (Shift_JIS) written as its bytes.
// No Qt. User-interface thread only.
//
// A lock file's text: the user's name as others are shown it (the setting
// FileLockUser), a line feed, then the owner line "<login>@<host> <path of
// the lock list>". Many users keep the same shown name; the owner line is
// what makes a lock this instance's own, so that another user's or another
// machine's lock is never deleted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tesk {

inline constexpr const char* kLockSuffix = ".lock";
inline constexpr const char* kLockListName = "lock.xml";
// The most of a foreign lock file that is read and shown.
inline constexpr std::size_t kLockHolderReadBytes = 256;
inline constexpr std::size_t kLockHolderShownChars = 64;

// The login name and host of this process as "<login>@<host>" (engine text):
// the default of FileLockUser.
std::string DefaultLockUser();
// The text this instance writes into its lock files, and recognises as its own.
std::string MakeLockText(const std::string& lockUser, const std::string& lockListPath);

// The "name" of every "File" child of the root "Files", in order; nothing
// for a missing or unparsable file or another root.
std::vector<std::string> ReadLockList(const std::string& listPath);
// lock.xml written anew (an empty list gives an empty "Files"), replacing
// the old file only once the new one is complete.
bool WriteLockList(const std::string& listPath, const std::vector<std::string>& list);

// The lock file created, or emptied and rewritten, with text. A link is never
// followed: a lock path that is a link is left alone and false returned.
bool WriteLockFile(const std::string& lockPath, const std::string& text);

// Whether the list entry names a lock file this user's program made and may
// delete: it ends in ".lock", is a regular file (not a link), lies beside
// the document it locks (the entry without ".lock" exists as a file) and
// holds exactly lockText.
bool IsOwnLockFile(const std::string& lockPath, const std::string& lockText);

// The name in another program's lock file, to be shown in a question: at
// most the first kLockHolderReadBytes bytes are read, the text ends at the
// first line break, other control characters are dropped and at most
// kLockHolderShownChars characters are kept, never half a double-byte
// character. Empty for an empty or unreadable file.
std::string ReadLockHolder(const std::string& lockPath);

}  // namespace tesk
