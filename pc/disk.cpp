/*
 * Wraps POSIX file calls so that a file is read within a size limit and replaced in one step, with
 * no state kept between calls. A caller first asks disk_replace_target for the real path and mode,
 * then passes both to disk_replace, which would put a file in place of a link it was given.
 * Failures come back as results, and errno is saved where cleaning up could change it.
 */
#include "pc/disk.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool disk_make_dirs(const std::string &path) {
  struct stat st;
  if (path.empty() || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return true;
  size_t slash = path.find_last_of('/');
  // Parents come first: a/b/c asks for a/b, which asks for a, until a folder exists. A slash at
  // position 0 is the root, which needs no making.
  if (slash != std::string::npos && slash > 0 && !disk_make_dirs(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool disk_write_all(int fd, const void *data, std::size_t size) {
  const unsigned char *p = static_cast<const unsigned char *>(data);
  while (size > 0) {
    // A write may take fewer bytes than asked, so the rest goes round again.
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

disk_read_result disk_read_small(const std::string &path, std::size_t largest, std::string &bytes) {
  // O_NONBLOCK keeps the open itself from waiting on a pipe without a writer. The type is then
  // checked on the descriptor, so the file checked is the file read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return disk_read_failed;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return disk_read_not_plain;
  }
  bytes.clear();
  char buf[8192];
  // The limit holds even if the file grows meanwhile: with `largest` 10000, two full reads make
  // 16384 bytes, the loop stops and the result is too large.
  for (ssize_t n; bytes.size() <= largest && (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      close(fd);
      errno = err;
      return disk_read_failed;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return bytes.size() > largest ? disk_read_too_large : disk_read_ok;
}

bool disk_replace_target(const std::string &path, std::string &target, mode_t &mode, std::string &why) {
  char real[PATH_MAX];
  target = realpath(path.c_str(), real) ? std::string(real) : path;
  mode = 0644;
  struct stat st;
  // A link whose target is missing makes realpath fail, which leaves `target` equal to `path`;
  // lstat then sees the link itself.
  if (target == path && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return why = "a link to a missing file", false; // the player's link, never replaced by a file
  if (stat(target.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) return why = "not a plain file", false; // a device or a folder stays one
  // Root passes access whatever the mode, so the write bits are tested as well.
  if (access(target.c_str(), W_OK) != 0 || !(st.st_mode & 0222)) return why = "read-only", false;
  mode = st.st_mode & 07777;
  return true;
}

int disk_hold_folder(const std::string &dir) {
  int held = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (held >= 0 && flock(held, LOCK_EX) != 0)
    if (errno != EINTR) close(held), held = -1;
  return held;
}

void disk_let_go(int held) {
  if (held >= 0) close(held);
}

std::string disk_folder_of(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".")
         : slash == 0               ? std::string("/")
                                    : path.substr(0, slash);
}

// Temporary files of earlier replacements of `name` in `dir` that a kill left behind: a minute old, so
// never one that another program is writing now.
static void clean_stale(const std::string &dir, const std::string &name) {
  std::string prefix = "." + name + ".";
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  time_t now = time(nullptr);
  while (dirent *e = readdir(d)) {
    std::string entry = e->d_name;
    struct stat st;
    std::string path = dir + "/" + entry;
    // The 6 is the length of mkstemp's ending: for hscr.dat the prefix has 10 characters and a
    // match has 16.
    if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0 &&
        lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60)
      unlink(path.c_str());
  }
  closedir(d);
}

bool disk_replace(const std::string &path, const void *data, std::size_t size, mode_t mode, bool replace,
                  std::string &why) {
  std::string dir = disk_folder_of(path);
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  std::string temp = dir + "/." + name + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return why = std::strerror(errno), false;
  // mkstemp makes the file private; the caller says who may read it
  bool ok = fchmod(fd, mode) == 0 && disk_write_all(fd, data, size) && fsync(fd) == 0;
  int err = errno;
  if (close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && (replace ? rename(temp.c_str(), path.c_str()) : link(temp.c_str(), path.c_str())) != 0)
    ok = false, err = errno;
  // After a link the temporary name is a second name for the finished file; after a rename it is
  // already gone.
  if (!ok || !replace) unlink(temp.c_str());
  if (!ok) return why = std::strerror(err), errno = err, false;
  clean_stale(dir, name);
  // the new name itself reaches the disk with the folder
  int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}
