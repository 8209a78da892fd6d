#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh normal
exec build/bin/kivdemo "$@"
