// The data files: the data folder and the save folder, files opened by bare name with letter case
// ignored, and whole-file replacement that never leaves a file half-written.
#include "platform/folders.h"
#include "platform/host.h"
#include "platform/pc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

static std::string data_dir, save_dir, searched;
static bool resolved;
static bool (*keeper)(const char *name, const void *data, std::size_t size, std::string &why);

static bool is_dir(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name as it stands in `dir`, letter case ignored; empty when there is none.
static std::string find_in(const std::string &dir, const char *name) {
  std::string found;
  DIR *d = opendir(dir.c_str());
  if (!d) return found;
  while (dirent *e = readdir(d)) {
    if (strcasecmp(e->d_name, name) != 0) continue;
    found = e->d_name;
    if (found == name) break; // an exact match wins over a different case
  }
  closedir(d);
  return found;
}

static std::string current_dir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// The current directory when it holds LEVELS.DAT (everything in one folder, as on the PC), otherwise
// the folder the build or the installation filled. The save folder is the data folder when it is
// writable, else the user's own; TIPTOO_SAVE_DIR overrides it (tests keep their scores apart).
pc_folders pc_find_folders(const std::string &cwd, const std::string &build, const std::string &install,
                           const char *save_env, const char *xdg, const char *home) {
  pc_folders f;
  f.searched = cwd + ", " + build + ", " + install;
  for (const std::string *dir : {&cwd, &build, &install})
    if (!find_in(*dir, "LEVELS.DAT").empty()) {
      f.data = *dir;
      break;
    }
  if (f.data.empty()) f.data = is_dir(build) ? build : install;
  if (save_env && save_env[0])
    f.save = save_env;
  else if (access(f.data.c_str(), W_OK) == 0)
    f.save = f.data;
  else if (xdg && xdg[0] == '/')
    f.save = std::string(xdg) + "/tiptoo";
  else
    f.save = std::string(home && home[0] ? home : ".") + "/.local/share/tiptoo";
  return f;
}

// The folder the program runs from, or empty when the host cannot say.
static std::string program_dir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// Run from its build tree, the program reads the data the build made. Installed or moved elsewhere, it
// reads a data folder beside it or the installation's own, never a build tree that happens to remain.
static void program_folders(std::string &build, std::string &install) {
  build = TIPTOO_BUILD_DATA_DIR;
  install = TIPTOO_INSTALL_DATA_DIR;
  std::string exe = program_dir(), tree = build.substr(0, build.rfind('/'));
  if (exe.empty() || exe == tree || exe.compare(0, tree.size() + 1, tree + "/") == 0) return;
  build = exe + "/data";
  char shared[4096];
  if (realpath((exe + "/../share/tiptoo").c_str(), shared) && is_dir(shared)) install = shared;
}

static void resolve() {
  if (resolved) return;
  resolved = true;
  std::string build, install;
  program_folders(build, install);
  pc_folders f = pc_find_folders(current_dir(), build, install, std::getenv("TIPTOO_SAVE_DIR"),
                                 std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  data_dir = f.data;
  save_dir = f.save;
  searched = f.searched;
}

const std::string &pc_datadir() {
  resolve();
  return data_dir;
}

const std::string &pc_savedir() {
  resolve();
  return save_dir;
}

const std::string &pc_searched() {
  resolve();
  return searched;
}

void pc_use_folders(const pc_folders &f) {
  resolved = true;
  data_dir = f.data;
  save_dir = f.save;
  searched = f.searched;
}

void pc_setdir(const std::string &dir) {
  resolved = true;
  data_dir = save_dir = searched = dir;
}

static bool bare(const char *name) {
  return name && name[0] && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

// mkdir -p, for the save folder the first time something is written there.
static bool make_dirs(const std::string &path) {
  if (path.empty() || is_dir(path)) return true;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_dirs(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::FILE *pc_fopen(const char *name, const char *mode) {
  if (!bare(name) || !mode) return nullptr;
  resolve();
  bool writing = std::strpbrk(mode, "wa+") != nullptr;
  std::string found = find_in(save_dir, name);
  if (!found.empty()) return std::fopen((save_dir + "/" + found).c_str(), mode);
  if (writing) {
    if (!make_dirs(save_dir)) return nullptr;
    return std::fopen((save_dir + "/" + name).c_str(), mode);
  }
  found = find_in(data_dir, name);
  if (found.empty()) return nullptr;
  return std::fopen((data_dir + "/" + found).c_str(), mode);
}

static bool write_all(int fd, const unsigned char *p, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool pc_writefile(const char *name, const void *data, std::size_t size, std::string &why) {
  if (!bare(name)) {
    why = std::string("\"") + (name ? name : "") + "\" is not a plain file name";
    return false;
  }
  resolve();
  if (!make_dirs(save_dir)) {
    why = "cannot create the folder " + save_dir + ": " + std::strerror(errno);
    return false;
  }
  std::string found = find_in(save_dir, name);
  std::string target = save_dir + "/" + (found.empty() ? std::string(name) : found);
  std::string temp = save_dir + "/." + name + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    why = "cannot write in " + save_dir + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; a score table is as readable as any other file of the user's
  bool ok = fchmod(fd, 0644) == 0 && write_all(fd, static_cast<const unsigned char *>(data), size) &&
            fsync(fd) == 0;
  int err = errno;
  if (close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    unlink(temp.c_str());
    why = "cannot write " + target + ": " + std::strerror(err);
    return false;
  }
  // the rename itself reaches the disk with the folder
  int dir = open(save_dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return !keeper || keeper(name, data, size, why);
}

void pc_host_keep_files(bool (*keep)(const char *name, const void *data, std::size_t size,
                                     std::string &why)) {
  keeper = keep;
}
