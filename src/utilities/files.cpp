#include "utilities/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>

#include "utilities/hoststrings.h"
#include "utilities/log.h"
#include "utilities/macroman.h"
#include "utilities/paths.h"
#include "utilities/utf8.h"

namespace {

constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;

void log_error(std::string_view routine, int error) { logline(routine, std::string("Error #") + std::strerror(error)); }

bool stat_path(std::string_view path, struct stat& info) {
  return stat(std::string(path).c_str(), &info) == 0;
}

// The process umask, read without changing it (umask() would race other threads).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "Umask:") == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

// Opens a file for one pass from start to end; -1 with the errno value on failure.
int open_once(std::string_view path, int& error) {
  int fd = open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // The file is read once: tell the cache not to keep it.
  posix_fadvise(fd, 0, 0, POSIX_FADV_NOREUSE);
  return fd;
}

// Reads until count bytes are in or the file ends: the bytes read, or -1 with
// the errno value.
ssize_t read_up_to(int fd, std::uint8_t* data, std::size_t count, int& error) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = read(fd, data + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      return -1;
    }
    if (got == 0) break;
    done += std::size_t(got);
  }
  return ssize_t(done);
}

// Reads the whole file; false with errno-style code on failure.
bool read_all(std::string_view path, std::vector<std::uint8_t>& bytes, int& error) {
  bytes.clear();
  error = 0;
  int fd = open_once(path, error);
  if (fd < 0) return false;
  struct stat info;
  std::size_t expected = fstat(fd, &info) == 0 && info.st_size > 0 ? std::size_t(info.st_size) : 0;
  try {
    bytes.resize(expected);
    std::size_t done = 0;
    for (;;) {
      ssize_t got = read_up_to(fd, bytes.data() + done, bytes.size() - done, error);
      if (got < 0) break;
      done += std::size_t(got);
      if (done < bytes.size()) break;
      // Full: read on only when the file has grown since it was measured, so
      // that a file of the expected size never needs a buffer twice as big.
      std::uint8_t probe[4096];
      got = read_up_to(fd, probe, sizeof probe, error);
      if (got <= 0) break;
      bytes.resize(std::max(bytes.size() * 2, done + std::size_t(got)));
      std::memcpy(bytes.data() + done, probe, std::size_t(got));
      done += std::size_t(got);
    }
    if (error != 0) {
      close(fd);
      bytes.clear();
      return false;
    }
    bytes.resize(done);
  } catch (const std::bad_alloc&) {
    close(fd);
    bytes.clear();
    error = ENOMEM;
    return false;
  }
  close(fd);
  return true;
}

