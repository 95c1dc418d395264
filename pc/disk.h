// Files on the host's disk, as the save folder, the window's settings and the recordings keep them:
// folders made, small files read whole, files replaced whole or not at all.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

// Makes the folder `path` and those above it that are missing; false with errno when it cannot.
bool disk_make_dirs(const std::string &path);

// Writes all `size` bytes to `fd`, going on after an interruption; false with errno when it cannot.
bool disk_write_all(int fd, const void *data, std::size_t size);

// The file at `path` whole, when it is a plain file of at most `largest` bytes (a folder, a device or
// a pipe is never read, so nothing waits on one).
enum disk_read_result { disk_read_ok, disk_read_failed, disk_read_not_plain, disk_read_too_large };
// disk_read_failed leaves errno saying why.
disk_read_result disk_read_small(const std::string &path, std::size_t largest, std::string &bytes);

// Puts `size` bytes at `path` whole or not at all: a temporary file beside it, flushed, with the
// permissions `mode`, then renamed over the old file (or, `replace` false, linked to the name, which
// never replaces a file that has appeared meanwhile), and the folder flushed so the new name reaches
// the disk too; temporary files a kill left from earlier replacements go. False with errno's reason
// in `why` and in errno (the old file stays as it was).
bool disk_replace(const std::string &path, const void *data, std::size_t size, mode_t mode, bool replace,
                  std::string &why);

// Where a replacement of `path` goes and with which permissions: through a link to its target (the
// link stays, kept elsewhere as dotfiles often are), and with the mode the file has (0644 for a new
// one). False with "read-only" in `why` for a file without write permission (the player's say, even
// to root), for a link to a missing file, and for what is no plain file (a device stays a device).
bool disk_replace_target(const std::string &path, std::string &target, mode_t &mode, std::string &why);

// Holds the folder `dir` against every other program that holds it, waiting for them: a file there
// that is read, changed and replaced (a rename, so a lock on the file would stay with the old one)
// is so changed by one program at a time. The descriptor to let go with disk_let_go; -1 when the
// folder cannot be held.
int disk_hold_folder(const std::string &dir);
void disk_let_go(int held);

// The folder a path names its file in ("." for a bare name).
std::string disk_folder_of(const std::string &path);
