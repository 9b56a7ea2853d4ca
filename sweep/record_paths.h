#pragma once
// The files a run writes (reports, captures) and the check that each can be written, made
// before the first command goes to a board: a record that would fail after an hour's sweep
// is refused at once instead.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sweep {

// Where a board's capture goes: FILE itself for one board; "-2", "-tx2"... before the
// extension otherwise.
std::string CapturePathFor(const std::string& path, std::size_t board, std::size_t boards,
                           bool transmitter);

// Every file the run will write: each report, then each board's capture (and its
// transmitting board's, in a two-board run). An empty `capture` writes no capture.
std::vector<std::string> RecordPaths(const std::vector<std::string>& reports,
                                     const std::string& capture, std::size_t boards,
                                     bool two_board);

// Why a record cannot be written at `path`, naming the path; none when it can: its folder
// exists and takes new files, the path is no folder or device, and the name leaves room for
// the temporary file the record is first written to.
std::optional<std::string> RecordPathProblem(const std::string& path);

// The first problem among `paths`, including one file named twice (the second record would
// silently replace the first).
std::optional<std::string> RecordPathsProblem(const std::vector<std::string>& paths);

}  // namespace sweep
