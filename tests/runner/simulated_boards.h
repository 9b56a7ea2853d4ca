#pragma once
// A test's simulated boards and temporary files, gone with the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runner_process.h"
#include "sim_process.h"

namespace runner::test {

class SimulatedBoards : public ::testing::Test {
 protected:
  // Starts a simulated board; a test that dies must not leave it running for an hour.
  const std::string& StartBoard(std::vector<std::string> args) {
    if (std::ranges::find(args, "--lifetime-s") == args.end()) {
      args.insert(args.end(), {"--lifetime-s", "60"});
    }
    sims_.push_back(std::make_unique<sim::test::SimProcess>(args));
    EXPECT_FALSE(sims_.back()->PortPath().empty()) << "the simulated board did not start";
    return sims_.back()->PortPath();
  }

  std::string TempPath(const std::string& name) {
    const std::string path =
        ::testing::TempDir() + "runner_" + std::to_string(::getpid()) + "_" + name;
    paths_.push_back(path);
    return path;
  }

  static QJsonObject ReadJson(const std::string& path) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(path))).object();
  }

  void TearDown() override {
    sims_.clear();
    for (const std::string& path : paths_) std::remove(path.c_str());
  }

  std::vector<std::unique_ptr<sim::test::SimProcess>> sims_;
  std::vector<std::string> paths_;
};

}  // namespace runner::test
