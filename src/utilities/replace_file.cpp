#include "utilities/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "utilities/files.h"
#include "utilities/log.h"
#include "utilities/paths.h"

namespace {

int failed(std::string_view routine, int error) {
  logline(routine, std::string("Error #") + std::strerror(error));
  return error;
}

// The file a path stands for: the target of a link, the path itself otherwise.
std::string target_of(std::string_view path) {
  std::error_code ec;
  std::filesystem::path p(path);
  // Renaming onto a link would replace the link itself, so the file behind it is looked up first.
  if (!std::filesystem::is_symlink(p, ec)) return std::string(path);
  std::filesystem::path target = std::filesystem::weakly_canonical(p, ec);
  return ec ? std::string(path) : target.string();
}

// A new, empty file beside target; -1 with errno on failure.
int create_beside(const std::string& target, std::string& temp) {
  // The same folder normally means the same file system, which rename requires.
  std::string stem = parentfolder(target) + "." + filename(target) + ".new-" + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = stem + std::to_string(attempt);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL refuses an existing name; only that case tries the next number.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

int replacefile(std::string_view routine, std::string_view path, const replacefile_writer& writer) {
  if (filelocked(path)) return failed(routine, EPERM);
  std::string target = target_of(path);
  if (filekind(target) == 2) return failed(routine, EISDIR);
  std::string temp;
  int fd = create_beside(target, temp);
  if (fd < 0) return failed(routine, errno);

  struct stat old;
  bool existed = stat(target.c_str(), &old) == 0;
  int error = 0;
  if (existed && fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  auto put = [&](const std::uint8_t* data, std::size_t count) {
    // write may take fewer bytes than asked, so the loop continues from where it stopped.
    while (error == 0 && count > 0) {
      ssize_t done = write(fd, data, count);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) {
        error = errno;
        break;
      }
      data += done;
      count -= std::size_t(done);
    }
    return error == 0;
  };
  // A writer may ignore a false from put, so error is checked as well.
  bool written = writer(put) && error == 0;
  // The bytes should reach the disk before the name changes, or a crash could leave a partial file
  // under the target's name.
  if (written && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (written && error == 0 && rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (!written || error != 0) {
    unlink(temp.c_str());
    // A writer that gives up without a system error is reported as EIO.
    return failed(routine, error != 0 ? error : EIO);
  }
  return 0;
}

int replacefile_open(std::string_view routine, std::string_view path) {
  if (filelocked(path)) return -failed(routine, EPERM);
  std::string target = target_of(path);
  if (filekind(target) == 2) return -failed(routine, EISDIR);
  struct stat old;
  const bool existed = stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) {
    // A device or a pipe (/dev/null, a terminal) is written to, never replaced.
    int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd >= 0 ? fd : -failed(routine, errno);
  }
  std::string temp;
  int fd = create_beside(target, temp);
  if (fd < 0) return -failed(routine, errno);
  int error = 0;
  if (existed && fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  if (error == 0 && rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    close(fd);
    unlink(temp.c_str());
    return -failed(routine, error);
  }
  return fd;
}
