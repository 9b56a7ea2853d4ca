#include "sweep/record_file.h"

#include <QSaveFile>
#include <cerrno>
#include <iostream>
#include <system_error>

#include "sweep/json_report.h"
#include "sweep/plan_report_json.h"

namespace sweep {
namespace {

QByteArray ToBytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray ToBytes(const wire::Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

}  // namespace

std::optional<std::string> WriteRecord(const std::string& path, const QByteArray& bytes) {
  QSaveFile file(QString::fromStdString(path));
  // Unbuffered: a buffered write that fails only at commit's flush (a full disk, a file size
  // limit) is not seen by QSaveFile in Qt 6.4, which then renames the cut-short file into place.
  const auto failed = [&] {
    return "cannot write " + path + ": " + file.errorString().toStdString();
  };
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed();
  // Not committed: the destructor removes the temporary file, the final name is untouched.
  errno = 0;
  if (file.write(bytes) != bytes.size()) {
    // Qt words a failed write "Unknown error"; the system's reason is more use to a lab.
    const int error = errno;
    if (error == 0) return failed();
    return "cannot write " + path + ": " +
           std::error_code(error, std::generic_category()).message();
  }
  if (!file.commit()) return failed();
  return std::nullopt;
}

std::optional<std::string> WriteCaptureRecord(const std::string& path, const CaptureLog& log) {
  return WriteRecord(path, ToBytes(CaptureFile(log)));
}

QByteArray ReportFor(const RunReport& report, const std::string& path) {
  if (path.ends_with(".json")) return JsonReport(report);
  if (path.ends_with(".csv")) return ToBytes(CsvReport(report));
  return ToBytes(HtmlReport(report));
}

QByteArray PlanReportFor(const PlanReport& report, const std::string& path) {
  if (path.ends_with(".json")) return PlanJsonReport(report);
  if (path.ends_with(".csv")) return ToBytes(PlanCsvReport(report));
  return ToBytes(PlanHtmlReport(report));
}

int WriteRunRecords(const RunRequest& request, RunReport& report,
                    const std::vector<BoardOutput>& outputs) {
  const auto note = [&report](const std::optional<std::string>& why) {
    if (why) {
      std::cerr << "ble-rf-run: " << *why << '\n';
      report.exit_code = MoreSerious(report.exit_code, kExitRecordFailed);
    }
  };
  if (!request.capture_path.empty()) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      note(WriteCaptureRecord(CapturePathFor(request.capture_path, i, outputs.size(), false),
                              outputs[i].capture));
      if (!request.tx_ports.empty()) {
        note(WriteCaptureRecord(CapturePathFor(request.capture_path, i, outputs.size(), true),
                                outputs[i].tx_capture));
      }
    }
  }
  for (const std::string& path : request.report_paths) {
    note(WriteRecord(path, ReportFor(report, path)));
  }
  return report.exit_code;
}

}  // namespace sweep
