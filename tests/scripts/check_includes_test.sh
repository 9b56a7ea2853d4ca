#!/usr/bin/env bash
# The include check fails on each kind of upward include and passes the
# includes the layers may make (the tree itself is the include_direction test).
set -euo pipefail
check="$(dirname "$0")/../../scripts/check_includes.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
# expect_rejected FILE LINE: a tree holding only FILE with LINE must fail the check.
expect_rejected() {
  rm -rf "${tmp:?}"/*
  mkdir -p "$tmp/$(dirname "$1")"
  printf '#pragma once\n%s\n' "$2" >"$tmp/$1"
  if bash "$check" "$tmp" >/dev/null; then
    echo "FAIL: accepted $1: $2"
    failures=$((failures + 1))
  fi
}
expect_rejected commands/a.h '#include "app/tform2.h"'
expect_rejected commands/a.cpp '#include "link/port_toggle.h"'
expect_rejected commands/a.h '#include <QString>'
expect_rejected link/a.cpp '#include "app/log_view.h"'
expect_rejected link/a.h '#  include <QtCore/QObject>'
expect_rejected wire/a.h '#include "commands/bench.h"'
expect_rejected wire/a.cpp '#include "link/timer.h"'
expect_rejected tools/ble_sim/a.cpp '#include "wire/hci_commands.h"'
expect_rejected tools/ble_sim/a.cpp '#include "serial/tvacomm.h"'
expect_rejected runner/a.cpp '#include "app/tvacomm.h"'
expect_rejected runner/a.h '#include "app/log_view.h"'
expect_rejected runner/a.cpp '#include <QWidget>'
expect_rejected runner/a.cpp '#include "tools/ble_sim/sim_controller.h"'
expect_rejected serial/a.cpp '#include "app/tform2.h"'
expect_rejected serial/a.h '#include "sweep/sweep.h"'
expect_rejected serial/a.cpp '#include <QtWidgets/QDialog>'
expect_rejected app/a.cpp '#include "runner/main.h"'
expect_rejected sweep/a.cpp '#include "app/tform2.h"'
expect_rejected sweep/a.h '#include "runner/main.h"'
expect_rejected sweep/a.cpp '#include <QWidget>'
expect_rejected serial/a.cpp '#include "runner/main.h"'
expect_rejected app/a.h '#include "tests/support/fakes.h"'
expect_rejected bench/a.cpp '#include "runner/main.h"'
expect_rejected fuzz/a.cpp '#include "serial/tvacomm.h"'
expect_rejected fuzz/a.cpp '#include <QString>'

# What the layers may include stays allowed.
rm -rf "${tmp:?}"/*
mkdir -p "$tmp/link" "$tmp/commands" "$tmp/app" "$tmp/serial" "$tmp/sweep" "$tmp/runner" "$tmp/bench"
printf '#include "commands/bench.h"\n#include "wire/x.h"\n#include <queue>\n' >"$tmp/link/a.cpp"
printf '#include "wire/x.h"\n#include <string>\n' >"$tmp/commands/a.cpp"
printf '#include "link/a.h"\n#include "serial/tvacomm.h"\n#include "sweep/sweep.h"\n#include <QWidget>\n' >"$tmp/app/a.cpp"
printf '#include "serial/tvacomm.h"\n#include "link/a.h"\n#include <QJsonDocument>\n' >"$tmp/sweep/a.cpp"
printf '#include "commands/comm_port.h"\n#include <QSerialPort>\n' >"$tmp/serial/a.cpp"
printf '#include "sweep/sweep.h"\n#include "serial/tvacomm.h"\n#include <QCoreApplication>\n' >"$tmp/runner/a.cpp"
printf '#include "app/tform2.h"\n#include "serial/tvacomm.h"\n' >"$tmp/bench/a.cpp"
bash "$check" "$tmp" >/dev/null || { echo "FAIL: rejected allowed includes"; failures=$((failures + 1)); }
exit $((failures > 0))
