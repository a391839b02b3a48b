#!/bin/sh
# Core modules never include Widgets: only app/ may.
set -eu
cd "$(dirname "$0")/.."
offenders=$(grep -rlE '#include <(QtWidgets/|Q(Widget|Dialog|MainWindow|Application|PushButton|Label|LineEdit)\b)' \
    base store pricing documents support mockups --include='*.h' --include='*.cpp' \
    || true)
if [ -n "$offenders" ]; then
    echo "Widgets included outside app/:"
    echo "$offenders"
    exit 1
fi

# The store owns every statement: screens and the mockup code ask it for rows and never open a
# connection or hold SQL text of their own.
sql_offenders=$(grep -rnE 'SQLite::|SQLiteCpp|database::(connect|execute|query_rows|bind_values?|row_from_statement)\b|"[^"]*\b(SELECT|INSERT INTO|UPDATE [A-Za-z_]+ SET|DELETE FROM|CREATE (TABLE|INDEX|TRIGGER)|DROP (TABLE|INDEX)|PRAGMA)\b' \
    app mockups --include='*.h' --include='*.cpp' || true)
if [ -n "$sql_offenders" ]; then
    echo "SQL outside store/:"
    echo "$sql_offenders"
    exit 1
fi
