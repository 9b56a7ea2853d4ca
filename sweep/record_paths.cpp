#include "sweep/record_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace sweep {
namespace {

namespace fs = std::filesystem;

// A record is written to "NAME.XXXXXX" beside its final name and renamed once whole, so the
// name needs this much room to spare.
constexpr std::size_t kTemporarySuffix = 7;

std::string ErrnoText(int number) {
  return std::error_code(number, std::generic_category()).message();
}

std::string FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path().string() : std::string(".");
}

std::optional<std::string> Problem(const std::string& path) {
  if (path.empty()) return "no file named";
  const fs::path file(path);
  const std::string name = file.filename().string();
  if (name.empty() || name == "." || name == "..") return "that names a folder, not a file";
  if (path.size() + kTemporarySuffix >= PATH_MAX) {
    return "the path is " + std::to_string(path.size()) + " characters long; the system takes " +
           std::to_string(PATH_MAX - 1 - kTemporarySuffix) + " for a record";
  }
  const std::string folder = FolderOf(file);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT) return "the folder '" + folder + "' does not exist";
    if (error == ENOTDIR) return "'" + folder + "' is not a folder";
    return "the folder '" + folder + "': " + ErrnoText(error);
  }
  if (!S_ISDIR(info.st_mode)) return "'" + folder + "' is not a folder";
  const long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (name_max > 0 && name.size() + kTemporarySuffix > static_cast<std::size_t>(name_max)) {
    return "the file name is " + std::to_string(name.size()) +
           " characters long; this file system takes " +
           std::to_string(static_cast<std::size_t>(name_max) - kTemporarySuffix) +
           " for a record (its temporary copy adds " + std::to_string(kTemporarySuffix) + ")";
  }
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "that is a folder";
    // A device or pipe would be replaced by the finished file, not written to.
    if (!S_ISREG(info.st_mode)) return "that is not a regular file";
    if (::access(path.c_str(), W_OK) != 0) return "the file is write-protected";
  } else if (errno != ENOENT) {
    return ErrnoText(errno);
  }
  // Permission bits do not tell: root passes them on a read-only mount or in /proc. A file
  // made and removed again, named as the record's temporary copy will be, does.
  std::string probe = path + ".XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return "the folder '" + folder + "' takes no new files: " + ErrnoText(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

// The same file however it is spelt: "./a.json", "a.json", "dir/../a.json".
fs::path Identity(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::path(path).lexically_normal() : resolved;
}

}  // namespace

std::string CapturePathFor(const std::string& path, std::size_t board, std::size_t boards,
                           bool transmitter) {
  if (boards == 1 && !transmitter) return path;
  const auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
  std::string suffix = "-";
  if (transmitter) suffix += "tx";
  if (boards > 1) suffix += std::to_string(board + 1);
  return path.substr(0, dot) + suffix + path.substr(dot);
}

std::vector<std::string> RecordPaths(const std::vector<std::string>& reports,
                                     const std::string& capture, std::size_t boards,
                                     bool two_board) {
  std::vector<std::string> paths = reports;
  if (capture.empty()) return paths;
  for (std::size_t board = 0; board < boards; ++board) {
    paths.push_back(CapturePathFor(capture, board, boards, false));
    if (two_board) paths.push_back(CapturePathFor(capture, board, boards, true));
  }
  return paths;
}

std::optional<std::string> RecordPathProblem(const std::string& path) {
  if (const auto why = Problem(path)) return "cannot write a record to '" + path + "': " + *why;
  return std::nullopt;
}

std::optional<std::string> RecordPathsProblem(const std::vector<std::string>& paths) {
  std::vector<fs::path> seen;
  for (const std::string& path : paths) {
    if (const auto why = RecordPathProblem(path)) return why;
    const fs::path identity = Identity(path);
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i] == identity) {
        return "'" + paths[i] + "' and '" + path +
               "' are the same file: the second record would replace the first";
      }
    }
    seen.push_back(identity);
  }
  return std::nullopt;
}

}  // namespace sweep
