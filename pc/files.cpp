// The data files: the data folder and the save folder, files opened by bare name with letter case
// ignored, and whole-file replacement that never leaves a file half-written.
#include "pc/backend.h"
#include "pc/disk.h"
#include "pc/folders.h"
#include "pc/pc.h"
#include "pc/seam.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static std::string data_dir, save_dir, searched;
static const char no_save_folder[] =
    "nowhere to save: HOME is not set and the system knows no home folder for this user";
static bool resolved;
static bool (*keeper)(const char *name, const void *data, std::size_t size, std::string &why);

static bool is_dir(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What a folder held when it was last read, kept while its modification time stays the same: the game
// opens its pictures again at every level, and reading the folder for each open was most of a
// headless run's time. Any file made, renamed or removed in the folder changes its time; a listing
// read in the same clock step as that change is not trusted, since a second change in that step
// would leave the time as it was. The program's own writes forget what they change outright.
struct folder_listing {
  std::string dir;
  timespec changed{}, read{};
  std::vector<std::string> names;
};

static bool same_time(const timespec &a, const timespec &b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

static bool later(const timespec &a, const timespec &b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

static folder_listing listings[4];
static int next_listing;

// The clock the file times step with. The page's C library has no coarse clock, and its file times
// count whole seconds: there the clock does too, so that a listing read in the second of a change,
// which the page's own script may follow with another (the stored scores), is never trusted.
static timespec clock_now() {
  timespec t{};
  if (clock_gettime(CLOCK_REALTIME_COARSE, &t) == 0) return t;
  clock_gettime(CLOCK_REALTIME, &t);
  t.tv_nsec = 0;
  return t;
}

static const std::vector<std::string> *listing_of(const std::string &dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  folder_listing *l = nullptr;
  for (folder_listing &candidate : listings)
    if (candidate.dir == dir) l = &candidate;
  if (l && same_time(l->changed, st.st_mtim) && later(l->read, l->changed)) return &l->names;
  DIR *d = opendir(dir.c_str());
  if (!d) return nullptr;
  if (!l) l = &listings[next_listing++ % 4];
  l->dir = dir;
  l->changed = st.st_mtim;
  l->read = clock_now();
  l->names.clear();
  while (dirent *e = readdir(d)) l->names.push_back(e->d_name);
  closedir(d);
  return &l->names;
}

// The name as it stands in `dir`, letter case ignored; empty when there is none.
static std::string find_in(const std::string &dir, const char *name) {
  std::string found;
  const std::vector<std::string> *names = listing_of(dir);
  if (!names) return found;
  for (const std::string &n : *names) {
    if (strcasecmp(n.c_str(), name) != 0) continue;
    found = n;
    if (found == name) break; // an exact match wins over a different case
  }
  return found;
}

static std::string current_dir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// The current directory when it holds LEVELS.DAT (everything in one folder, as on the PC), otherwise
// the folder the build or the installation filled. The save folder goes by the data folder's role: an
// installation's is shared, so its scores go to the user's own folder whoever runs it (root may write
// there too); a folder of one's own keeps them beside the data when it is writable. TIPTOO_SAVE_DIR
// overrides it (tests keep their scores apart). With no home folder at all there is none (empty).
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
  else if (f.data != install && access(f.data.c_str(), W_OK) == 0)
    f.save = f.data;
  else if (xdg && xdg[0] == '/')
    f.save = std::string(xdg) + "/tiptoo";
  else if (home && home[0] == '/')
    f.save = std::string(home) + "/.local/share/tiptoo";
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
  // with HOME unset, the home the system knows the user by
  const char *home = std::getenv("HOME");
  const passwd *user = home && home[0] ? nullptr : getpwuid(getuid());
  if (user) home = user->pw_dir;
  pc_folders f = pc_find_folders(current_dir(), build, install, std::getenv("TIPTOO_SAVE_DIR"),
                                 std::getenv("XDG_DATA_HOME"), home);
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

// What a file read held, kept while the file stays as it was (the same file, size and change time,
// with the same care for a change in the clock step of the reading): the pictures are read again at
// every level, and opening them anew was most of what a headless run spent in the system.
struct file_copy {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec changed{}, read{};
  std::shared_ptr<const std::string> bytes;
};
static file_copy copies[128];
static int next_copy;
// The largest data file there is, and the largest score table: a file larger is no file of the game's.
static const off_t largest_data = 1 << 20, largest_scores = 64 << 10;

// A stream over a copy, which it keeps alive until it is closed.
struct copy_reader {
  std::shared_ptr<const std::string> bytes;
  std::size_t at = 0;
};

static ssize_t reader_read(void *cookie, char *buf, std::size_t n) {
  copy_reader *r = static_cast<copy_reader *>(cookie);
  std::size_t left = r->bytes->size() - r->at;
  if (n > left) n = left;
  std::memcpy(buf, r->bytes->data() + r->at, n);
  r->at += n;
  return static_cast<ssize_t>(n);
}

static int reader_seek(void *cookie, off64_t *offset, int whence) {
  copy_reader *r = static_cast<copy_reader *>(cookie);
  off64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off64_t>(r->at)
                                      : static_cast<off64_t>(r->bytes->size());
  off64_t to = base + *offset;
  if (to < 0) return errno = EINVAL, -1;
  r->at = std::min(static_cast<std::size_t>(to), r->bytes->size());
  *offset = to;
  return 0;
}

static int reader_close(void *cookie) {
  delete static_cast<copy_reader *>(cookie);
  return 0;
}

static std::FILE *open_copy(std::shared_ptr<const std::string> bytes) {
  cookie_io_functions_t io = {reader_read, nullptr, reader_seek, reader_close};
  copy_reader *r = new copy_reader{std::move(bytes), 0};
  std::FILE *f = fopencookie(r, "rb", io);
  if (!f) delete r;
  return f;
}

// Opens `path` for reading, from a copy when the file has not changed since it was last read. Only a
// plain file of at most `largest` bytes is read: a folder says so (EISDIR), a pipe or a device is
// never waited on (EPERM), a larger file is no file of the game's (EFBIG).
static std::FILE *open_reading(const std::string &path, off_t largest) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  int refused = fstat(fd, &st) != 0    ? errno
                : S_ISDIR(st.st_mode)  ? EISDIR
                : !S_ISREG(st.st_mode) ? EPERM
                : st.st_size > largest ? EFBIG
                                       : 0;
  // one copy a path: a file read again after a change replaces its old copy
  file_copy *slot = nullptr;
  for (file_copy &c : copies)
    if (c.bytes && c.path == path) slot = &c;
  if (!refused && slot && slot->dev == st.st_dev && slot->ino == st.st_ino && slot->size == st.st_size &&
      same_time(slot->changed, st.st_ctim) && later(slot->read, slot->changed)) {
    close(fd);
    return open_copy(slot->bytes);
  }
  file_copy c;
  c.read = clock_now();
  std::string bytes;
  char buf[8192];
  for (ssize_t n; !refused && (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      refused = errno;
    else if (bytes.append(buf, static_cast<size_t>(n)).size() > static_cast<size_t>(largest))
      refused = EFBIG;
  }
  close(fd);
  if (refused) return errno = refused, nullptr;
  auto copy = std::make_shared<const std::string>(std::move(bytes));
  // a file that changed while it was read is read as it stood, without keeping a copy
  if (static_cast<off_t>(copy->size()) == st.st_size) {
    c.path = path, c.dev = st.st_dev, c.ino = st.st_ino, c.size = st.st_size, c.changed = st.st_ctim;
    c.bytes = copy;
    if (!slot) slot = &copies[next_copy++ % 128];
    *slot = c;
  }
  return open_copy(copy);
}

// A file the program writes, and the listing of its folder, are read again when next asked for.
static void forget(const std::string &dir, const std::string &path) {
  for (folder_listing &l : listings)
    if (l.dir == dir) l.dir.clear();
  for (file_copy &c : copies)
    if (c.path == path) c.bytes.reset();
}

static std::FILE *open_file(const char *name, const char *mode, bool writing, off_t largest = largest_data) {
  std::string found = find_in(save_dir, name);
  if (!found.empty()) {
    std::string path = save_dir + "/" + found;
    if (writing) forget(save_dir, path);
    return writing ? std::fopen(path.c_str(), mode) : open_reading(path, largest);
  }
  if (writing) {
    if (save_dir.empty()) return errno = ENOENT, nullptr;
    if (!disk_make_dirs(save_dir)) return nullptr;
    forget(save_dir, save_dir + "/" + name);
    return std::fopen((save_dir + "/" + name).c_str(), mode);
  }
  found = find_in(data_dir, name);
  // said outright: what the folder look-ups left in errno (a clock the host lacks) is no reason
  if (found.empty()) return errno = ENOENT, nullptr;
  return open_reading(data_dir + "/" + found, largest);
}

// A player's level set, read in place of LEVELS.DAT, and the name its scores are kept under.
static std::shared_ptr<const std::string> set_levels;
static std::string table_name = "hscr.dat";

void pc_use_levels(const std::string &levels, const std::string &table) {
  set_levels = levels.empty() ? nullptr : std::make_shared<const std::string>(levels);
  table_name = levels.empty() ? "hscr.dat" : table;
}

const std::string &pc_table_name() {
  return table_name;
}

// The file the program keeps its scores in goes through the store, which a recording or a replay may
// wrap.
static bool save_file(const char *name) {
  return strcasecmp(name, "hscr.dat") == 0;
}

static const pc_store *store;

static const pc_store &save_store() {
  return store ? *store : pc_disk_store();
}

void pc_set_store(const pc_store *s) {
  store = s;
}

static std::FILE *open_save_file() {
  std::string bytes;
  if (!save_store().read(bytes)) return nullptr;
  return open_copy(std::make_shared<const std::string>(std::move(bytes)));
}

std::FILE *pc_fopen(const char *name, const char *mode) {
  if (!bare(name) || !mode) return nullptr;
  resolve();
  bool writing = std::strpbrk(mode, "wa+") != nullptr;
  if (save_file(name) && !writing) return open_save_file();
  if (set_levels && strcasecmp(name, "LEVELS.DAT") == 0 && !writing) return open_copy(set_levels);
  return open_file(name, mode, writing);
}

static bool write_file(const char *name, const void *data, std::size_t size, std::string &why) {
  resolve();
  if (save_dir.empty()) return why = no_save_folder, false;
  if (!disk_make_dirs(save_dir)) {
    why = "cannot create the folder " + save_dir + ": " + std::strerror(errno);
    return false;
  }
  std::string found = find_in(save_dir, name);
  std::string path = save_dir + "/" + (found.empty() ? std::string(name) : found), target;
  mode_t mode; // a new score table is as readable as any other file of the user's
  const bool written =
      disk_replace_target(path, target, mode, why) && disk_replace(target, data, size, mode, true, why);
  forget(save_dir, path);
  if (!written) return why = "cannot write " + path + ": " + why, false;
  return !keeper || keeper(name, data, size, why);
}

void pc_host_keep_files(bool (*keep)(const char *name, const void *data, std::size_t size,
                                     std::string &why)) {
  keeper = keep;
}

static bool disk_read(std::string &bytes) {
  resolve();
  std::FILE *f = open_file(table_name.c_str(), "rb", false, largest_scores);
  if (!f) return false;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) return errno = EIO, false;
  return true;
}

static bool disk_write(const std::string &bytes, std::string &why) {
  return write_file(table_name.c_str(), bytes.data(), bytes.size(), why);
}

static bool disk_lock(bool lock) {
  static int held = -1;
  if (!lock) return disk_let_go(held), held = -1, true;
  resolve();
  if (held >= 0 || save_dir.empty() || !disk_make_dirs(save_dir)) return false;
  held = disk_hold_folder(save_dir);
  return held >= 0;
}

const pc_store &pc_disk_store() {
  static const pc_store disk = {disk_read, disk_write, disk_lock};
  return disk;
}

bool pc_lockfile(const char *name, bool lock) {
  return bare(name) && save_file(name) && save_store().lock(lock);
}

bool pc_writefile(const char *name, const void *data, std::size_t size, std::string &why) {
  if (!bare(name)) {
    why = std::string("\"") + (name ? name : "") + "\" is not a plain file name";
    return false;
  }
  if (save_file(name)) return save_store().write(std::string(static_cast<const char *>(data), size), why);
  return write_file(name, data, size, why);
}
