#!/bin/sh
# Core modules never include Widgets: only app/ and the mockup editor windows may.
set -eu
cd "$(dirname "$0")/.."
offenders=$(grep -rlE '#include <(QtWidgets/|Q(Widget|Dialog|MainWindow|Application|PushButton|Label|LineEdit)\b)' \
    app/logging store pricing documents support mockups --include='*.h' --include='*.cpp' \
    | grep -v '^mockups/editor/' || true)
if [ -n "$offenders" ]; then
    echo "Widgets included outside app/ and mockups/editor/:"
    echo "$offenders"
    exit 1
fi
