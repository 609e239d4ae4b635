#!/usr/bin/env bash
# Lists files that clang-format would change; exits 1 if any.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0
while IFS= read -r f; do
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then echo "needs formatting: $f"; bad=1; fi
done < <(git ls-files '*.cpp' '*.h')
exit $bad
