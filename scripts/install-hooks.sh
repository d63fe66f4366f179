#!/usr/bin/env bash
# Has git run the tree's own hooks (scripts/hooks: formatting and qmllint
# before each commit) in this clone.
set -euo pipefail
cd "$(dirname "$0")/.."
git config core.hooksPath scripts/hooks
echo "git runs scripts/hooks/pre-commit before each commit in $(pwd)"
