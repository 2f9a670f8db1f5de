/*
 * Reads, replaces and appends to files through POSIX calls, reporting failures as a false or empty
 * result with optional text and errno values. Replacement writes a temporary beside the target,
 * syncs it and renames it over the target. The temporary's name carries the writer's process id,
 * which lets removeStaleTemporaries tell leftovers of stopped processes from files still being
 * written. Reads and appends check the opened descriptor and accept regular files only.
 */
#include "engine/platform/files.hpp"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.hpp"

namespace eng {
namespace {

// Returns false in all cases, so callers can report and leave in one statement. Either output
// pointer may be null, and neither is touched on success.
bool failWith(std::string* error, int* errorCode, const std::filesystem::path& path, const char* step,
              const std::string& why, int err) {
  if (error) *error = path.string() + ": " + step + ": " + why;
  if (errorCode) *errorCode = err;
  return false;
}

bool fail(std::string* error, const std::filesystem::path& path, const char* step, int err) {
  return failWith(error, nullptr, path, step, std::strerror(err), err);
}

// What a data file must be; anything else is named for the log.
std::optional<std::string> notRegular(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  const char* kind = S_ISDIR(mode)    ? "a directory"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "of an unknown kind";
  return std::string("not a regular file (") + kind + ")";
}

// write may take only part of the data: if 4096 of 10000 bytes go through, the next round starts
// at byte 4096. On false, errno holds the reason, so callers must save it before another system
// call.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no room and no error: count it as a full disk
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

constexpr std::string_view kTempMark = ".tmp-";

// For "save.json", process 42 and counter 3 this gives "save.json.tmp-42-3". Staying in the
// target's folder keeps the later rename within one file system, which rename requires. writerOf
// must be able to parse any change to this format.
std::filesystem::path temporaryFor(const std::filesystem::path& path, unsigned n) {
  std::filesystem::path temp = path;
  temp += std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(n);
  return temp;
}

// The writer's process id in a temporary's name "<name>.tmp-<pid>-<n>"; 0 for any other name.
pid_t writerOf(std::string_view name) {
  // Searches from the end, so a target whose own name contains the mark still yields the last
  // writer.
  size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  std::string_view rest = name.substr(mark + kTempMark.size());
  size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return 0;
  auto digits = [](std::string_view t) { return t.find_first_not_of("0123456789") == std::string_view::npos; };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  // A number too large for pid_t sets ec and gives 0, so such a file is left alone.
  return ec == std::errc() && pid > 0 ? pid : 0;
}

// Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
// belongs to another user. The pid must be positive, because kill gives 0 and negative values a
// group meaning.
bool running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
void syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool writeFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error, int* errorCode) {
  // Unique per process and call, so two writers of the same file never share a temporary.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = temporaryFor(path, counter++);

  // O_EXCL makes an existing file of this name an error instead of writing into it.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errorCode) *errorCode = errno;
    return fail(error, path, "create temporary", errno);
  }

  // Names the first step that failed; null means all went well so far, and later steps run only
  // then.
  const char* step = nullptr;
  if (!writeAll(fd, bytes.data(), bytes.size())) step = "write";
  else if (::fsync(fd) != 0) step = "fsync";
  // Saved now, since close and unlink below may overwrite errno.
  int err = step ? errno : 0;
  // The descriptor is closed in either case, but a close error counts only if nothing failed
  // earlier, so the first cause is the one reported.
  if (::close(fd) != 0 && !step) {
    step = "close";
    err = errno;
  }
  // Swaps the name in one step, so a reader finds either the old file or the complete new one. It
  // comes after fsync, because otherwise a crash could leave the new name on data that had not
  // reached the disk.
  if (!step && ::rename(temp.c_str(), path.c_str()) != 0) {
    step = "rename";
    err = errno;
  }
  if (step) {
    ::unlink(temp.c_str());
    if (errorCode) *errorCode = err;
    return fail(error, path, step, err);
  }
  std::filesystem::path folder = path.parent_path();
  // A bare file name has an empty parent path, which stands for the current folder.
  syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
  return true;
}