int write_all(std::string_view routine, std::string_view path, const std::uint8_t* data, std::size_t count) {
  if (filelocked(path)) {
    log_error(routine, EPERM);
    return EPERM;
  }
  int fd = open(std::string(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    int error = errno;
    log_error(routine, error);
    return error;
  }
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = write(fd, data + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      int error = errno;
      close(fd);
      log_error(routine, error);
      return error;
    }
    done += std::size_t(put);
  }
  if (close(fd) != 0) {
    int error = errno;
    log_error(routine, error);
    return error;
  }
  return 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat x, y;
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// Moves without ever replacing an existing item; 0 or an errno value.
int move_noreplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // The file system cannot refuse to replace by itself: a hard link fails on an
  // existing name, and where links are not possible an existence check must do.
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
  if (errno == EEXIST) return EEXIST;
  if (filekind(to) != 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

int filekind(std::string_view path) {
  if (path.empty()) return -1;
  struct stat info;
  if (!stat_path(path, info)) return 0;
  return S_ISDIR(info.st_mode) ? 2 : 1;
}

bool filelocked(std::string_view path) {
  struct stat info;
  return stat_path(path, info) && !S_ISDIR(info.st_mode) && (info.st_mode & write_bits) == 0;
}

int deletefile(std::string_view path) {
  if (filekind(path) != 1) return -1;
  if (filelocked(path)) {
    log_error("deletefile", EPERM);
    return 0;
  }
  if (unlink(std::string(path).c_str()) != 0) {
    log_error("deletefile", errno);
    return 0;
  }
  return 1;
}

int renamefile(std::string_view path, std::string_view newname) {
  if (filekind(path) != 1) return -1;
  // A new name is one path component; anything else would move the file elsewhere.
  if (newname.empty() || newname == "." || newname == ".." || newname.find('/') != std::string_view::npos ||
      newname.find('\0') != std::string_view::npos) {
    log_error("renamefile", EINVAL);
    return 0;
  }
  std::string from(path);
  std::string to = parentfolder(path) + std::string(newname);
  if (to == from) return 1;
  bool case_only = strlowercase(from) == strlowercase(to);
  if (filekind(to) != 0 && !(case_only && same_file(from, to))) return -2;
  if (filelocked(path)) {
    log_error("renamefile", EPERM);
    return 0;
  }

  int error;
  if (filekind(to) == 0) {
    error = move_noreplace(from, to);
  } else {
    // Only the letter case changes on a file system that ignores it: the new
    // name already finds this very file, so go through an intermediate name.
    std::string between = parentfolder(path) + ".qv64-rename-" + std::to_string(getpid()) + "-" + filename(path);
    error = move_noreplace(from, between);
    if (error == 0) {
      if (filekind(to) != 0) {
        // Two names for one file (a hard link), not a case-blind file system.
        move_noreplace(between, from);
        return -2;
      }
      error = move_noreplace(between, to);
      if (error != 0) move_noreplace(between, from);
    }
  }
  if (error == EEXIST) return -2;  // something appeared under the new name meanwhile
  if (error != 0) {
    log_error("renamefile", error);
    return 0;
  }
  return 1;
}

int lockfile(std::string_view path, bool lock) {
  if (filekind(path) != 1) return -1;
  struct stat info;
  if (!stat_path(path, info)) {
    log_error("lockfile", errno);
    return 0;
  }
  mode_t mode = info.st_mode & 07777;
  if (lock)
    mode &= ~write_bits;
  else
    mode |= (S_IWUSR | ((mode & (S_IRGRP | S_IROTH)) >> 1)) & ~current_umask();
  if (chmod(std::string(path).c_str(), mode) != 0) {
    log_error("lockfile", errno);
    return 0;
  }
  return 1;
}

std::int64_t filesize(std::string_view path) {
  struct stat info;
  if (!stat_path(path, info)) {
    log_error("filesize", errno);
    return -1;
  }
  return std::int64_t(info.st_size);
}

std::vector<std::uint8_t> getbinaryfromfile(std::string_view path) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  if (!read_all(path, bytes, error)) log_error("getbinaryfromfile", error);
  return bytes;
}

bool getpiecesfromfile(std::string_view path, std::size_t pieceSize,
                       const std::function<bool(const std::uint8_t*, std::size_t)>& take) {
  int error = 0;
  int fd = open_once(path, error);
  std::vector<std::uint8_t> piece;
  if (fd >= 0) {
    try {
      piece.resize(std::max<std::size_t>(pieceSize, 1));
    } catch (const std::bad_alloc&) {
      close(fd);
      fd = -1;
      error = ENOMEM;
    }
  }
  if (fd < 0) {
    log_error("getpiecesfromfile", error);
    return false;
  }
  for (;;) {
    ssize_t got = read_up_to(fd, piece.data(), piece.size(), error);
    if (got < 0) {
      close(fd);
      log_error("getpiecesfromfile", error);
      return false;
    }
    if (got == 0 || !take(piece.data(), std::size_t(got)) || std::size_t(got) < piece.size()) break;
  }
  close(fd);
  return true;
}

Text gettextfromfile(std::string_view path) {
  Text t;
  int error = 0;
  if (!read_all(path, t.Elements, error)) log_error("gettextfromfile", error);
  return t;
}

std::string getstringfromfile(std::string_view path) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  if (read_all(path, bytes, error)) {
    if (utf8_valid(bytes.data(), bytes.size())) return std::string(bytes.begin(), bytes.end());
    logline("getstringfromfile", "Error #The file is not valid UTF-8 text.");
    return macromantostring(bytes.data(), bytes.size());
  }
  // Neither reading can succeed: both attempts report, as each would on its own.
  log_error("getstringfromfile", error);
  log_error("getstringfromfile", error);
  return "";
}

int setstringtofile(std::string_view path, std::string_view text) {
  return write_all("setstringtofile", path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

int setbinarytofile(std::string_view path, const std::vector<std::uint8_t>& bytes) {
  return write_all("setbinarytofile", path, bytes.data(), bytes.size());
}
