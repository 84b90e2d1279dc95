#!/usr/bin/env bash
# Runs the protocol client's session against qv64 --dap; skipped (77) where
# node or the client package is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node >/dev/null 2>&1; then
  echo "skipped: node is not installed (scripts/setup installs it)"
  exit 77
fi
if [[ ! -d "$here/client/node_modules/@vscode/debugadapter-testsupport" ]]; then
  echo "skipped: the protocol's test client is not installed (run scripts/setup)"
  exit 77
fi
exec node --test "$here"/client/*.test.js