bool writeTextFileAtomic(const std::filesystem::path& path, std::string_view text,
                         std::string* error) {
  return writeFileAtomic(
      path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

int removeStaleTemporaries(const std::filesystem::path& folder) {
  // Writers put their files in the data folder and a level or two below it, never deeper.
  constexpr int kDepth = 3;
  int removed = 0;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // depth() is 0 for entries directly in the folder, so files at depths 0 to 3 are examined and
    // folders at depth 3 are not entered.
    if (it.depth() >= kDepth) it.disable_recursion_pending();
    std::error_code typeError;
    // is_regular_file follows links, so the second test is needed to leave symbolic links alone.
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    pid_t pid = writerOf(it->path().filename().string());
    // This process counts as running, so its own unfinished temporaries stay. A leftover whose pid
    // now belongs to another process also stays until a later call.
    if (!pid || running(pid)) continue;
    std::error_code removeError;
    // False without an error means that the file was already gone, which needs no warning.
    if (std::filesystem::remove(it->path(), removeError)) {
      ++removed;
      log::info("Removed the temporary a stopped writer left: " + it->path().string());
    } else if (removeError) {
      log::warning("Cannot remove the leftover temporary " + it->path().string() + ": " + removeError.message());
    }
  }
  return removed;
}

std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path, std::string* error,
                                             int* errorCode, uint64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    failWith(error, errorCode, path, "open", std::strerror(err), err);
    return std::nullopt;
  }
  struct stat st {};
  std::string refusal;
  int err = 0;
  // Asks about the open descriptor, not the path, so the checks apply to the very file that is
  // read even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    err = errno;
    refusal = std::string("stat: ") + std::strerror(err);
  } else if (auto why = notRegular(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    refusal = *why;
  } else if (maxBytes > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) {
    err = EFBIG;
    refusal = "larger than " + std::to_string(maxBytes) + " bytes";
  }
  if (err) {
    ::close(fd);
    failWith(error, errorCode, path, "open", refusal, err);
    return std::nullopt;
  }
  // Read in place into a buffer of the file's size (and one byte, to see the end without
  // growing); a file that grows meanwhile doubles the buffer.
  std::vector<uint8_t> bytes(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 64 * 1024);
  size_t used = 0;
  for (;;) {
    // A full buffer must grow first: read with a count of 0 returns 0, which would pass for the
    // end of the file.
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      failWith(error, errorCode, path, "read", std::strerror(err), err);
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
    // The file may grow while it is read.
    if (maxBytes > 0 && used > maxBytes) {
      ::close(fd);
      failWith(error, errorCode, path, "read", "larger than " + std::to_string(maxBytes) + " bytes", EFBIG);
      return std::nullopt;
    }
  }
  ::close(fd);
  // Cuts off the unused tail, so an empty file gives an empty vector, not nullopt.
  bytes.resize(used);
  return bytes;
}

std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string* error, int* errorCode,
                                        uint64_t maxBytes) {
  auto bytes = readFile(path, error, errorCode, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool appendWhole(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                 bool* replacedLink) {
  // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic link.
  // O_APPEND places each write at the current end of the file.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags, 0644);
  if (fd < 0 && errno == ELOOP) {
    // Only the link itself goes; whatever it points at is left alone.
    struct stat entry {};
    // ELOOP can also come from links in the parent folders, so the entry itself must prove to be a
    // link before it is removed.
    if (::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode) && ::unlink(path.c_str()) == 0) {
      // Only ever set to true here, so the caller must start it at false.
      if (replacedLink) *replacedLink = true;
      // O_EXCL makes this fail if something else took the name after the unlink.
      fd = ::open(path.c_str(), kFlags | O_EXCL, 0644);
    } else {
      // lstat or unlink may have changed errno; this restores the cause that the error text
      // reports.
      errno = ELOOP;
    }
  }
  if (fd < 0) return fail(error, path, "open", errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return fail(error, path, "stat", err);
  }
  if (auto why = notRegular(st.st_mode)) {
    ::close(fd);
    return failWith(error, nullptr, path, "open", *why, EINVAL);
  }
  if (writeAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    ::close(fd);
    return true;
  }
  int err = errno;
  std::string why = std::strerror(err);
  // Cuts the file back to its size before the append: if 20 of 64 bytes reached a 500-byte file,
  // it returns to 500. If that fails too, the message says that the partial text remains.
  if (::ftruncate(fd, st.st_size) != 0) why += "; the part written stays: " + std::string(std::strerror(errno));
  ::close(fd);
  return failWith(error, nullptr, path, "write", why, err);
}

}  // namespace eng
