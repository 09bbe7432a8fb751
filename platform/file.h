#pragma once
// File operations of the run time. Paths are ANSI texts with the backslash as separator; each
// backend hands them to its system the way the system's "A" functions would take them.

#include <cstdint>
#include <memory>

#include "platform/types.h"

namespace platform {

// The whole file; empty when the path is empty, the file is missing, empty, or held open for
// writing by someone else. *ok, when given, tells a file that was read (perhaps empty) from one
// that could not be opened or read.
ByteArray ReadFileBytes(const Text& path, bool* ok = nullptr);
// Opens without sharing, creating or truncating; true only when every byte was written.
bool WriteFileBytes(const Text& path, ByteView bytes);
// Writes the bytes to a temporary file beside path, then puts it in path's place: the old file
// is replaced whole or stays as it was, and no temporary file is left behind.
bool ReplaceFileBytes(const Text& path, ByteView bytes);
// Creates this one folder only.
bool MakeDirectory(const Text& path);
bool PathIsDirectory(const Text& path);
// True when path itself is a link (a symbolic link, a junction or any other reparse point); the
// link is not followed. False when nothing is there.
bool IsLink(const Text& path);
// True when anything (file or folder) is at path.
bool FileExists(const Text& path);
bool RemoveFile(const Text& path);

enum class FindFilter { Folders, Files };

// A folder search: one bare name per call. Its state lives in a FindState of the caller.
class FindState {
 public:
  FindState();
  ~FindState();
  FindState(const FindState&) = delete;
  FindState& operator=(const FindState&) = delete;
  struct Impl;
  std::unique_ptr<Impl> impl;
};

// With a pattern ("folder\*.*") starts a search, without one (nullptr) goes on. Returns the next
// name that passes the filter ("." and ".." count as folders), or the empty text when the search
// is over, at which point it is closed. Links to folders pass neither filter, so a walk never
// follows them; links to files, and links whose target is missing, count as files.
Text FindFile(FindState& state, const Text* pattern, FindFilter filter);
// Closes a search that is still open.
void CloseFind(FindState& state);

}  // namespace platform
